#!/usr/bin/env bash
# tools/check-layers itself: on a small tree it passes what the table allows and fails, naming the file, on an include
# against the table or a file in a folder the table has no row for.
set -uo pipefail
checkLayers=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/model" "$work/ui"
printf '#include "model/globals.h"\n' >"$work/ui/window.h"
printf '#pragma once\n' >"$work/model/globals.h"
bash "$checkLayers" "$work" 2>"$work/err" || fail "a tree within the table fails: $(cat "$work/err")"

printf '#include "ui/window.h"\n' >"$work/model/records.h"
bash "$checkLayers" "$work" 2>"$work/err"
status=$?
[ $status = 1 ] || fail "an include against the table: status $status"
grep -qF "check-layers: model/records.h includes ui/window.h, which model/ may not use" "$work/err" ||
  fail "an include against the table: $(cat "$work/err")"
rm "$work/model/records.h"

mkdir "$work/elsewhere"
printf '#pragma once\n' >"$work/elsewhere/stray.h"
bash "$checkLayers" "$work" 2>"$work/err"
status=$?
[ $status = 1 ] && grep -qF "elsewhere/stray.h: the table has no row for its folder elsewhere" "$work/err" ||
  fail "a folder without a row: status $status: $(cat "$work/err")"
echo ok
