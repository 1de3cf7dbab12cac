#!/usr/bin/env bash
# Runs a benchmark of a release build and prints, for every figure, the median of its times and
# the instructions its command takes, counted under valgrind's callgrind.
#
#   bench/count_instructions.sh BUILD PROGRAM [ROUNDS [ARGUMENT...]]
#   bench/count_instructions.sh --counts BUILD PROGRAM [ARGUMENT...]
#
# PROGRAM is a benchmark of the build that takes the program directory and the number of rounds
# first (project_commands_bench, stl_editor_bench) and prints "round <n> <figure> <ms>" lines;
# the ARGUMENTs follow them (project_commands_bench: the command whose figures it takes). The
# times are of ROUNDS rounds (5 unless given); the instructions are of one round run apart under
# callgrind (valgrind must be installed), which counts only what each figure times: the counts
# are exact and repeat from run to run, so that a difference of a fraction of a percent shows.
# With --counts, only the instructions are printed, one "<figure> <count>" line each, in the
# order the figures were taken (bench/compare_commands.sh reads them).
set -euo pipefail
counts_only=0
if [[ ${1:-} == --counts ]]; then
  counts_only=1
  shift
fi
build=${1:?build folder}
program=${2:?benchmark program}
shift 2
rounds=5
if ((!counts_only)) && [[ $# -gt 0 ]]; then
  rounds=$1
  shift
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One dump per figure, numbered in the order the figures were taken.
count() {
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out/counts" \
    "$build/bench/$program" "$build/dist" 1 "$@" >"$out/counts.log" 2>&1 ||
    { echo "$program failed under callgrind:" >&2; cat "$out/counts.log" >&2; exit 1; }
  for ((d = 1; ; ++d)); do
    [[ -f "$out/counts.$d" ]] || break
    awk '/^desc: Trigger: Client Request: / { name = $5 } /^summary: / { print name, $2 }' "$out/counts.$d"
  done
}

if ((counts_only)); then
  count "$@"
  exit 0
fi

"$build/bench/$program" "$build/dist" "$rounds" "$@" | awk '$1 == "round" { print $3, $4 }' >"$out/times"
count "$@" >"$out/instructions"
awk -v rounds="$rounds" '
  function sort(v, n,    i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  }
  function median(v, n) { sort(v, n); return n % 2 == 1 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
  FILENAME == ARGV[1] { instructions[$1] = $2; next }
  { n[$1]++; ms[$1, n[$1]] = $2; if (!($1 in seen) && $1 !~ /_cpu$/) { seen[$1] = 1; names[++order] = $1 } }
  END {
    printf "medians of %d rounds; instructions of one round under callgrind\n", rounds
    printf "%-24s %10s %10s %15s\n", "figure", "ms", "cpu ms", "instructions"
    for (k = 1; k <= order; ++k) {
      name = names[k]
      delete v; for (i = 1; i <= n[name]; ++i) v[i] = ms[name, i]
      wall = median(v, n[name])
      delete v; for (i = 1; i <= n[name "_cpu"]; ++i) v[i] = ms[name "_cpu", i]
      cpu = n[name "_cpu"] > 0 ? median(v, n[name "_cpu"]) : 0
      printf "%-24s %10.3f %10.3f %15.0f\n", name, wall, cpu, instructions[name]
    }
  }' "$out/instructions" "$out/times"
