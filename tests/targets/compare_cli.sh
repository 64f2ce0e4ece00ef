#!/usr/bin/env bash
# Encodes the same payloads with two builds of orvantis-cli (say x86-64 and 32-bit x86)
# and requires byte-identical output, diagnostics and exit status for every symbology.
set -u
reference=$1
other=$2
payloads=(
  "12345678901"
  "0123456789012"
  "HELLO WORLD 123"
  "Hello, World! ~{}|"
  "(01)09501101530003(17)250101(10)ABC123"
  "RR123456785DE"
  "ÄÖÜ äöü € 漢字"
  "A123BJC5D6E71"
  "ORVANTIS-DATAMATRIX-ECC200-BENCH-0123456789-abcdefghijklmnopqrstuvwxyz"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checked=0
ids=$("$reference" list | awk '{print $1}')
for id in $ids; do
  for payload in "${payloads[@]}"; do
    for format in svg png pdf eps zpl; do
      "$reference" encode "$id" "$payload" "$format" >"$work/a.out" 2>"$work/a.err"; a=$?
      "$other" encode "$id" "$payload" "$format" >"$work/b.out" 2>"$work/b.err"; b=$?
      checked=$((checked + 1))
      if [ "$a" != "$b" ] || ! cmp -s "$work/a.out" "$work/b.out" || ! cmp -s "$work/a.err" "$work/b.err"; then
        echo "differs: id $id, format $format, payload '$payload' (status $a vs $b)"
        failures=$((failures + 1))
      fi
    done
  done
done
echo "$checked encodings compared, $failures differ"
[ "$failures" -eq 0 ]
