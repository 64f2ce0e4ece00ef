#!/usr/bin/env bash
# Encodes the same payloads with two builds of orvantis-cli (say x86-64 and 32-bit x86)
# and requires byte-identical output, diagnostics and exit status for every symbology.
# Usage: compare_cli.sh REFERENCE OTHER...  (OTHER may start with a runner, such as an
# emulator for programs the kernel does not run itself). Symbologies are compared in
# parallel, as many at once as there are processors. CLI_FORMATS narrows the formats
# (default: all five).
set -u
read -r -a formats <<<"${CLI_FORMATS:-svg png pdf eps zpl}"
reference=$1
shift
other=("$@")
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
# 2,058 digits: the audit summary's millimetres reach four digits before the point.
# Compared as EPS only; its rasters take long and meet no other arithmetic.
long_payload=$(for _ in $(seq 1 98); do printf '012345678901234567890'; done)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compares one encoding; a difference is written to $work/<id>.diff.
compare_one() {
  local id=$1 payload=$2 format=$3 dir=$4 a b
  "$reference" encode "$id" "$payload" "$format" >"$dir/a.out" 2>"$dir/a.err"; a=$?
  "${other[@]}" encode "$id" "$payload" "$format" >"$dir/b.out" 2>"$dir/b.err"; b=$?
  if [ "$a" != "$b" ] || ! cmp -s "$dir/a.out" "$dir/b.out" || ! cmp -s "$dir/a.err" "$dir/b.err"; then
    echo "differs: id $id, format $format, payload '${payload:0:40}' (status $a vs $b)" >>"$work/$id.diff"
  fi
}

# Compares every payload and format of one symbology and writes its count of encodings.
compare_symbology() {
  local id=$1 payload format checked=0
  local dir="$work/run.$id"
  mkdir "$dir"
  for payload in "${payloads[@]}"; do
    for format in "${formats[@]}"; do
      compare_one "$id" "$payload" "$format" "$dir"
      checked=$((checked + 1))
    done
  done
  compare_one "$id" "$long_payload" eps "$dir"
  echo "$((checked + 1))" >"$work/$id.count"
  rm -rf "$dir"
}

parallel=$(nproc 2>/dev/null || echo 4)
ids=$("$reference" list | awk '{print $1}')
for id in $ids; do
  compare_symbology "$id" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
done
wait

checked=$(cat "$work"/*.count | awk '{s += $1} END {print s + 0}')
failures=$(cat "$work"/*.diff 2>/dev/null | wc -l)
cat "$work"/*.diff 2>/dev/null | head -n 40
echo "$checked encodings of $(echo "$ids" | wc -w) symbologies compared, $failures differ"
[ "$(ls "$work"/*.count | wc -l)" -eq "$(echo "$ids" | wc -w)" ] && [ "$failures" -eq 0 ]
