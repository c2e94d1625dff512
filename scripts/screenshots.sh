#!/usr/bin/env bash
# Builds the game and its end-to-end tests, plays a fresh player's first start under Xvfb and
# keeps a handful of its screenshots, 800 pixels wide, in docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --preset default -B build >/dev/null
ninja -C build -j4 e2e_tests quillbrook quillbrook_hooked

shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
QB_SHOTS_DIR="$shots" ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" \
	build/tests/e2e_tests --gtest_filter='FirstChapterProgram.*'

mkdir -p docs/screenshots
for name in main-menu objectives tutorial level-tooltip level-in-play in-game-menu; do
	if [ -f "$shots/$name.png" ]; then
		convert "$shots/$name.png" -resize 800x -strip "docs/screenshots/$name.png"
	else
		echo "screenshots.sh: no $name.png" >&2
	fi
done
ls -l docs/screenshots
