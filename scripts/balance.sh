#!/usr/bin/env bash
# Plays every level of the campaign with the headless player and prints a table of its figures:
# the level's time (the expert time), the greedy player's win time over SEEDS seeds of the random
# events (median and worst, and how many runs were won or locked up), the expert player's time, and
# whether doing nothing wins; then the economy met: the best daily income, the largest money
# letter, the most breakdowns in a run, the largest repair cost against the daily income, and the
# cheapest materials offer against it.
#   scripts/balance.sh [-b BUILD_DIR] [-s SEEDS] [LEVEL...]
# The levels default to every assets/levels/levelN folder, in number order. Exit status 1 when a
# level breaks one of the campaign's rules: the greedy player must win every seed within three
# times the level's time and slower than the level's time, the expert player must win within it,
# doing nothing must not win, and no run may lock up.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
seeds=20
while getopts "b:s:" option; do
  case $option in
    b) build=$OPTARG ;;
    s) seeds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
player="$build/tools/play_level"
[ -x "$player" ] || { echo "balance: no $player; build the target play_level first" >&2; exit 2; }
assets="$root/assets"
if [ $# -eq 0 ]; then
  set -- $(ls "$assets/levels" | sed -n 's/^level\([0-9]\+\)$/\1/p' | sort -n | sed 's/^/level/')
fi

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }
status=0
printf '%-8s %5s | %-22s | %6s | %4s | %7s %7s %7s %4s %6s %6s %6s %6s\n' level limit "greedy won/lock med max" expert idle \
  income0 income letter brk repair "r/day0" offer "o/day0"
for level in "$@"; do
  greedy=$("$player" --strategy greedy --seed 1 --seeds "$seeds" "$assets" "$level" || true)
  expert=$("$player" --strategy expert --seed 1 --seeds 5 "$assets" "$level" || true)
  idle=$("$player" --strategy idle --seed 1 "$assets" "$level" || true)
  limit=$(echo "$expert" | field limit | head -1)
  won=$(echo "$greedy" | grep -c " won " || true)
  locked=$(echo "$greedy" | grep -c " locked " || true)
  times=$(echo "$greedy" | grep " won " | field time | sort -n || true)
  median=$(echo "$times" | awk 'NF { a[n++] = $1 } END { print (n ? a[int(n / 2)] : "-") }')
  worst=$(echo "$times" | tail -1)
  worst=${worst:--}
  # The expert's median over five seeds.
  expertTime=$( (echo "$expert" | grep " won " || true) | field time | sort -n |
    awk 'NF { a[n++] = $1 } END { print (n >= 3 ? a[int(n / 2)] : "-") }')
  idleWon=$(echo "$idle" | grep -q " won " && echo won || echo no)
  income=$(echo "$greedy" | field income | sort -n | tail -1)
  letter=$(echo "$greedy" | field letter | sort -n | tail -1)
  repair=$(echo "$greedy" | field repair | sort -n | tail -1)
  income0=$(echo "$greedy" | field income0 | sort -n | head -1)
  ratio=$(awk -v r="$repair" -v d="$income0" 'BEGIN { if (d > 0) printf "%.2f", r / d; else print "-" }')
  breakdowns=$(echo "$greedy" | field breakdowns | sort -n | tail -1)
  offer=$(echo "$greedy" | field offer | head -1)
  offerRatio=$(awk -v o="$offer" -v d="$income0" 'BEGIN { if (d > 0) printf "%.2f", o / d; else print "-" }')
  printf '%-8s %5s | %2s/%-2s %2s %5s %5s      | %6s | %4s | %7s %7s %7s %4s %6s %6s %6s %6s\n' "$level" "$limit" "$won" \
    "$seeds" "$locked" "$median" "$worst" "$expertTime" "$idleWon" "$income0" "$income" "$letter" "$breakdowns" \
    "$repair" "$ratio" "$offer" "$offerRatio"
  bad=$(awk -v won="$won" -v seeds="$seeds" -v locked="$locked" -v worst="$worst" -v median="$median" \
    -v limit="$limit" -v expert="$expertTime" -v idle="$idleWon" 'BEGIN {
      if (won != seeds || locked > 0) print "greedy lost or locked";
      else if (worst + 0 > 3 * limit) print "greedy slower than 3x the time";
      else if (median + 0 <= limit) print "greedy reaches the expert time";
      if (expert == "-" || expert + 0 > limit) print "expert misses the time";
      if (idle == "won") print "doing nothing wins" }')
  if [ -n "$bad" ]; then
    echo "$bad" | sed "s/^/  $level: /"
    status=1
  fi
done
exit $status
