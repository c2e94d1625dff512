#!/usr/bin/env bash
# A long run of the game under Xvfb, fed random but legal input, watched from outside.
#
#   scripts/soak.sh [MINUTES]     play for MINUTES (default 60)
#   scripts/soak.sh --kill [N]    kill -9 the game N times (default 50) during play and saves;
#                                 the profile must survive each kill whole
#
# The soak runs the test build of the program (build/tests/quillbrook_hooked: the staged program
# plus a frame counter it writes to a file once a second) in a fresh XDG_DATA_HOME, holding a
# player who has played the first eight locations (see below), with ALSOFT_DRIVERS=null. It clicks
# inside the window, moves the pointer, types keys (Escape, Enter, letters) and takes the focus
# away and gives it back. Every minute it samples the resident size
# (/proc/PID/status), the frames drawn and the live objects (the event receivers alive: nodes,
# content, timers; the device textures alive and their size) and the heap the game has allocated
# and not freed, all but the resident size from the game's heartbeat line. The heap in use beside
# the resident size tells memory the game holds from free memory not handed back; the verdict
# is the resident size's. It fails (status 1) when the game dies, when no frame comes for 10 s, or
# when the resident size grows by more than 10% from the fifth minute to the end (the smallest
# sample of minutes 5-9 against the smallest of the last five: see the summary below; from the
# first minute to the last for runs shorter than ten). Clicks keep off the Quit buttons of the
# menus and the Yes of the quit question; should the game end normally all the same, it is started
# again and the restart is counted and reported. So is a kill from outside (SIGTERM, SIGKILL,
# SIGINT, SIGHUP), which the game never raises itself; any other death is a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QB_BUILD_DIR:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

mode=soak
minutes=60
kills=50
if [ "${1:-}" = "--kill" ]; then
  mode=kill
  kills=${2:-50}
elif [ $# -gt 0 ]; then
  minutes=$1
fi
case "$minutes$kills" in *[!0-9]*)
  echo "usage: scripts/soak.sh [MINUTES] | --kill [COUNT]" >&2
  exit 2
  ;;
esac
if [ "$minutes" -lt 1 ] || [ "$kills" -lt 1 ]; then
  echo "usage: scripts/soak.sh [MINUTES] | --kill [COUNT]" >&2
  exit 2
fi

# A server of its own, so that nothing else takes the keyboard or the pointer.
if [ -z "${QB_SOAK_X:-}" ]; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  if [ ! -f "$build/build.ninja" ]; then
    bash scripts/setup.sh
    cmake --preset default -B "$build" >/dev/null
  fi
  if [ "$mode" = kill ]; then
    ninja -C "$build" e2e_tests quillbrook_hooked >/dev/null
  else
    ninja -C "$build" quillbrook quillbrook_hooked >/dev/null
  fi
  # What a build has just written goes to the disk before the game starts: the game waits for the
  # disk on its main thread when it saves the profile (fsync), and behind the writeback of a fresh
  # build on a slow disk such a wait can last long enough to read as a hang.
  sync
  # The game's log lines go to its output, which a failure shows the end of.
  export QB_SOAK_X=1 ALSOFT_DRIVERS=null QB_E2E_LOG=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

if [ "$mode" = kill ]; then
  # The kills are the end-to-end test's, run here the full number of times.
  QB_KILL_COUNT=$kills exec "$build/tests/e2e_tests" --gtest_filter='KillProgram.*'
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qb soak.XXXXXX")
pid=""
other=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  if [ -n "$other" ]; then
    kill "$other" 2>/dev/null || true
    wait "$other" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A stage of its own beside the data: the program finds its files beside its own path.
stage="$work/stage"
mkdir -p "$stage" "$work/data" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/tests/quillbrook_hooked" "$stage/quillbrook"
cp "$build/stage/assets.oca" "$build/stage/icon.ico" "$stage/"
ln -s "$build/stage/assets" "$stage/assets"
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"

# A run of ten minutes or more starts with a player who has played the first eight locations (the
# eighth a mini-game) with the tutorials off, so that the random input spends its time on the map,
# the levels, the shop, the comics and the mini-games rather than at a name entry it rarely fills;
# the name entry is still reached through Change player and New player. A shorter run (CI's) starts
# from no player: its growth is measured from its first minute to its last, and a level reached in
# between would weigh as growth the pictures of the screen on show.
mkdir -p "$work/data/Fennlark/Quillbrook"
[ "$minutes" -lt 10 ] || {
  printf '<?xml version="1.0"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n'
  printf '\t<Profile Name="Soak" Active="true">\n\t\t<Parameters>\n'
  printf '\t\t\t<int Name="MaxUnlockedLevelIndex" Value="7" />\n\t\t\t<int Name="LevelIndex" Value="8" />\n'
  printf '\t\t\t<string Name="Scores" Value="1500;1500;1500;1500;1500;1500;1500;1500" />\n'
  printf '\t\t\t<string Name="Times" Value="200000;200000;200000;200000;200000;200000;200000;200000" />\n'
  printf '\t\t\t<bool Name="ShowTutorialOn" Value="false" />\n\t\t</Parameters>\n\t</Profile>\n</Profiles>\n'
} >"$work/data/Fennlark/Quillbrook/profile.dat"
export QB_HEARTBEAT_FILE="$work/heartbeat"
log="$work/game.log"

# The game's output and any crash report it wrote beside itself outlive the run's folder. The reason
# comes first and again last, after the table, where a reader of the output's end finds it, with what
# tells a hang from a crash: whether the game still ran or how it ended, and its last heartbeat.
fail() {
  local reason="$*" kept ending
  echo "soak: FAILED: $reason" >&2
  if [ -s "$log" ]; then
    echo "soak: the game's last lines:" >&2
    tail -n 20 "$log" >&2
  else
    echo "soak: the game wrote nothing" >&2
  fi
  kept=$(mktemp -d "${TMPDIR:-/tmp}/qb soak failure.XXXXXX")
  cp "$log" "$stage"/*.dmp "$kept/" 2>/dev/null || true
  echo "soak: the game's output and crash reports are kept in $kept" >&2
  print_table >&2
  if [ -n "$game_status" ]; then
    ending="the game had ended with status $game_status"
  elif [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    ending="the game still ran"
  else
    ending="no game ran"
  fi
  if [ -n "$heartbeat_line" ]; then
    ending="$ending; its last heartbeat came at $(clock_at "$last_frame_time"): \"$heartbeat_line\" (frames, receivers, textures, texture KiB, heap KiB)"
  else
    ending="$ending; no heartbeat had come since its start at $(clock_at "$started_at")"
  fi
  echo "soak: FAILED: $reason; $ending" >&2
  exit 1
}

# Another application's window to give the focus to, beside the game's.
xlogo -geometry 100x100+1170+910 2>/dev/null &
other=$!

# Frames drawn by earlier runs of the game (after a restart), and by the running one.
frames_before=0
frames_now=0
restarts=0
window=""
# The running game's last heartbeat line, the time it began and, once it has ended, its exit status.
heartbeat_line=""
started_at=$SECONDS
game_status=""
win_x=0 win_y=0 win_w=0 win_h=0

start_game() {
  rm -f "$QB_HEARTBEAT_FILE"
  heartbeat_line=""
  game_status=""
  started_at=$SECONDS
  "$stage/quillbrook" >>"$log" 2>&1 &
  pid=$!
  window=""
  local deadline=$((SECONDS + 90))
  while [ -z "$window" ]; do
    check_alive
    [ "$SECONDS" -lt "$deadline" ] || fail "no window within 90 s of the start"
    window=$(xdotool search --onlyvisible --name '^Quillbrook$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] || sleep 0.2
  done
  xdotool windowfocus "$window" 2>/dev/null || true
  read_geometry
  last_frames=-1
  last_frame_time=$SECONDS
}

# The window's place on the screen; a switch to full screen moves and resizes it, or makes another.
read_geometry() {
  local WINDOW="" X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN=0
  if ! eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || [ "$WIDTH" -le 0 ]; then
    window=$(xdotool search --onlyvisible --name '^Quillbrook$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] || return 0
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 0
  fi
  win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
  geometry_time=$SECONDS
}

# A normal end (status 0) is a quit the input model let through: counted, and the game restarts.
# Any other end is a crash.
check_alive() {
  if kill -0 "$pid" 2>/dev/null; then
    return 0
  fi
  local status=0
  wait "$pid" || status=$?
  game_status=$status
  case "$status" in
    0)
      restarts=$((restarts + 1))
      echo "soak: the game quit at $(elapsed) (a quit the random input reached); starting it again" >&2
      ;;
    129 | 130 | 137 | 143)
      # SIGHUP, SIGINT, SIGKILL or SIGTERM: sent by another process (on a shared machine a stale
      # process id reused by one of the game's threads is enough), never raised by the game itself.
      killed=$((killed + 1))
      echo "soak: the game was killed from outside by signal $((status - 128)) at $(elapsed); starting it again" >&2
      ;;
    *)
      crashes=1
      if [ "$status" -gt 128 ]; then
        fail "the game died of signal $((status - 128)) after $(elapsed)"
      fi
      fail "the game ended with status $status after $(elapsed)"
      ;;
  esac
  frames_before=$((frames_before + frames_now))
  frames_now=0
  start_game
}

elapsed() {
  clock_at "$SECONDS"
}

# The time of the run at the given value of SECONDS.
clock_at() {
  local at=$(($1 - began))
  if [ "$at" -lt 0 ]; then at=0; fi
  printf '%d:%02d' $((at / 60)) $((at % 60))
}

# A hang is a window that draws no frame for 10 s (a game in the background still draws 5 a second).
check_frames() {
  local value="" line=""
  line=$(cat "$QB_HEARTBEAT_FILE" 2>/dev/null || true)
  value=${line%% *}
  case "$line" in
    *' '*' '*' '*' '*) live_line=${line#* } ;;
  esac
  case "$value" in
    '' | *[!0-9]*) ;;
    *)
      if [ "$value" != "$last_frames" ]; then
        last_frames=$value
        last_frame_time=$SECONDS
        frames_now=$value
        heartbeat_line=$line
      fi
      ;;
  esac
  if [ $((SECONDS - last_frame_time)) -ge 10 ]; then
    check_alive
    hangs=1
    fail "no frame for $((SECONDS - last_frame_time)) s at $(elapsed) (a hang)"
  fi
}

# The design screen is 1024 x 768, fitted into the window between black bars. Clicks keep off the
# main menu's Quit, the in-game menu's Quit and the quit question's Yes (with a margin).
random_design_point() {
  while :; do
    px=$((RANDOM % 1024))
    py=$((RANDOM % 768))
    if [ "$px" -ge 732 ] && [ "$px" -le 908 ] && [ "$py" -ge 512 ] && [ "$py" -le 580 ]; then continue; fi
    if [ "$px" -ge 424 ] && [ "$px" -le 600 ] && [ "$py" -ge 526 ] && [ "$py" -le 594 ]; then continue; fi
    if [ "$px" -ge 324 ] && [ "$px" -le 500 ] && [ "$py" -ge 406 ] && [ "$py" -le 474 ]; then continue; fi
    break
  done
  # Scale in thousandths.
  local scale=$((win_w * 1000 / 1024))
  if [ $((win_h * 1000 / 768)) -lt "$scale" ]; then scale=$((win_h * 1000 / 768)); fi
  sx=$((win_x + (win_w * 1000 - 1024 * scale) / 2000 + px * scale / 1000))
  sy=$((win_y + (win_h * 1000 - 768 * scale) / 2000 + py * scale / 1000))
}

keys=(Escape Escape Return Return space BackSpace Left Right Up Down Tab
  a b c d e f g h i j k l m n o p q r s t u v w x y z)

random_input() {
  local roll=$((RANDOM % 100))
  if [ "$roll" -lt 55 ]; then
    random_design_point
    xdotool mousemove "$sx" "$sy" click 1 2>/dev/null || true
    clicks=$((clicks + 1))
  elif [ "$roll" -lt 72 ]; then
    local i
    for i in 1 2 3; do
      random_design_point
      xdotool mousemove "$sx" "$sy" 2>/dev/null || true
      sleep 0.05
    done
    moves=$((moves + 3))
  elif [ "$roll" -lt 97 ]; then
    xdotool key "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true
    keystrokes=$((keystrokes + 1))
  else
    # Another window has the keyboard for a while, then the game again.
    local logo
    logo=$(xdotool search --name '^xlogo$' 2>/dev/null | head -n 1 || true)
    [ -n "$logo" ] && xdotool windowfocus "$logo" 2>/dev/null || true
    local away=$((SECONDS + 1 + RANDOM % 3))
    while [ "$SECONDS" -lt "$away" ]; do
      check_alive
      check_frames
      sleep 0.3
    done
    xdotool windowfocus "$window" 2>/dev/null || true
    focus_changes=$((focus_changes + 1))
  fi
}

sample_minutes=()
sample_rss=()
sample_peak=()
sample_frames=()
sample_restarts=()
sample_receivers=()
sample_textures=()
sample_texture_kib=()
sample_heap_kib=()
live_line="0 0 0 0"

print_table() {
  [ "${#sample_minutes[@]}" -gt 0 ] || return 0
  printf '%7s %10s %10s %10s %12s %10s %9s %10s %9s %9s\n' minute "RSS MiB" "peak MiB" "heap MiB" frames \
    "frames/s" restarts receivers textures "tex. MiB"
  local i previous=0
  for i in "${!sample_minutes[@]}"; do
    printf '%7s %10s %10s %10s %12s %10s %9s %10s %9s %9s\n' "${sample_minutes[i]}" "$(mib "${sample_rss[i]}")" \
      "$(mib "${sample_peak[i]}")" "$(mib "${sample_heap_kib[i]}")" "${sample_frames[i]}" \
      "$(((sample_frames[i] - previous) / 60))" "${sample_restarts[i]}" "${sample_receivers[i]}" \
      "${sample_textures[i]}" "$(mib "${sample_texture_kib[i]}")"
    previous=${sample_frames[i]}
  done
}

mib() {
  printf '%d.%d' $(($1 / 1024)) $((($1 % 1024) * 10 / 1024))
}

take_sample() {
  local minute=$1 rss="" peak=""
  check_alive
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  sample_minutes+=("$minute")
  sample_rss+=("${rss:-0}")
  sample_peak+=("${peak:-0}")
  sample_frames+=($((frames_before + frames_now)))
  sample_restarts+=($((restarts + killed)))
  local receivers textures texture_kib heap_kib
  read -r receivers textures texture_kib heap_kib <<<"$live_line"
  sample_receivers+=("$receivers")
  sample_textures+=("$textures")
  sample_texture_kib+=("$texture_kib")
  sample_heap_kib+=("$heap_kib")
  printf 'soak: minute %d: RSS %s MiB, heap in use %s MiB, %d frames, %s receivers, %s textures of %s MiB\n' \
    "$minute" "$(mib "${rss:-0}")" "$(mib "$heap_kib")" $((frames_before + frames_now)) "$receivers" "$textures" \
    "$(mib "$texture_kib")"
}

clicks=0 moves=0 keystrokes=0 focus_changes=0 crashes=0 hangs=0 killed=0
began=$SECONDS
echo "soak: $minutes minutes of random input; the game's output goes to the log shown on failure"
start_game
began=$SECONDS
end=$((began + minutes * 60))
next_sample=$((began + 60))
minute=0
while [ "$SECONDS" -lt "$end" ]; do
  random_input
  check_alive
  check_frames
  if [ $((SECONDS - geometry_time)) -ge 5 ]; then read_geometry; fi
  if [ "$SECONDS" -ge "$next_sample" ]; then
    minute=$((minute + 1))
    take_sample "$minute"
    next_sample=$((began + (minute + 1) * 60))
  fi
  sleep "0.$((1 + RANDOM % 3))"
done
if [ "$minute" -lt "$minutes" ]; then
  minute=$((minute + 1))
  take_sample "$minute"
fi

# The resident size from the fifth minute to the end; a short run from the first minute. The size
# follows the screen on show (a comic's or the map's pictures take some 25 MiB more than the main
# menu's), so a run of ten minutes or more compares like with like: the smallest sample of minutes
# 5 to 9 against the smallest of the last five minutes. Memory that is never released raises both
# the lows and the highs; a screen that happens to be on show at one sample raises neither.
if [ "$minutes" -ge 10 ]; then
  base_minute=5
  window=5
else
  base_minute=1
  window=1
fi
smallest() {
  local from=$1 count=$2 i least=""
  for ((i = from; i < from + count && i < ${#sample_rss[@]}; i++)); do
    if [ -z "$least" ] || [ "${sample_rss[i]}" -lt "$least" ]; then least=${sample_rss[i]}; fi
  done
  echo "$least"
}
base_index=$((base_minute - 1))
last_index=$((${#sample_rss[@]} - 1))
end_index=$((last_index - window + 1))
if [ "$end_index" -lt "$base_index" ]; then end_index=$base_index; fi
base_rss=$(smallest "$base_index" "$window")
last_rss=$(smallest "$end_index" "$window")
# A game that ended between its check and the reading of its size leaves a sample of none: no growth
# is measured from it.
growth=0
if [ "$base_rss" -gt 0 ]; then growth=$(((last_rss - base_rss) * 1000 / base_rss)); fi

print_table
echo "soak: summary"
if [ "$minutes" -lt 10 ]; then
  echo "  a run shorter than 10 minutes: growth is measured from minute 1, not minute 5"
fi
sign=""
if [ "$growth" -lt 0 ]; then sign="-"; fi
magnitude=$((growth < 0 ? -growth : growth))
printf '  RSS at minute %d: %s MiB; at the end (minute %d): %s MiB\n' "$base_minute" \
  "$(mib "${sample_rss[base_index]}")" "${sample_minutes[last_index]}" "$(mib "${sample_rss[last_index]}")"
if [ "$window" -gt 1 ]; then
  printf '  smallest RSS of minutes %d-%d: %s MiB; of minutes %d-%d: %s MiB; growth %s%d.%d%%\n' "$base_minute" \
    $((base_minute + window - 1)) "$(mib "$base_rss")" "${sample_minutes[end_index]}" \
    "${sample_minutes[last_index]}" "$(mib "$last_rss")" "$sign" $((magnitude / 10)) $((magnitude % 10))
else
  printf '  growth %s%d.%d%%\n' "$sign" $((magnitude / 10)) $((magnitude % 10))
fi
printf '  heap in use at minute %d: %s MiB; at the end: %s MiB\n' "$base_minute" \
  "$(mib "${sample_heap_kib[base_index]}")" "$(mib "${sample_heap_kib[last_index]}")"
printf '  frames: %d; crashes: %d; hangs: %d\n' $((frames_before + frames_now)) "$crashes" "$hangs"
printf '  input: %d clicks, %d pointer moves, %d keys, %d focus changes\n' "$clicks" "$moves" "$keystrokes" \
  "$focus_changes"
printf '  quits the random input reached, each followed by a restart: %d\n' "$restarts"
printf '  kills from outside (SIGHUP, SIGINT, SIGKILL, SIGTERM), each followed by a restart: %d\n' "$killed"
if [ "${sample_restarts[base_index]}" != $((restarts + killed)) ]; then
  echo "  the game restarted after minute $base_minute: its resident size is not compared across the restart"
elif [ "$growth" -gt 100 ]; then
  fail "the resident size grew by more than 10% from minute $base_minute to the end"
fi
echo "soak: passed"
