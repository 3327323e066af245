#!/usr/bin/env bash
# Head stations that take their modules from the module description they reference (InfoReference):
# tests/data/module/coupler_head.xml references coupler_modules\CouplerModules.xml (AI2 and AO2 join its own DI8; the
# module file's DI8 repeats the head station's ident and is left out). list, check and export tell a reference that
# gave no modules; a module description given with the head station is no error; standard input takes its
# references only from the files named beside it.
set -uo pipefail
oxltool=$1 data=$2
export SOURCE_DATE_EPOCH=1700000000 # the same export bytes every time
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
head=$data/module/coupler_head.xml
modules=$data/module/coupler_modules/CouplerModules.xml
missing="modules of coupler_modules\\CouplerModules.xml not found beside the file"
module_types() { "$oxltool" records "$1" | grep -c 'ModuleType (40013)'; }

# Beside its module file: the whole catalogue, no warning, three ModuleType records in the export.
[ "$("$oxltool" list "$head" 2>&1 | head -n 1)" = "$head: vendor 0x9a, devices 1, catalogue modules 3" ] ||
  fail "list beside the module file: $("$oxltool" list "$head" 2>&1)"
"$oxltool" check "$head" >"$work/out" 2>&1 || fail "check beside the module file: $(cat "$work/out")"
"$oxltool" export -o "$work/beside.oxl" "$head" 2>"$work/err" || fail "export beside the module file"
[ ! -s "$work/err" ] || fail "export beside the module file warns: $(cat "$work/err")"
[ "$(module_types "$work/beside.oxl")" = 3 ] || fail "export beside the module file: not 3 module types"

# Alone: the warning once per file, on standard error for list and export (export -q silences it), on standard
# output with status 3 for check; the export goes on with the file's own module.
cp "$head" "$work/head.xml"
"$oxltool" list "$work/head.xml" >"$work/out" 2>"$work/err" || fail "list alone fails"
[ "$(cat "$work/err")" = "$work/head.xml: $missing" ] || fail "list alone: $(cat "$work/err")"
grep -q 'catalogue modules 1$' "$work/out" || fail "list alone: $(cat "$work/out")"
"$oxltool" check "$work/head.xml" >"$work/out" 2>&1
[ $? = 3 ] || fail "check alone: not status 3"
[ "$(cat "$work/out")" = "$work/head.xml: $missing" ] || fail "check alone: $(cat "$work/out")"
"$oxltool" check -q "$work/head.xml" >"$work/out" 2>&1
[ $? = 3 ] && [ ! -s "$work/out" ] || fail "check -q alone: $(cat "$work/out")"
"$oxltool" export -o "$work/alone.oxl" "$work/head.xml" 2>"$work/err" || fail "export alone fails"
[ "$(cat "$work/err")" = "$work/head.xml: $missing" ] || fail "export alone: $(cat "$work/err")"
[ "$(module_types "$work/alone.oxl")" = 1 ] || fail "export alone: not the own module only"
"$oxltool" export -q -o "$work/alone.oxl" "$work/head.xml" 2>"$work/err" || fail "export -q alone fails"
[ ! -s "$work/err" ] || fail "export -q alone warns: $(cat "$work/err")"

# The module description given beside the head station on the command line: taken, and no error.
"$oxltool" export -o "$work/both.oxl" "$work/head.xml" "$modules" 2>"$work/err" || fail "export with the modules"
[ ! -s "$work/err" ] || fail "export with the modules warns: $(cat "$work/err")"
cmp -s "$work/both.oxl" "$work/beside.oxl" || fail "export with the modules: not the export beside them"
"$oxltool" list "$modules" | grep -qxF "$modules: EtherCAT module description: 3 modules (no devices)" ||
  fail "list of the module description: $("$oxltool" list "$modules")"

# Standard input: only the files of the command line serve it, even when the module file lies beside the working
# directory's head station.
(cd "$data/module" && "$oxltool" list - <coupler_head.xml 2>"$work/err" >/dev/null)
[ "$(cat "$work/err")" = "-: $missing" ] || fail "list - alone: $(cat "$work/err")"
"$oxltool" list - "$modules" <"$head" 2>"$work/err" | grep -q '^-: vendor 0x9a, devices 1, catalogue modules 3$' ||
  fail "list - with the module file"
[ ! -s "$work/err" ] || fail "list - with the module file warns: $(cat "$work/err")"
exit 0
