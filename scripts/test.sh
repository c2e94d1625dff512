#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# ccache then reuses objects across clones of the repository in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=${QB_BUILD_DIR:-build}
jobs=$(nproc)
started=$SECONDS
cmake --preset default -B "$build" >/dev/null
ninja -C "$build" -j "$jobs"
echo "test.sh: build took $((SECONDS - started)) s"

# The window and end-to-end tests need an X server; Xvfb gives them one with Mesa's OpenGL.
# Each test alone in its process (ctest), then each test program whole in a shuffled order.
# -noreset: by default the server resets whenever its last client leaves, and a window test that
# connects while it does (a test program run whole closes one test's window and opens the next one's
# at once) finds no display.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
  status=0
  started=$SECONDS
  ctest --test-dir "$1" --output-on-failure -j "$2" --timeout 300 || status=1
  echo "test.sh: ctest took $((SECONDS - started)) s"
  started=$SECONDS
  bash scripts/run-whole.sh "$1" || status=1
  echo "test.sh: the programs run whole took $((SECONDS - started)) s"
  exit $status' test "$build" "$jobs"
