#!/usr/bin/env bash
# Builds with ThreadSanitizer (clang) and runs the unit tests: the streaming thread, the timer
# and device locks and the singletons' first use are where threads meet.
#   scripts/test-tsan.sh          the unit tests
#   scripts/test-tsan.sh sound    only the sound tests (OpenAL Soft's null and wave backends), whose
#                                 streams are refilled on the driver's update thread
#   scripts/test-tsan.sh threads  the sound tests, then the platform tests run whole in a shuffled
#                                 order: files and archives, whose entries are opened, read and
#                                 released on any thread, timers, the main loop and the device (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# ccache then reuses objects across clones of the repository in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=${QB_TSAN_BUILD_DIR:-build-tsan}
jobs=$(nproc)
cmake --preset tsan -B "$build" >/dev/null
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=\"$PWD/tests/tsan-suppressions.txt\"}
mode=${1:-}
if [ "$mode" = sound ] || [ "$mode" = threads ]; then
  targets="sound_tests soundwave_tests"
  [ "$mode" = threads ] && targets="$targets platform_tests"
  ninja -C "$build" -j "$jobs" $targets
  ctest --test-dir "$build" -L sound --output-on-failure -j "$jobs" --timeout 600
  if [ "$mode" = threads ]; then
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
