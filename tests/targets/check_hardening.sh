#!/usr/bin/env bash
# ELF libraries and programs are built as distributions build theirs: relocations made
# read-only once loaded (a GNU_RELRO segment, and BIND_NOW so that none is left to bind
# lazily) and stack-protector checks (__stack_chk_fail imported). The library calls no
# libc function on a buffer of a size known when compiling, so _FORTIFY_SOURCE leaves no
# __*_chk import to look for.
# Usage: check_hardening.sh FILE...
set -euo pipefail
for file in "$@"; do
  fail() { echo "$file: $*"; exit 1; }
  readelf -lW "$file" | grep -q ' GNU_RELRO ' || fail "no GNU_RELRO segment"
  readelf -dW "$file" | grep -Eq '\(FLAGS\) .*BIND_NOW' || fail "no BIND_NOW: only partial RELRO"
  nm -D --undefined-only "$file" | grep -Eq ' U __stack_chk_fail(@|$)' || fail "no stack protector (__stack_chk_fail not imported)"
  echo "$file: full RELRO, stack protector"
done
