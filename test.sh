#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Orvantis twice (warnings as errors, then
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs the whole test suite
# on both builds, fuzzes the C interface for a bounded time with libFuzzer, runs the
# concurrency tests under ThreadSanitizer, then builds the two release targets, the
# 32-bit x86 shared object (run against the x86-64 build) and the Windows x86-64 DLL
# (its exports checked).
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
  g++-multilib g++-mingw-w64-x86-64-posix
  clang libclang-rt-dev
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
# The reader only, installed from its pinned lock file; nothing runs at install time.
(cd tests/support/zxing_wasm && retry npm ci --ignore-scripts --no-audit --no-fund)

jobs=$(nproc 2>/dev/null || echo 4)
# Each build below is a preset of CMakePresets.json, built in build/<preset>.

echo "== release build (warnings as errors)"
cmake --preset release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== sanitizer build (address, undefined)"
cmake --preset sanitize
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== fuzzing the C interface (libFuzzer with address and undefined sanitizers)"
# The seed corpus is replayed, then the fuzzer runs for a fixed time from it. A crash, a
# sanitizer report, a leak, a broken invariant, an input slower than the timeout or a
# process above the memory limit (which the size budgets keep out of reach) fails the run.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTIS_WERROR=ON \
  -DORVANTIS_BUILD_TESTS=OFF -DORVANTIS_FUZZ=ON
cmake --build build/fuzz -j "$jobs" --target orvantis_fuzz
fuzz=(build/fuzz/tests/fuzz/orvantis_fuzz -timeout=30 -rss_limit_mb=2048 -artifact_prefix=build/fuzz/)
rm -rf build/fuzz/corpus && mkdir -p build/fuzz/corpus
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"${fuzz[@]}" -runs=0 tests/fuzz/corpus
"${fuzz[@]}" -max_total_time=90 -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== thread sanitizer build: concurrent encoding, the batch encoder, the C interface's per-thread state"
cmake --preset tsan
cmake --build build/tsan -j "$jobs" --target orvantis_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/orvantis_tests \
  --gtest_filter='ConcurrentEncode.*:Batch*:EncodeBatch.*:FfiLastError.*:RenderExports.*'

echo "== 32-bit x86 shared object and program: same bytes as the x86-64 build"
cmake --preset i686
cmake --build build/i686 -j "$jobs"
cc -m32 -std=c99 -Wall -Wextra -Werror -pedantic -Iinclude tests/ffi/c_host.c -Lbuild/i686 -lorvantis -lpthread \
  -o build/i686/c_host
LD_LIBRARY_PATH=build/i686 build/i686/c_host
tests/targets/compare_cli.sh build/release/orvantis-cli build/i686/orvantis-cli

echo "== Windows x86-64 DLL (cross-built)"
cmake --preset win64
cmake --build build/win64 -j "$jobs" --target orvantis
tests/targets/check_dll_exports.sh build/win64/liborvantis.dll tests/ffi/expected_exports.txt
