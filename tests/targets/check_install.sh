#!/usr/bin/env bash
# Installs the Linux and Windows builds into fresh prefixes and builds a C99 host
# (tests/targets/consumer) against each, once through pkg-config and once through
# find_package(Orvantis), then runs it (the Windows one under wine).
# Usage: check_install.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR WINE
set -euo pipefail
linux_build=$1
windows_build=$2
wine=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
consumer=$source_dir/tests/targets/consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install: $*"; exit 1; }
expect_file() { [ -f "$1/$2" ] || fail "$2 missing under $1"; }

# Linux: the library with its soname links, the header, the .pc file, the CMake package.
cmake --install "$linux_build" --prefix "$work/linux" >/dev/null
pc=$(find "$work/linux" -name orvantis.pc)
[ -n "$pc" ] || fail "no orvantis.pc under the prefix"
libdir=$(cd "$(dirname "$pc")/.." && pwd)
[ -L "$libdir/liborvantis.so" ] && [ -L "$libdir/liborvantis.so.1" ] && [ -f "$libdir/liborvantis.so.1.0.0" ] ||
  fail "liborvantis.so, .so.1 and .so.1.0.0 are not the library and its two links"
expect_file "$work/linux" include/orvantis.h
expect_file "$libdir" cmake/Orvantis/OrvantisConfig.cmake

# The prefix is moved after installing: the .pc file and the CMake package find their
# files relative to themselves.
mv "$work/linux" "$work/moved"
libdir=${libdir/$work\/linux/$work\/moved}
export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -std=c99 -Wall -Wextra -Werror -pedantic "$consumer/consumer.c" $(pkg-config --cflags --libs orvantis) \
  -Wl,-rpath,"$libdir" -o "$work/consumer-pkgconfig"
"$work/consumer-pkgconfig"
cmake -S "$consumer" -B "$work/cmake-linux" -DCMAKE_PREFIX_PATH="$work/moved" >/dev/null
cmake --build "$work/cmake-linux" >/dev/null
"$work/cmake-linux/consumer"

# Windows: the DLL in bin/, its import library, the header, the .pc file, the CMake
# package and the licence notices of the runtime linked into the DLL.
cmake --install "$windows_build" --prefix "$work/win64" >/dev/null
for f in bin/liborvantis.dll lib/liborvantis.dll.a include/orvantis.h lib/pkgconfig/orvantis.pc \
  lib/cmake/Orvantis/OrvantisConfig.cmake share/doc/orvantis/THIRD-PARTY-NOTICES.txt; do
  expect_file "$work/win64" "$f"
done
x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -pedantic "$consumer/consumer.c" \
  $(PKG_CONFIG_PATH="$work/win64/lib/pkgconfig" pkg-config --cflags --libs orvantis) -o "$work/win64/bin/consumer-pkgconfig.exe"
cmake -S "$consumer" -B "$work/cmake-win64" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$work/win64" >/dev/null
cmake --build "$work/cmake-win64" >/dev/null
cp "$work/cmake-win64/consumer.exe" "$work/win64/bin/consumer-cmake.exe"
# Next to the DLL in bin/, where Windows looks for it first.
"$wine" "$work/win64/bin/consumer-pkgconfig.exe" | tr -d '\r'
"$wine" "$work/win64/bin/consumer-cmake.exe" | tr -d '\r'
echo "install: Linux and Windows prefixes each serve a C99 host through pkg-config and find_package"
