#!/usr/bin/env bash
# Runs two builds of project_commands_bench alternately and prints, for every figure, the medians
# of both sides and the median of the per-round ratios new/old, with the instructions of both
# sides beside them.
#
#   bench/compare_commands.sh OLD_BUILD NEW_BUILD [RUNS [ROUNDS PER RUN [COMMAND]]]
#   bench/compare_commands.sh --instructions OLD_BUILD NEW_BUILD [COMMAND]
#
# A build is a release build folder (its bench/project_commands_bench and its dist/). COMMAND
# (view, compile, xref, decode, open, tables, locals, stl, clipboard, find, replace) runs only that
# command's figures. With ORVISTO_BENCH_LOCALS=1 in the environment both sides build the project
# whose units use their local variables.
#
# The sides take turns: old first in the even runs, new first in the odd ones. Round r of a run
# of one side is paired with round r of the same run of the other side, and each figure's ratio
# is the median of these per-round ratios (with its quartiles, to show the spread), not a ratio
# of medians taken apart.
#
# Beside the times, each side runs one round under valgrind's callgrind (both sides at once), which
# counts the instructions of each figure's command and nothing else (bench/count_instructions.sh);
# the counts are exact and repeat from run to run, so that a difference of a fraction of a
# percent shows. Without valgrind installed only the times are printed; with --instructions only
# the counts.
#
# To compare with an earlier commit, build this benchmark on that commit's code apart (the
# folders under build/ are not part of the repository):
#   mkdir -p build/old-src && git archive <commit> | tar -x -C build/old-src
#   cp -r bench/. build/old-src/bench/
#   cmake -S build/old-src -B build/old -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/old --target project_commands_bench orvisto_catalog
#   bench/compare_commands.sh build/old build/release
# The benchmark then does what that code does: bench/CMakeLists.txt looks at the code for the
# wait for a project freed on the worker thread and for local variable edits made inside the
# view's scope, and the figures wait and edit as that code does.
set -euo pipefail
instructions=0
if [[ ${1:-} == --instructions ]]; then
  instructions=1
  shift
fi
old=${1:?old build folder}
new=${2:?new build folder}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

here=$(dirname "$0")
# Both sides counted at once: "<side> <figure> <count>" lines into $out/counts.
count_both() {
  for side in old new; do
    "$here/count_instructions.sh" --counts "${!side}" project_commands_bench ${1:+"$1"} |
      awk -v side="$side" '{ print side, $1, $2 }' >"$out/counts.$side" &
  done
  for side in old new; do
    wait -n || { echo "a side failed under callgrind" >&2; exit 1; }
  done
  cat "$out/counts.old" "$out/counts.new" >"$out/counts"
}

if ((instructions)); then
  command=${3:-}
  count_both "$command"
  awk '
    { count[$1, $2] = $3; if (!($2 in seen)) { seen[$2] = 1; names[++order] = $2 } }
    END {
      printf "instructions of one round under callgrind\n"
      printf "%-20s %15s %15s %8s\n", "figure", "old", "new", "new/old"
      for (k = 1; k <= order; ++k) {
        o = count["old", names[k]]; n = count["new", names[k]]
        printf "%-20s %15.0f %15.0f %8.4f\n", names[k], o, n, (o > 0 ? n / o : 0)
      }
    }' "$out/counts"
  exit 0
fi

runs=${3:-8}
rounds=${4:-3}
command=${5:-}

for ((i = 0; i < runs; ++i)); do
  if ((i % 2 == 0)); then order="old new"; else order="new old"; fi
  for side in $order; do
    build=${!side}
    "$build/bench/project_commands_bench" "$build/dist" "$rounds" ${command:+"$command"} |
      awk -v side="$side" -v run="$i" '$1 == "round" { print side, run, $2, $3, $4 }' >>"$out/figures"
  done
done

# The instructions beside the times, where valgrind is installed.
if command -v valgrind >/dev/null; then
  count_both "$command"
else
  echo "valgrind is not installed: times only" >&2
  : >"$out/counts"
fi

awk -v runs="$runs" -v rounds="$rounds" '
  function sort(v, n,    i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  }
  # The value at fraction q of the sorted v[1..n] (0.5: the median), between neighbours.
  function quantile(v, n, q,    at, low) {
    at = 1 + q * (n - 1); low = int(at)
    return low == at ? v[low] : v[low] + (at - low) * (v[low + 1] - v[low])
  }
  # side figure count
  FILENAME == ARGV[1] { count[$1, $2] = $3; counted = 1; next }
  {
    # side run round figure ms
    value[$1, $2, $3, $4] = $5
    if (!($4 in seen)) { seen[$4] = 1; names[++order] = $4 }
  }
  END {
    printf "%d alternating runs of %d rounds each side; ms are medians of all rounds,\n", runs, rounds
    printf "new/old is the median of the per-round ratios (quartiles beside it)"
    printf counted ? "; instructions of one round\nunder callgrind beside them\n" : "\n"
    printf "%-24s %10s %10s %8s %16s", "figure", "old ms", "new ms", "new/old", "quartiles"
    printf counted ? " %15s %15s %8s\n" : "\n", "old instr", "new instr", "new/old"
    for (k = 1; k <= order; ++k) {
      name = names[k]; n = 0
      delete o; delete w; delete r
      for (i = 0; i < runs; ++i) for (j = 0; j < rounds; ++j) {
        if (!(("old", i, j, name) in value) || !(("new", i, j, name) in value)) continue
        ++n
        o[n] = value["old", i, j, name]; w[n] = value["new", i, j, name]
        r[n] = o[n] > 0 ? w[n] / o[n] : 1
      }
      if (n == 0) continue
      sort(o, n); sort(w, n); sort(r, n)
      printf "%-24s %10.1f %10.1f %8.3f    %.3f - %.3f", name, quantile(o, n, 0.5), quantile(w, n, 0.5),
             quantile(r, n, 0.5), quantile(r, n, 0.25), quantile(r, n, 0.75)
      # Processor times ("_cpu") are of the same instructions.
      base = name; sub(/_cpu$/, "", base)
      ci = count["old", base]; cn = count["new", base]
      if (counted && name == base && ci > 0) printf " %15.0f %15.0f %8.4f", ci, cn, cn / ci
      printf "\n"
    }
    # The open against its floor, the raw read of the same file in the same round.
    split("old new", both, " ")
    split("cold warm", kinds, " ")
    for (s = 1; s <= 2; ++s) for (k = 1; k <= 2; ++k) {
      n = 0; delete r
      for (i = 0; i < runs; ++i) for (j = 0; j < rounds; ++j) {
        if (((both[s], i, j, "open_" kinds[k]) in value) && ((both[s], i, j, "read_" kinds[k]) in value))
          r[++n] = value[both[s], i, j, "open_" kinds[k]] / value[both[s], i, j, "read_" kinds[k]]
      }
      if (n == 0) continue
      sort(r, n)
      printf "%s open / raw read, %s: %.2fx (median of the per-round ratios)\n", both[s], kinds[k], quantile(r, n, 0.5)
    }
  }' "$out/counts" "$out/figures"
