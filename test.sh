#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, checks the source layout with clang-format, follows
# the README's examples word for word on a fresh copy of the tree, builds
# Orvantis twice (warnings as errors, then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both builds, fuzzes the
# C interface for a bounded time with libFuzzer, runs the concurrency tests under
# ThreadSanitizer, then builds the two other targets, the 32-bit x86 shared object and
# the Windows x86-64 DLL, runs a C host of the library on each (under qemu-i386 where the
# kernel runs no 32-bit programs, and under wine) against the x86-64 build, and installs
# the library for C hosts.
set -euo pipefail
cd "$(dirname "$0")"

# Registries sometimes drop a connection: try a download step up to three times.
retry() {
  local attempt
  for attempt in 1 2 3; do
    "$@" && return 0
    echo "attempt $attempt of: $* failed" >&2
    sleep $((attempt * 5))
  done
  return 1
}

PACKAGES=(
  build-essential cmake pkg-config binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev libzbar-dev libdmtx-dev libqrencode-dev libpng-dev
  librsvg2-bin libxml2-utils poppler-utils ghostscript
  g++-multilib g++-mingw-w64-x86-64-posix wine64 qemu-user
  clang libclang-rt-dev clang-format lld llvm
)
if [ "$(id -u)" = 0 ]; then
  missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    retry apt-get update -qq
    retry apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # The zxing-wasm reader, a second decode oracle run by node (tests/support/zxing_wasm).
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    retry apt-get update -qq
    retry apt-get install -y -qq --no-install-recommends nodejs npm
  fi
fi
echo "== format check (clang-format 14 with the committed .clang-format)"
# Other clang-format versions lay out some constructs differently: the check is only
# meaningful with the version the tree was formatted with, Debian 12's.
if ! clang-format --version | grep -q 'version 14\.'; then
  echo "the format check needs clang-format 14 (Debian 12's clang-format); found: $(clang-format --version)" >&2
  exit 1
fi
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror

echo "== the README's examples, run as written on a fresh copy of the tree (build/readme)"
tests/readme/run_examples.sh

# The reader only, installed from its pinned lock file; nothing runs at install time.
(cd tests/support/zxing_wasm && retry npm ci --ignore-scripts --no-audit --no-fund)

jobs=$(nproc 2>/dev/null || echo 4)
# Each build below is a preset of CMakePresets.json, built in build/<preset>; its tests
# run through the test preset of the same name, which holds their environment and filter.

echo "== release build (warnings as errors)"
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
tests/targets/check_hardening.sh build/release/liborvantis.so build/release/orvantis-cli

echo "== sanitizer build (address, undefined)"
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

echo "== fuzzing the C interface (libFuzzer with address and undefined sanitizers)"
# The seed corpus is replayed, then the fuzzer runs for a fixed time from it. A crash (a
# write past a writer's size bound aborts), a sanitizer report, a leak, a broken
# invariant, an input slower than the timeout, or a block or a process above the memory
# limit (2 GiB: an option over the size budgets must be refused, not allocated) fails
# the run.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
fuzz=(build/fuzz/tests/fuzz/orvantis_fuzz -timeout=60 -rss_limit_mb=2048 -artifact_prefix=build/fuzz/)
rm -rf build/fuzz/corpus && mkdir -p build/fuzz/corpus
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"${fuzz[@]}" -runs=0 tests/fuzz/corpus
"${fuzz[@]}" -max_total_time=90 -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== thread sanitizer build: concurrent encoding, the batch encoder, the C interface's per-thread state"
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# The other targets must write what x86-64 writes. A C host drives the C interface over
# every symbology, a table of payloads, option records, module sizes in points, pixels
# per module and resolutions, and prints one line per result (tests/targets/output_digest.c);
# it runs in $jobs processes, each covering every $jobs-th symbology.
digest_flags=(-std=c99 -Wall -Wextra -Werror -pedantic -O2 -Iinclude tests/targets/output_digest.c)
run_digest() {  # run_digest OUTPUT COMMAND...: the shards' texts in OUTPUT.<shard>
  local out=$1 k pids=()
  shift
  for ((k = 0; k < jobs; k++)); do
    ("$@" "$k" "$jobs" | tr -d '\r' >"$out.$k") &
    pids+=($!)
  done
  for k in "${pids[@]}"; do wait "$k"; done
}
same_digest() {  # same_digest REFERENCE OTHER: the shards must match line for line
  local k
  for ((k = 0; k < jobs; k++)); do
    if ! cmp -s "$1.$k" "$2.$k"; then
      echo "$2.$k differs from $1.$k:"
      diff "$1.$k" "$2.$k" | head -n 20
      return 1
    fi
  done
  cat "$1".* | awk -F'[ =]' '/^compared:/ {for (i = 2; i < NF; i += 2) n[$i] += $(i + 1)}
    END {printf "same text: %d lines; %d symbologies, %d encodes (%d refused), %d renders, %d audits\n",
         lines, n["symbologies"], n["encodes"], n["refused"], n["renders"], n["audits"]} {lines++}'
}

echo "== C host of the library, x86-64: the reference"
cc "${digest_flags[@]}" -Lbuild/release -lorvantis -Wl,-rpath,"$PWD/build/release" -o build/release/output_digest
run_digest build/release/digest build/release/output_digest

echo "== 32-bit x86 shared object and program: same bytes as the x86-64 build"
cmake --preset i686
cmake --build --preset i686 -j "$jobs"
tests/targets/check_hardening.sh build/i686/liborvantis.so build/i686/orvantis-cli
# A kernel without 32-bit support (or with it switched off, as on some virtual machines)
# cannot start i686 programs; QEMU's user-mode emulator then runs them, its x87 and SSE
# arithmetic exact to the bit.
echo 'int main(void) { return 0; }' | cc -m32 -x c - -o build/i686/start_probe
run32=()
build/i686/start_probe 2>/dev/null || { run32=(qemu-i386); echo "(this kernel runs no 32-bit programs: running them under qemu-i386)"; }
cc -m32 -std=c99 -Wall -Wextra -Werror -pedantic -Iinclude tests/ffi/c_host.c -Lbuild/i686 -lorvantis -lpthread \
  -Wl,-rpath,"$PWD/build/i686" -o build/i686/c_host
"${run32[@]}" build/i686/c_host
cc -m32 "${digest_flags[@]}" -Lbuild/i686 -lorvantis -Wl,-rpath,"$PWD/build/i686" -o build/i686/output_digest
run_digest build/i686/digest "${run32[@]}" build/i686/output_digest
same_digest build/release/digest build/i686/digest
# The program: its own parts (arguments, audit summary, output) on every symbology. The
# digest above has compared every writer of the same core already, so under emulation,
# where each start costs a quarter second, one format is enough.
cli_formats="svg png pdf eps zpl"
[ ${#run32[@]} -eq 0 ] || cli_formats=eps
CLI_FORMATS=$cli_formats tests/targets/compare_cli.sh build/release/orvantis-cli "${run32[@]}" build/i686/orvantis-cli

echo "== Windows x86-64 DLL (cross-built), run under wine"
cmake --preset win64
cmake --build --preset win64 -j "$jobs"
tests/targets/check_dll_exports.sh build/win64/liborvantis.dll tests/ffi/expected_exports.txt
tests/targets/check_dll_identity.sh build/win64/liborvantis.dll
x86_64-w64-mingw32-gcc "${digest_flags[@]}" -Lbuild/win64 -lorvantis -o build/win64/output_digest.exe
x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -pedantic -O2 tests/targets/thread_exit.c \
  -o build/win64/thread_exit.exe
# A fresh, quiet wine prefix of our own: no first-start dialogs (mono, gecko), no display.
wine=/usr/lib/wine/wine64
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
"$wine" wineboot --init >/dev/null 2>&1 || true
run_digest build/win64/digest "$wine" build/win64/output_digest.exe
same_digest build/release/digest build/win64/digest
# Freed heap blocks are poisoned and every heap call checked: a per-thread text released
# at the wrong time, or twice, shows as a heap warning.
WINEDEBUG=warn+heap "$wine" build/win64/thread_exit.exe build/win64/liborvantis.dll 2>build/win64/thread_exit.log
if grep -q ':heap:' build/win64/thread_exit.log; then
  grep ':heap:' build/win64/thread_exit.log | head -n 5
  echo "thread exit: $(grep -c ':heap:' build/win64/thread_exit.log) heap warnings"
  exit 1
fi

echo "== installed library: a C99 host finds it through pkg-config and through find_package, an MSVC-ABI host through orvantis.lib"
tests/targets/check_install.sh build/release build/win64 "$wine"
