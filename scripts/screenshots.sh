#!/usr/bin/env bash
# Builds the game and its end-to-end tests, plays a fresh player's first chapter and the auction
# under Xvfb and keeps a handful of their screenshots, 800 pixels wide, in docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash scripts/setup.sh
# The pictures are scaled with ImageMagick, which only this script needs.
if ! dpkg-query -W -f='${Status}' imagemagick 2>/dev/null | grep -q '^install ok installed$'; then
	SUDO=""
	if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends imagemagick ||
		{ $SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends imagemagick; }
fi
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --preset default -B build >/dev/null
ninja -C build -j4 e2e_tests quillbrook quillbrook_hooked

shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
mkdir -p "$shots/chapter" "$shots/auction"
QB_SHOTS_DIR="$shots/chapter" ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" \
	build/tests/e2e_tests --gtest_filter='FirstChapterProgram.*'
# The auction's run keeps its screenshots in a folder of its test's name.
QB_E2E_SHOTS="$shots/auction" ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" \
	build/tests/e2e_tests --gtest_filter='MiniGameProgram.TheAuction*'
cp "$shots"/auction/*/4-play.png "$shots/chapter/auction.png" 2>/dev/null || true

mkdir -p docs/screenshots
for name in main-menu objectives tutorial level-tooltip level-in-play level-broken in-game-menu results comic map shop \
	auction; do
	if [ -f "$shots/chapter/$name.png" ]; then
		convert "$shots/chapter/$name.png" -resize 800x -strip "docs/screenshots/$name.png"
	else
		echo "screenshots.sh: no $name.png" >&2
	fi
done
ls -l docs/screenshots
