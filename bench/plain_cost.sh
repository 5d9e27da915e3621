#!/usr/bin/env bash
# Times plain runs on inputs that only options memtally was not given would
# read whole: a module of many array declarations and no task start, run
# with no option, and a map naming many routines that no module defines,
# run with -u. Neither run keeps a declaration nor indexes its warnings
# (tests/declarations_pass_test.cc checks that exactly); this prints what
# they cost.
#
#   bash bench/plain_cost.sh [REFERENCE_EXECUTABLE]
#
# For each input it prints the median wall time and the largest peak memory
# of several runs, and with a reference executable (an older build, say)
# the same for it and the ratios; the runs of both alternate, so that a
# busy spell of a shared machine falls on both alike.
#
#   MEMTALLY_BENCH_TOOL          the executable to time (default: one built
#                                in build-bench)
#   MEMTALLY_BENCH_RUNS          runs of each (default 5)
#   MEMTALLY_BENCH_DECLARATIONS  declarations of the module (default 1920000)
#   MEMTALLY_BENCH_ROUTINES      routines of the map (default 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."

reference=${1:-}
runs=${MEMTALLY_BENCH_RUNS:-5}
declarations=${MEMTALLY_BENCH_DECLARATIONS:-1920000}
routines=${MEMTALLY_BENCH_ROUTINES:-1000000}

bash scripts/setup.sh time
tool=${MEMTALLY_BENCH_TOOL:-}
if [ -z "$tool" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMEMTALLY_BUILD_TESTS=OFF >/dev/null
  cmake --build build-bench -j "$(nproc)" --target memtally >/dev/null
  tool="$PWD/build-bench/memtally"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

map_sections='RAM allocated: 0\nFORMAL PARAMETERS\nLOCAL VARIABLES\nCODE MEMORY\n'
mkdir "$work/declarations" "$work/ghosts"
(
  cd "$work/declarations"
  printf 'Big.bas\n' >P.bxp
  printf "$map_sections" >P.mpp
  awk -v n="$declarations" 'BEGIN {
    print "Sub Main()"; print "End Sub"
    for (i = 0; i < n / 2; i++) {
      print "Dim a" i "(1 To 10) As Byte"; print "Public b" i "(1 To 10) As Byte"
    } }' >Big.bas
)
(
  cd "$work/ghosts"
  printf 'A.bas\n' >P.bxp
  printf 'Sub Main()\nEnd Sub\n' >A.bas
  awk -v n="$routines" 'BEGIN {
    print "RAM allocated: 0"; print "FORMAL PARAMETERS"
    for (i = 0; i < n; i++) print i " 2 Ghost.R" i ".x"
    print "LOCAL VARIABLES"; print "CODE MEMORY" }' >P.mpp
)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
largest() { sort -n | tail -n 1; }

# Runs executable $1 in directory $2 with the options after them, adding
# its time in seconds and peak memory in KB to $2.$3.times and .peaks.
measure() {
  local exe=$1 dir=$2 tag=$3
  shift 3
  (cd "$dir" && /usr/bin/time -f '%e %M' -o "$dir.$tag.last" "$exe" "$@" P >/dev/null)
  read -r seconds peak <"$dir.$tag.last"
  echo "$seconds" >>"$dir.$tag.times"
  echo "$peak" >>"$dir.$tag.peaks"
}

report() {
  local name=$1 dir=$2
  local t p
  t=$(median <"$dir.tool.times")
  p=$(largest <"$dir.tool.peaks")
  printf '%-34s %8.2f s %9.1f MB' "$name" "$t" "$(awk -v p="$p" 'BEGIN { print p / 1024 }')"
  if [ -n "$reference" ]; then
    local rt rp
    rt=$(median <"$dir.reference.times")
    rp=$(largest <"$dir.reference.peaks")
    awk -v t="$t" -v p="$p" -v rt="$rt" -v rp="$rp" 'BEGIN {
      printf "   reference %6.2f s %9.1f MB   x time %.2f  x memory %.2f",
        rt, rp / 1024, (rt > 0 ? t / rt : 0), p / rp }'
  fi
  echo
}

for _ in $(seq "$runs"); do
  measure "$tool" "$work/declarations" tool
  measure "$tool" "$work/ghosts" tool -u
  if [ -n "$reference" ]; then
    measure "$reference" "$work/declarations" reference
    measure "$reference" "$work/ghosts" reference -u
  fi
done
report "$declarations declarations, plain" "$work/declarations"
report "$routines unknown map routines, -u" "$work/ghosts"
