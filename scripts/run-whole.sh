#!/usr/bin/env bash
# Runs every test program of a build once whole, in a shuffled order, as a developer runs one:
# what passes in ctest's one process per test must also pass beside the tests before it in the
# same process. The seed of each run is printed (gtest's "Randomizing tests' orders with a seed
# of N"); --gtest_random_seed=N repeats that order.
#   scripts/run-whole.sh [BUILD]    BUILD defaults to build; needs an X server for the window,
#                                   end-to-end and sound programs (scripts/test.sh gives one)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tests="$build/tests"
logs="$build/whole-runs"
rm -rf "$logs"
mkdir -p "$logs"

# Programs that share the X server's pointer and focus run one after another; the others at once.
# The end-to-end program is left out: each of its tests starts a game process of its own and shares
# nothing with the tests before it, so ctest's run of it is already the whole run.
serial=(window appwindow sound soundwave)
skipped=(e2e)
is_serial() {
  local name
  for name in "${serial[@]}"; do [ "$1" = "$name" ] && return 0; done
  return 1
}

status=0
pids=()
names=()
for program in "$tests"/*_tests; do
  name=$(basename "$program" _tests)
  is_serial "$name" && continue
  [[ " ${skipped[*]} " == *" $name "* ]] && continue
  "$program" --gtest_shuffle --gtest_random_seed=0 >"$logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "whole: ${names[$i]}_tests passed ($(grep -m1 -o 'seed of [0-9]*' "$logs/${names[$i]}.log"))"
  else
    echo "whole: ${names[$i]}_tests FAILED run whole ($(grep -m1 -o 'seed of [0-9]*' "$logs/${names[$i]}.log")):"
    grep -E '^\[  FAILED  \]|Failure' "$logs/${names[$i]}.log" | head -40 || true
    status=1
  fi
done
for name in "${serial[@]}"; do
  program="$tests/${name}_tests"
  [ -x "$program" ] || continue
  if "$program" --gtest_shuffle --gtest_random_seed=0 >"$logs/$name.log" 2>&1; then
    echo "whole: ${name}_tests passed ($(grep -m1 -o 'seed of [0-9]*' "$logs/$name.log"))"
  else
    echo "whole: ${name}_tests FAILED run whole ($(grep -m1 -o 'seed of [0-9]*' "$logs/$name.log")):"
    grep -E '^\[  FAILED  \]|Failure' "$logs/$name.log" | head -40 || true
    status=1
  fi
done
exit $status
