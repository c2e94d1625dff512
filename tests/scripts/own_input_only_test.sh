#!/usr/bin/env bash
# The program reads only the input the X server sends its own window: it imports nothing of the
# RECORD extension (which sees every client's keys) nor of XTest (which makes input), and needs
# neither library. The framework's libraries are linked in statically, so the program answers for
# them too.
#   own_input_only_test.sh PROGRAM
set -euo pipefail
program=$1
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

imports=$(nm -D --undefined-only "$program")
[ -n "$imports" ] || { echo "nm found no imports in $program" >&2; exit 1; }
# A sanity check that the list is the program's: it draws through Xlib.
grep -qw 'XOpenDisplay' <<<"$imports" || { echo "no Xlib import read from $program" >&2; exit 1; }

status=0
if grep -E '\bX(Record|Test)[A-Za-z]*' <<<"$imports"; then
	echo "the program imports the input readers above" >&2
	status=1
fi
if readelf -d "$program" | grep -E 'NEEDED.*libXtst'; then
	echo "the program needs the library above" >&2
	status=1
fi
exit $status
