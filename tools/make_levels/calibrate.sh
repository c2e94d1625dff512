#!/usr/bin/env bash
# Plays the written levels with the headless player and writes their times into times.txt: the
# time lies between the expert player's median time (who must make it) and the greedy player's
# (who must not), so that the expert score asks for a good game. Then it writes the levels again
# with those times.
#   tools/make_levels/calibrate.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
player="${1:-$root/build}/tools/play_level"
[ -x "$player" ] || { echo "calibrate: no $player; build the target play_level first" >&2; exit 2; }
python3 "$here/make_levels.py" "$root/assets"
# The median win time of the first N runs printed (one a seed, from seed 1).
median() { head -n "$1" | sed -n 's/.* won time=\([0-9.]*\) .*/\1/p' | sort -n | awk 'NF { a[n++] = $1 } END { print (n ? a[int(n / 2)] : 0) }'; }
{
  echo "# level time: written by calibrate.sh from the expert's and the greedy player's median times"
  for n in $(seq 4 35); do
    # The checks take medians over other counts of seeds (the campaign tests 5 of each, balance.sh
    # 5 expert and 20 greedy runs): the time must hold for the slowest expert and quickest greedy.
    expertRuns=$("$player" --strategy expert --seeds 9 "$root/assets" "level$n" || true)
    greedyRuns=$("$player" --strategy greedy --seeds 20 "$root/assets" "level$n" || true)
    expert=$(printf '%s\n%s\n' "$(echo "$expertRuns" | median 5)" "$(echo "$expertRuns" | median 9)" | sort -n | tail -1)
    greedy=$(for k in 5 9 20; do echo "$greedyRuns" | median $k; done | sort -n | head -1)
    [ "$expert" != 0 ] || { echo "calibrate: the expert player does not win level$n" >&2; exit 1; }
    awk -v n="$n" -v e="$expert" -v g="$greedy" 'BEGIN {
      t = (e > 0 && g > e) ? int((e + g) / 2 / 5) * 5 : int(e / 5 + 1) * 5;
      # The greedy player wins only as a day (30 s) ends: a time at the end of a day would tie
      # with a greedy median one day quicker.
      if (t % 30 == 0 && t - 5 >= e) t -= 5;
      if (t < e) t = int(e / 5 + 1) * 5;
      printf "%d %d # expert %s greedy %s\n", n, t, e, g }'
  done
} > "$here/times.txt.new"
mv "$here/times.txt.new" "$here/times.txt"
python3 "$here/make_levels.py" "$root/assets"
