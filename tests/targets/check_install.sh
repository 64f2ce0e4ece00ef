#!/usr/bin/env bash
# Installs the Linux and Windows builds into fresh prefixes and builds a C99 host
# (tests/targets/consumer) against each, once through pkg-config and once through
# find_package(Orvantis), then runs it (the Windows one under wine). Linux is installed
# a second time with an absolute library directory; on Windows a host built for the MSVC
# ABI (tests/targets/msvc_host.c) links against orvantis.lib. Every host of a platform
# must print the same line.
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
same_line() {  # same_line REFERENCE HOST COMMAND...: the host runs and prints the reference line
  local reference=$1 host=$2 line
  shift 2
  line=$("$@" | tr -d '\r') || fail "$host failed"
  [ "$line" = "$reference" ] || fail "$host printed '$line', not '$reference'"
}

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
linux_line=$("$work/consumer-pkgconfig")
echo "$linux_line"
cmake -S "$consumer" -B "$work/cmake-linux" -DCMAKE_PREFIX_PATH="$work/moved" >/dev/null
cmake --build "$work/cmake-linux" >/dev/null
same_line "$linux_line" "the find_package host" "$work/cmake-linux/consumer"

# Some distributions pass the library directory as an absolute path. The files then go
# where it says whatever the prefix, and the .pc file and the CMake package must name it
# as given. Only the install rules depend on the directories: a tree configured with them
# installs the library and program built above instead of building them again.
abs=$work/absolute
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$linux_build/CMakeCache.txt")
cmake -S "$source_dir" -B "$work/absolute-build" -DCMAKE_BUILD_TYPE="$build_type" -DORVANTIS_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$abs" -DCMAKE_INSTALL_LIBDIR="$abs/lib64" >/dev/null
cp -P "$linux_build"/liborvantis.so* "$linux_build/orvantis-cli" "$work/absolute-build/"
cmake --install "$work/absolute-build" >/dev/null
expect_file "$abs" lib64/pkgconfig/orvantis.pc
expect_file "$abs" lib64/cmake/Orvantis/OrvantisConfig.cmake
cc -std=c99 -Wall -Wextra -Werror -pedantic "$consumer/consumer.c" \
  $(PKG_CONFIG_PATH="$abs/lib64/pkgconfig" pkg-config --cflags --libs orvantis) \
  -Wl,-rpath,"$abs/lib64" -o "$work/consumer-absolute"
same_line "$linux_line" "the pkg-config host of the absolute library directory" "$work/consumer-absolute"
# Named directly: CMake searches lib64 only where the platform uses it (not on Debian).
cmake -S "$consumer" -B "$work/cmake-absolute" -DOrvantis_DIR="$abs/lib64/cmake/Orvantis" >/dev/null
cmake --build "$work/cmake-absolute" >/dev/null
same_line "$linux_line" "the find_package host of the absolute library directory" "$work/cmake-absolute/consumer"

# Windows: the DLL in bin/, its import library, the header, the .pc file, the CMake
# package and the licence notices of the runtime linked into the DLL.
cmake --install "$windows_build" --prefix "$work/win64" >/dev/null
for f in bin/liborvantis.dll lib/liborvantis.dll.a lib/orvantis.lib lib/orvantis.def include/orvantis.h \
  lib/pkgconfig/orvantis.pc lib/cmake/Orvantis/OrvantisConfig.cmake share/doc/orvantis/THIRD-PARTY-NOTICES.txt; do
  expect_file "$work/win64" "$f"
done
x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -pedantic "$consumer/consumer.c" \
  $(PKG_CONFIG_PATH="$work/win64/lib/pkgconfig" pkg-config --cflags --libs orvantis) -o "$work/win64/bin/consumer-pkgconfig.exe"
cmake -S "$consumer" -B "$work/cmake-win64" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$work/win64" >/dev/null
cmake --build "$work/cmake-win64" >/dev/null
cp "$work/cmake-win64/consumer.exe" "$work/win64/bin/consumer-cmake.exe"

# For the MSVC ABI: clang's own stdint.h and stddef.h serve the header, and kernel32's
# import library is made here from the three functions the host calls.
printf 'LIBRARY KERNEL32.dll\nEXPORTS\n    GetStdHandle\n    WriteFile\n    ExitProcess\n' >"$work/kernel32.def"
llvm-dlltool -m i386:x86-64 -d "$work/kernel32.def" -l "$work/kernel32.lib"
clang --target=x86_64-pc-windows-msvc -ffreestanding -std=c99 -Wall -Wextra -Werror -pedantic -O2 \
  -I"$work/win64/include" -c "$source_dir/tests/targets/msvc_host.c" -o "$work/msvc_host.obj"
lld-link /nologo /entry:host_main /subsystem:console /nodefaultlib /out:"$work/win64/bin/msvc-host.exe" \
  "$work/msvc_host.obj" "$work/win64/lib/orvantis.lib" "$work/kernel32.lib"

# Next to the DLL in bin/, where Windows looks for it first.
windows_line=$("$wine" "$work/win64/bin/consumer-pkgconfig.exe" | tr -d '\r')
echo "$windows_line"
same_line "$windows_line" "the find_package host" "$wine" "$work/win64/bin/consumer-cmake.exe"
same_line "$windows_line" "the MSVC host" "$wine" "$work/win64/bin/msvc-host.exe"
echo "install: each prefix serves its hosts through pkg-config and find_package (Linux with a relative and an absolute" \
  "library directory), and the Windows one an MSVC-ABI host through orvantis.lib"
