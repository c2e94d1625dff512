#!/usr/bin/env bash
# The staging's prune step removes the stale files of its own staged folder and never a file
# elsewhere, whatever the build folder's name holds: a folder "bb[1]" beside "bb1", "b*" beside "bx",
# "b?" beside "bq", spaces and dots; and it follows no symbolic link out of the folder.
#   prune_stage_test.sh CMAKE_COMMAND PRUNE_STAGE_SCRIPT
set -euo pipefail
cmake=$1
prune=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# stage FOLDER: a staged folder with what the manifest below keeps and two stale files.
stage() {
	mkdir -p "$1/scenes" "$1/atlases"
	for file in scenes/Map.xml atlases/Main_0.png scenes/Old.xml Stale.txt; do
		printf 'x\n' >"$1/$file"
	done
}
printf 'scenes/Map.xml\n~atlases/Main_[0-9]+\\.png\n' >"$scratch/manifest"

failures=0
fail() {
	echo "$*" >&2
	failures=$((failures + 1))
}

# Each case: the build folder pruned, and the one beside it that must be left alone.
cases=("bb[1]|bb1" "b*|bx" "b?|bq" "my build.1|my build.2" "[!a]|b")
for pair in "${cases[@]}"; do
	build=${pair%%|*}
	beside=${pair#*|}
	root="$scratch/x"
	rm -rf "$root"
	stage "$root/$build/stage"
	stage "$root/$beside/stage"
	if ! "$cmake" -DSTAGE="$root/$build/stage" -DMANIFEST="$scratch/manifest" -DSTAMP="$root/$build/pruned.stamp" \
		-P "$prune" >"$scratch/out" 2>&1; then
		fail "$build: the prune failed: $(cat "$scratch/out")"
		continue
	fi
	for file in scenes/Map.xml atlases/Main_0.png scenes/Old.xml Stale.txt; do
		[[ -f "$root/$beside/stage/$file" ]] || fail "pruning $build removed $beside/stage/$file"
	done
	for file in scenes/Map.xml atlases/Main_0.png; do
		[[ -f "$root/$build/stage/$file" ]] || fail "$build: the kept $file was removed"
	done
	for file in scenes/Old.xml Stale.txt; do
		[[ ! -e "$root/$build/stage/$file" ]] || fail "$build: the stale $file stays"
	done
	[[ -f "$root/$build/pruned.stamp" ]] || fail "$build: no stamp"
done

# A link in the staged folder to a folder elsewhere: the link may go, what it points at stays.
root="$scratch/linked"
stage "$root/stage"
mkdir -p "$root/elsewhere"
printf 'x\n' >"$root/elsewhere/Precious.txt"
ln -s "$root/elsewhere" "$root/stage/link"
"$cmake" -DSTAGE="$root/stage" -DMANIFEST="$scratch/manifest" -DSTAMP="$root/pruned.stamp" -P "$prune" >/dev/null
[[ -f "$root/elsewhere/Precious.txt" ]] || fail "the prune followed a link out of the staged folder"
[[ ! -e "$root/stage/Stale.txt" ]] || fail "beside a link: the stale Stale.txt stays"

exit $((failures > 0))
