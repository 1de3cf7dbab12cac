#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer), runs every
# test through CTest, then runs the libFuzzer harnesses for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh

jobs=$(nproc)
build=build/test
# Built with clang, which the fuzz harnesses need anyway: it compiles the instrumented tests in
# about half the time g++ takes. Line tables are all the sanitizer reports need; full debug
# information only slows the build. The code under test is optimized lightly (-O1, which the
# sanitizers are made for): the tests then run in half the time, more than the build gives back;
# the tests' own code stays unoptimized (tests/CMakeLists.txt). Warnings fail the build, so that none creeps in.
# The programs are linked by lld, which links the large instrumented test programs in a quarter of
# the time the default linker takes.
# The benchmarks and drawing tools are left out: they are run optimized, from the release build.
# A build folder set up earlier for another compiler is set up again from scratch.
if [[ -f "$build/CMakeCache.txt" ]] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
  "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld \
  -DORVISTO_TESTS=ON -DORVISTO_DEV_PROGRAMS=OFF -DORVISTO_SANITIZE=ON -DORVISTO_WERROR=ON -DORVISTO_FUZZ_HARNESSES=ON >/dev/null
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# Freed memory stays with the sanitizer's allocator instead of going back to the system every few
# seconds: the tests allocate and free a great deal, and each return costs page faults later.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300

# Fuzz harnesses: each runs for FUZZ_SECONDS (default 10).
# The harnesses were built with the tests, on the same sanitized code.
fuzz=$build
seconds=${FUZZ_SECONDS:-10}
export fuzz seconds
# One harness per core at a time; each writes its own log and corpus.
run_harness() {
  local harness=$1 name corpus seeds
  name=$(basename "$harness")
  corpus="$fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="tests/fixtures/fuzz/${name#fuzz_}"
  [[ -d "$seeds" ]] || seeds=""
  if "$harness" -max_total_time="$seconds" -print_final_stats=0 "$corpus" $seeds >"$fuzz/$name.log" 2>&1; then
    echo "fuzzed $name for ${seconds}s: no failure"
  else
    echo "FAILED: $name (see $fuzz/$name.log)"; tail -n 40 "$fuzz/$name.log"; return 1
  fi
}
export -f run_harness
status=0
find "$fuzz/tests/fuzz" -type f -name 'fuzz_*' -perm -u+x | sort |
  xargs -P "$jobs" -I{} bash -c 'run_harness "$@"' _ {} || status=1
[[ $status -eq 0 ]] || exit $status
echo "fuzz harnesses: no failures"
