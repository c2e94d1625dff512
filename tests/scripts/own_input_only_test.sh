#!/usr/bin/env bash
# The staged program reads only the input the X server sends its own window. Read from the program
# as staged (and from any library of the project's own staged beside it), it must not:
#   - import the RECORD extension (which sees every client's keys) or XTest (which makes input);
#   - import XInput (XISelectEvents and its raw events see every device's input, XIGrab* grabs it,
#     the old XOpenDevice/XSelectExtensionEvent read devices directly);
#   - poll the whole keyboard (XQueryKeymap) or grab it (XGrabKeyboard, XGrabKey);
#   - need an input library (libXtst, libXi, libinput, libevdev, libudev), or name one to load at
#     run time;
#   - name the kernel's input devices (/dev/input, /dev/uinput).
# The framework's libraries are linked in statically, so the program answers for them too.
#   own_input_only_test.sh STAGE_FOLDER PROGRAM_NAME
set -euo pipefail
stage=$1
name=$2
program="$stage/$name"
[ -d "$stage" ] || { echo "no staged folder at $stage" >&2; exit 1; }
[ -x "$program" ] || { echo "no staged program at $program" >&2; exit 1; }
[ -d "$stage/assets" ] || { echo "$stage holds no assets: not the staged folder" >&2; exit 1; }

# The program and every library of the project's own staged beside it (none is, today).
files=("$program")
while IFS= read -r -d '' file; do
	[ "$file" = "$program" ] && continue
	[ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] && files+=("$file")
done < <(find "$stage" -path "$stage/assets" -prune -o -type f -print0)

input_libraries='lib(Xtst|Xi|input|evdev|udev)\.so'
status=0
for file in "${files[@]}"; do
	imports=$(nm -D --undefined-only "$file" | awk '{print $NF}' | sed 's/@.*//')
	if [ "$file" = "$program" ]; then
		[ -n "$imports" ] || { echo "nm found no imports in $program" >&2; exit 1; }
		# A sanity check that the list is the program's: it draws through Xlib and reads its keys.
		for expected in XOpenDisplay XNextEvent Xutf8LookupString; do
			grep -qx "$expected" <<<"$imports" || { echo "no $expected import read from $program" >&2; exit 1; }
		done
	fi
	if grep -E '^(X(Record|Test)[A-Za-z]*|XI[A-Z][A-Za-z]*|XOpenDevice|XSelectExtensionEvent|XQueryKeymap|XGrabKeyboard|XGrabKey)$' <<<"$imports"; then
		echo "$file imports the input readers above" >&2
		status=1
	fi
	if readelf -d "$file" | grep -E "NEEDED.*$input_libraries"; then
		echo "$file needs the library above" >&2
		status=1
	fi
	# A library loaded at run time or a device file is named in the file's own text.
	if strings -a "$file" | grep -E "$input_libraries|/dev/u?input"; then
		echo "$file names the input library or device above" >&2
		status=1
	fi
done
exit $status
