#!/usr/bin/env bash
# Builds with ThreadSanitizer (clang) and runs the unit tests: the streaming thread, the timer
# and device locks and the singletons' first use are where threads meet.
#   scripts/test-tsan.sh          the unit tests
#   scripts/test-tsan.sh sound    only the sound tests (OpenAL Soft's null and wave backends), whose
#                                 streams are refilled on the driver's update thread
#   scripts/test-tsan.sh threads  the sound tests, the suppressions' check below, then the platform
#                                 tests run whole in a shuffled order: files and archives, whose
#                                 entries are opened, read and released on any thread, timers, the
#                                 main loop and the device (CI)
#   scripts/test-tsan.sh window   the window tests, under Xvfb
#   scripts/test-tsan.sh check-suppressions
#                                 succeeds only if the sanitizer reports three deliberate races: a
#                                 thread of the game's against the OpenGL driver's copy of its pixels,
#                                 against OpenAL's copy of its samples, and against the game's code
#                                 that OpenAL calls on a thread of its own: the suppressions must not
#                                 hide the game's races beside a GL or an AL call
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# ccache then reuses objects across clones of the repository in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=${QB_TSAN_BUILD_DIR:-build-tsan}
jobs=$(nproc)
cmake --preset tsan -B "$build" >/dev/null
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=\"$PWD/tests/tsan-suppressions.txt\"}
# Mesa's software renderer (llvmpipe, the OpenGL of Xvfb) is not built with the sanitizer. By
# default it rasterizes on a thread per core and writes its shader cache on threads of its own,
# handing the work back through atomics and futexes the sanitizer cannot see. Drawing on the
# calling thread with no cache, it starts no thread at all, so tests/tsan-suppressions.txt needs no
# line for it (its comment says why there must be none).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

# Runs a deliberate race and succeeds if the sanitizer reports it with both named frames: the game's
# thread on one side, the game's call into the library on the other.
report_expected() {
  local what=$1 program=$2 thread_frame=$3 call_frame=$4
  shift 4
  local log status=0
  log=$(mktemp)
  "${xvfb[@]}" env ALSOFT_DRIVERS=null "$build/tests/$program" "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && grep -q 'WARNING: ThreadSanitizer: data race' "$log" &&
    grep -q "$thread_frame" "$log" && grep -q "$call_frame" "$log"; then
    rm -f "$log"
    echo "test-tsan.sh: the deliberate race beside $what is reported"
    return 0
  fi
  cat "$log"
  rm -f "$log"
  echo "test-tsan.sh: the deliberate race beside $what went unreported (exit status $status):" \
    "a line of tests/tsan-suppressions.txt hides it, or the check says above why it could not run" >&2
  return 1
}

check_suppressions() {
  ninja -C "$build" -j "$jobs" tsan_race_beside_driver tsan_race_beside_audio
  # The OpenGL driver's copy: a frame inside the driver on the other side.
  report_expected "the OpenGL driver" tsan_race_beside_driver 'CPixelFiller::run' '_dri\.so+0x'
  # OpenAL's copy: the game's hand-over of the samples on the other side.
  report_expected "OpenAL" tsan_race_beside_audio 'CSampleFiller::run' 'fw::bufferSamples'
  # The game's code called from OpenAL's event thread: frames of the library on that side, which a
  # suppression naming the library would match.
  report_expected "OpenAL's own thread" tsan_race_beside_audio 'noteEvent' 'libopenal\.so\.1+0x' callback
}

mode=${1:-}
if [ "$mode" = check-suppressions ]; then
  check_suppressions
  exit 0
fi
if [ "$mode" = window ]; then
  ninja -C "$build" -j "$jobs" window_tests appwindow_tests
  export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
  # Less the crash report's test: under the sanitizer's runtime its stack-overflow case writes the
  # report, then aborts and dies of the signal instead of ending by itself (with or without Mesa's
  # threads). The plain build's window tests check it.
  "${xvfb[@]}" ctest --test-dir "$build" -L window -E '^CrashReport\.ACrashWritesTheReportAndEndsNonZero$' \
    --output-on-failure -j "$jobs" --timeout 1200
  exit 0
fi
if [ "$mode" = sound ] || [ "$mode" = threads ]; then
  targets="sound_tests soundwave_tests"
  [ "$mode" = threads ] && targets="$targets platform_tests"
  ninja -C "$build" -j "$jobs" $targets
  ctest --test-dir "$build" -L sound --output-on-failure -j "$jobs" --timeout 600
  if [ "$mode" = threads ]; then
    check_suppressions
    # One process for the whole program: the sanitizer then also sees the threads that a test
    # leaves behind meet the tests after it. Brief output prints only failures, so the order's
    # seed is printed here: --gtest_random_seed=N repeats it.
    seed=$((RANDOM % 99999 + 1))
    echo "test-tsan.sh: platform_tests whole, shuffled with --gtest_random_seed=$seed"
    timeout 600 "$build/tests/platform_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
  fi
  exit 0
fi
targets=$(ninja -C "$build" -t targets all | sed -n 's/^\([a-z_]*_tests\): .*/\1/p' | grep -v '^window_tests$' | grep -v '^sound' | sort -u)
ninja -C "$build" -j "$jobs" $targets pack_assets
ctest --test-dir "$build" -L unit --output-on-failure -j "$jobs" --timeout 600
