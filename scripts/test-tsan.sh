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
#                                 succeeds only if the sanitizer reports a deliberate race between a
#                                 thread of the game's and the OpenGL driver's copy of its pixels:
#                                 the suppressions must not hide the game's races beside a GL call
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

check_suppressions() {
  ninja -C "$build" -j "$jobs" tsan_race_beside_driver
  local log status=0
  log=$(mktemp)
  "${xvfb[@]}" "$build/tests/tsan_race_beside_driver" >"$log" 2>&1 || status=$?
  # The report, with the game's thread on one side and a frame inside the driver on the other.
  if [ "$status" -ne 0 ] && grep -q 'WARNING: ThreadSanitizer: data race' "$log" &&
    grep -q 'CPixelFiller::run' "$log" && grep -q '_dri\.so+0x' "$log"; then
    rm -f "$log"
    echo "test-tsan.sh: the deliberate race beside the OpenGL driver is reported"
    return 0
  fi
  cat "$log"
  rm -f "$log"
  echo "test-tsan.sh: the deliberate race beside the OpenGL driver went unreported (exit status $status):" \
    "a line of tests/tsan-suppressions.txt hides it, or the check says above why it could not run" >&2
  return 1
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
