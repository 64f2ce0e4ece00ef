#!/usr/bin/env bash
# The Windows DLL exports exactly the 21 functions of the C interface and imports
# nothing beyond the C runtime and the system.
set -eu
dll=$1
expected=$2
exports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\]/ && $NF ~ /^orvantis_|^[A-Za-z_]/ {print $NF}' | grep -v '^Table$' | sort)
if [ "$exports" != "$(sort "$expected")" ]; then
  echo "DLL exports differ:"; diff <(echo "$exports") <(sort "$expected") || true
  exit 1
fi
imports=$(x86_64-w64-mingw32-objdump -p "$dll" | awk '/DLL Name:/ {print $3}' | sort -u)
for name in $imports; do
  case "$name" in
    KERNEL32.dll|msvcrt.dll|api-ms-win-*) ;;
    *) echo "unexpected DLL import: $name"; exit 1 ;;
  esac
done
echo "DLL exports the $(echo "$exports" | wc -l) functions of the C interface; imports: $(echo $imports)"
