#!/usr/bin/env bash
# How oxltool reads its inputs: standard input from memory (no copy of it is ever written), an append onto an OXL
# file without bytes, and records streamed within a few times the file's size.
set -uo pipefail
oxltool=$1 data=$2
export SOURCE_DATE_EPOCH=1700000000 # the same export bytes every time
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Standard input: a byte-order mark before "<" still reads as ESI, and the input is named "-", never after a copy.
# Standard input loads although the program may write no file at all (a write would end it with SIGXFSZ), and
# nothing is left in the temporary folder: it is read from memory.
"$oxltool" export -q -o "$work/tiny.oxl" "$data/cli/tiny.xml" || fail "export of the fixture"
mkdir "$work/tmp"
without_files() { (ulimit -f 0 && TMPDIR="$work/tmp" "$oxltool" list - 2>&1 | head -n 1); }
first=$(printf '\357\273\277' | cat - "$data/cli/tiny.xml" | without_files 2>&1)
grep -q '^-: vendor 0x9a, devices 3,' <<<"$first" || fail "list - of an ESI file after a byte-order mark: $first"
first=$(without_files <"$work/tiny.oxl" 2>&1)
grep -q '^-: vendor 0x9a, devices 3,' <<<"$first" || fail "list - of an OXL file: $first"
[ -z "$(ls -A "$work/tmp")" ] || fail "standard input left a copy: $(ls -A "$work/tmp")"
# A UTF-16 or UTF-32 ESI file is ESI on standard input too, by its byte-order mark or by its "<" alone: its dump is
# that of the same file named .xml, not an OXL file's.
"$oxltool" dump "$data/cli/tiny.xml" >"$work/tiny.dump" || fail "dump of the fixture"
for encoding in UTF-16 UTF-16BE UTF-32 UTF-32BE; do
  sed 's/ encoding="UTF-8"//' "$data/cli/tiny.xml" | iconv -f UTF-8 -t "$encoding" >"$work/wide.xml"
  first=$(without_files <"$work/wide.xml" 2>&1)
  grep -q '^-: vendor 0x9a, devices 3,' <<<"$first" || fail "list - of a $encoding ESI file: $first"
  "$oxltool" dump - <"$work/wide.xml" | cmp -s - "$work/tiny.dump" || fail "dump - of a $encoding ESI file"
done
"$oxltool" check - <"$data/cli/limits.xml" >"$work/out" 2>&1
[ $? = 3 ] || fail "check - of a file with warnings: not status 3"
[ "$(grep -c '^-: device 1: ' "$work/out")" = 2 ] || fail "check - does not name its input -: $(cat "$work/out")"
grep -v '^-: ' "$work/out" && fail "check - names its input otherwise"

# An OXL file without bytes holds no export (tests/cli/commands.sh has a row per command), yet an append may still
# go onto it.
: >"$work/empty.oxl"
"$oxltool" export -q --append -o "$work/empty.oxl" "$data/cli/tiny.xml" || fail "append onto an empty OXL file"
cmp "$work/empty.oxl" "$work/tiny.oxl" || fail "append onto an empty OXL file: not the export alone"

# records within a lowered memory limit. The limit the program needs for a tiny file is found first, so the test
# holds on any machine; a build whose runtime reserves address space up front (a sanitizer) runs no part of it.
runs_within() { (ulimit -v "$1" && "$oxltool" records "$2" >/dev/null 2>"$work/err") 2>/dev/null; }
if runs_within 8000000 "$work/tiny.oxl"; then
  low=16384 high=8000000 # kB
  while [ $((high - low)) -gt 2048 ]; do
    middle=$(((low + high) / 2))
    if runs_within "$middle" "$work/tiny.oxl"; then high=$middle; else low=$middle; fi
  done
  # About 9 MB of exports one after the other: 8192 copies.
  cp "$work/tiny.oxl" "$work/many.oxl"
  for _ in $(seq 13); do cat "$work/many.oxl" "$work/many.oxl" >"$work/twice.oxl" && mv "$work/twice.oxl" "$work/many.oxl"; done
  size=$(($(stat -c %s "$work/many.oxl") / 1024)) # kB
  runs_within $((high + 4 * size)) "$work/many.oxl" ||
    fail "records of $size kB needs more than 4 times its size: $(cat "$work/err")"
  runs_within $((high + size / 2)) "$work/many.oxl"
  status=$?
  [ "$status" = 1 ] || fail "records without memory for the file: status $status"
  grep -qx "oxltool: $work/many.oxl: file too large to load" "$work/err" ||
    fail "records without memory for the file: $(cat "$work/err")"
fi
echo ok
