#!/usr/bin/env bash
# Runs stl_editor_bench of one or more release builds on an X display of its own (Xvfb, the X
# selection live) and prints, for every figure, each build's median wall-clock and thread
# processor times, its instructions counted under callgrind, the ratio of both to the first build,
# and whether the median is within one frame (16 ms); then the memory the open editor holds.
#
#   bench/stl_editor_compare.sh [--offscreen] [--lines N] [--runs R] [--rounds K] [--no-count] BUILD...
#
# e.g. bench/stl_editor_compare.sh build/base build/release
#      bench/stl_editor_compare.sh --lines 5000 build/base build/release
#
# A build is a release build folder (its bench/stl_editor_bench and its dist/); to build the
# benchmark on earlier code, see bench/compare_commands.sh (the same steps, target
# stl_editor_bench). The builds take turns, R runs (3 unless given) of K rounds each (5), the first
# build first in the first run, the second in the next, and so on, so that each sees the machine
# alike. --lines sets the network's lines (1,000 unless given); --offscreen runs on the offscreen
# platform instead of an X display; --no-count leaves out the instructions (valgrind takes a
# while on 5,000 lines). Without valgrind installed only the times are printed.
set -euo pipefail
lines=1000
runs=3
rounds=5
offscreen=0
count=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --offscreen) offscreen=1 ;;
    --lines) lines=$2; shift ;;
    --runs) runs=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    --no-count) count=0 ;;
    --*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
builds=("$@")
((${#builds[@]} > 0)) || { echo "usage: $0 [--offscreen] [--lines N] [--runs R] [--rounds K] [--no-count] BUILD..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT

if ((offscreen)); then
  export QT_QPA_PLATFORM=offscreen
else
  # A server of its own on the first free display, which it writes to the pipe.
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
  mkfifo "$out/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$out/display" 2>"$out/xvfb.log" &
  server=$!
  read -r number <"$out/display" || { echo "Xvfb gave no display:" >&2; cat "$out/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$number QT_QPA_PLATFORM=xcb
  # No session bus: the toolkit would have one started through the X server.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
fi

n=${#builds[@]}
for ((i = 0; i < runs; ++i)); do
  for ((k = 0; k < n; ++k)); do
    b=$(((i + k) % n))
    build=${builds[$b]}
    "$build/bench/stl_editor_bench" "$build/dist" "$rounds" "$lines" >"$out/run" ||
      { echo "stl_editor_bench of $build failed:" >&2; cat "$out/run" >&2; exit 1; }
    awk -v b="$b" '$1 == "round" { print "ms", b, $3, $4 } $1 == "memory" { print "memory", b, $2, $3 }' \
      "$out/run" >>"$out/figures"
  done
done

if ((count)) && command -v valgrind >/dev/null; then
  for ((b = 0; b < n; ++b)); do
    "$here/count_instructions.sh" --counts "${builds[$b]}" stl_editor_bench "$lines" |
      awk -v b="$b" '{ print "instr", b, $1, $2 }' >>"$out/figures"
  done
fi

names=$(printf '%s\n' "${builds[@]}" | paste -sd' ')
awk -v names="$names" -v lines="$lines" -v runs="$runs" -v rounds="$rounds" -v platform="${QT_QPA_PLATFORM}" '
  function sort(v, m,    i, j, t) {
    for (i = 2; i <= m; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  }
  function median(b, f,    v, m, i) {
    m = count[b, f]; if (m == 0) return -1
    for (i = 1; i <= m; ++i) v[i] = value[b, f, i]
    sort(v, m)
    return m % 2 == 1 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  $1 == "ms" {
    value[$2, $3, ++count[$2, $3]] = $4
    if ($3 !~ /_cpu$/ && !($3 in seen)) { seen[$3] = 1; order[++figures] = $3 }
  }
  $1 == "memory" { memory[$2, $3] = $4; if (!($3 in mseen)) { mseen[$3] = 1; morder[++memories] = $3 } }
  $1 == "instr" { instr[$2, $3] = $4 }
  END {
    n = split(names, build, " ")
    printf "stl_editor_bench on %d lines, platform %s: medians of %d runs x %d rounds per build (ms),\n", lines, platform, runs, rounds
    printf "instructions of one round under callgrind; x: against %s; frame: the cpu median within 16 ms\n", build[1]
    for (b = 1; b <= n; ++b) printf "  [%d] %s\n", b, build[b]
    printf "%-18s", "figure"
    for (b = 1; b <= n; ++b) {
      printf " | %9s %9s %13s", "[" b "] ms", "cpu ms", "instr"
      if (b > 1) printf " %6s %6s", "x cpu", "x ins"
      printf " %5s", "frame"
    }
    printf "\n"
    for (k = 1; k <= figures; ++k) {
      f = order[k]
      printf "%-18s", f
      for (b = 1; b <= n; ++b) {
        wall = median(b - 1, f); cpu = median(b - 1, f "_cpu"); ins = instr[b - 1, f]
        printf " | %9.2f %9.2f %13s", wall, cpu, (ins == "" ? "-" : ins)
        if (b > 1) {
          c0 = median(0, f "_cpu"); i0 = instr[0, f]
          printf " %6.3f %6s", (c0 > 0 ? cpu / c0 : 0), ((i0 > 0 && ins != "") ? sprintf("%.3f", ins / i0) : "-")
        }
        printf " %5s", (cpu <= 16 ? "yes" : "OVER")
      }
      printf "\n"
    }
    for (k = 1; k <= memories; ++k) {
      f = morder[k]
      printf "%-18s", f
      for (b = 1; b <= n; ++b) {
        printf " | %9s kB", memory[b - 1, f]
        if (b > 1) printf " %6.3f", (memory[0, f] > 0 ? memory[b - 1, f] / memory[0, f] : 0)
      }
      printf "\n"
    }
  }' "$out/figures"
