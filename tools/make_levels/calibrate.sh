#!/usr/bin/env bash
# Plays the written levels with the headless player and writes their times into times.txt: the
# time lies between the expert player's median over nine seeds (who must make it) and the greedy
# player's (who must not), so that the expert score asks for a good game. Then it writes the
# levels again with those times.
#   tools/make_levels/calibrate.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
player="${1:-$root/build}/tools/play_level"
[ -x "$player" ] || { echo "calibrate: no $player; build the target play_level first" >&2; exit 2; }
python3 "$here/make_levels.py" "$root/assets"
median() { sed -n 's/.* won time=\([0-9.]*\) .*/\1/p' | sort -n | awk 'NF { a[n++] = $1 } END { print (n ? a[int(n / 2)] : 0) }'; }
{
  echo "# level time: written by calibrate.sh from the expert's and the greedy player's median times"
  for n in $(seq 4 35); do
    expert=$("$player" --strategy expert --seeds 9 "$root/assets" "level$n" | median || true)
    greedy=$("$player" --strategy greedy --seeds 9 "$root/assets" "level$n" | median || true)
    [ "$expert" != 0 ] || { echo "calibrate: the expert player does not win level$n" >&2; exit 1; }
    awk -v n="$n" -v e="$expert" -v g="$greedy" 'BEGIN {
      t = (e > 0 && g > e) ? int((e + g) / 2 / 5) * 5 : int(e / 5 + 1) * 5;
      if (t < e) t = int(e / 5 + 1) * 5;
      printf "%d %d # expert %s greedy %s\n", n, t, e, g }'
  done
} > "$here/times.txt.new"
mv "$here/times.txt.new" "$here/times.txt"
python3 "$here/make_levels.py" "$root/assets"
