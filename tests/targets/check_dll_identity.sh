#!/usr/bin/env bash
# The DLL describes itself: its version resource names Orvantis and the project's
# version, no other component's version resource came along with the runtime linked
# into it, and a release DLL is stripped of symbols and debug sections.
set -eu
dll=$1
version=$(sed -n 's/^project(orvantis VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
texts=$(strings -el "$dll")  # the resource's texts are UTF-16
value() { echo "$texts" | grep -A1 -x "$1" | sed -n 2p; }
fail() { echo "liborvantis.dll: $*"; exit 1; }
[ "$(value ProductName)" = Orvantis ] || fail "ProductName is '$(value ProductName)', not Orvantis"
[ "$(value FileVersion)" = "$version" ] || fail "FileVersion is '$(value FileVersion)', not $version"
case "$(value ProductVersion)" in "$version+"*) ;; *) fail "ProductVersion '$(value ProductVersion)' is not $version+tag" ;; esac
[ "$(echo "$texts" | grep -c -x FileDescription)" = 1 ] || fail "carries more than one version resource"
if x86_64-w64-mingw32-objdump -h "$dll" | grep -q '\.debug'; then fail "has debug sections"; fi
[ "$(x86_64-w64-mingw32-objdump -t "$dll" | grep -c '^\[')" = 0 ] || fail "has a symbol table"
echo "liborvantis.dll: $(value FileDescription) $(value ProductVersion), one version resource, stripped"
