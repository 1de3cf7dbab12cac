#!/usr/bin/env bash
# Measures what every test of the programs registered with a table of costs (orvisto_add_gtest
# COSTS) takes in CPU seconds, in the test build as scripts/test.sh makes it, and writes the tables
# anew: their shards are dealt out by these costs. Run it once the test build is up to date, after
# tests were added or grew; on a busy machine the seconds grow, but alike, which is what the deal
# needs.
#   scripts/measure_test_costs.sh [build folder, default build/test]   (JOBS: parallel shards)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build/test}
find tests -name 'test_costs.txt.measured' -delete
export QT_QPA_PLATFORM=offscreen
# Freed memory stays with the sanitizer's allocator instead of going back to the system every few
# seconds: the tests allocate and free a great deal, and each return costs page faults later.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ORVISTO_RECORD_TEST_COSTS=1
# A failing test is measured all the same; the run still ends in its failure.
status=0
ctest --test-dir "$build" -j "${JOBS:-$(nproc)}" --timeout 300 --output-on-failure || status=$?
find tests -name 'test_costs.txt.measured' | while read -r measured; do
  sort -k2 "$measured" >"${measured%.measured}"
  rm "$measured"
  echo "${measured%.measured}: $(wc -l <"${measured%.measured}") tests"
done
exit $status
