#!/usr/bin/env bash
# A library of ESI files: folders as inputs (what is taken, in which order, what is left out with a warning),
# --device on every command that takes it, and the names of the human-readable outputs in the reader's language
# while JSON and the bytes keep the kept name.
set -uo pipefail
oxltool=$1 data=$2 esi=${3:-}
export SOURCE_DATE_EPOCH=1700000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$oxltool" "$@" >"$work/out" 2>"$work/err"; }

# A vendor package as it comes: a main file, module descriptions in a subfolder, files of every sort beside them.
lib="$work/lib"
mkdir -p "$lib/Modules" "$lib/.svn" "$lib/old"
cp "$data/cli/tiny.xml" "$lib/main.xml"
cp "$data/esi/local_names.xml" "$lib/old/NAMES.XML"
cp "$data/cli/modules.xml" "$lib/Modules/modules.xml"
cp "$data/cli/malformed.xml" "$lib/broken.xml"
cp "$data/cli/notethercat.xml" "$lib/old/dictionary.xml"
cp "$data/cli/tiny.xml" "$lib/.svn/main.xml"
ln -s "$lib/gone.xml" "$lib/dangling.xml"
ln -s .. "$lib/old/loop"
"$oxltool" export -q -o "$lib/earlier.oxl" "$data/cli/tiny.xml" || fail "export of the fixture"
echo notes >"$lib/readme.txt"

run list "$lib"
[ $? = 0 ] || fail "list of a library with bad files: status $?: $(cat "$work/err")"
[ "$(grep -v '^  ' "$work/out" | sed "s|$lib/||; s|:.*||")" = "Modules/modules.xml
main.xml
old/NAMES.XML" ] || fail "list of a library: files $(cat "$work/out")"
grep -q "^$lib/Modules/modules.xml: EtherCAT module description: 3 modules (no devices)$" "$work/out" ||
  fail "a module description of the folder: $(cat "$work/out")"
for bad in broken.xml dangling.xml old/dictionary.xml; do
  grep -q "^oxltool: warning: $lib/$bad: .*; left out$" "$work/err" || fail "no warning for $bad: $(cat "$work/err")"
done
[ "$(wc -l <"$work/err")" = 3 ] || fail "list of a library warns of more: $(cat "$work/err")"

# An export of the folder writes what loaded, in path order, and a file named on its own still must load.
run export -o "$work/lib.oxl" "$lib"
[ $? = 0 ] || fail "export of a library: $(cat "$work/err")"
"$oxltool" export -q -o "$work/named.oxl" "$lib/main.xml" "$lib/old/NAMES.XML" 2>/dev/null &&
  fail "export of a named file of another extension than xml"
"$oxltool" export -q -o "$work/named.oxl" "$lib/main.xml" "$data/esi/local_names.xml" || fail "export of named files"
cmp "$work/lib.oxl" "$work/named.oxl" || fail "export of a library differs from its files named in path order"
run export -q -o "$work/quiet.oxl" "$lib"
[ $? = 0 ] && [ ! -s "$work/err" ] || fail "export -q of a library: $(cat "$work/err")"
run export -o "$work/none.oxl" "$lib/broken.xml" "$lib/main.xml"
[ $? = 1 ] && [ ! -e "$work/none.oxl" ] || fail "a bad file named on its own no longer stops the export"
mkdir "$work/empty"
run list "$work/empty"
[ $? = 0 ] && grep -qx "oxltool: warning: $work/empty: no ESI file in the folder" "$work/err" ||
  fail "list of an empty folder: $(cat "$work/err")"

# --device: a product code, with a revision, a name in any language, a pattern; nothing matched.
run export --device 0x5678 --device 'EL9008 8K. Dig. Eingang 24V' -o "$work/two.oxl" "$lib"
[ $? = 0 ] || fail "export --device: $(cat "$work/err")"
[ "$("$oxltool" list "$work/two.oxl" | grep -c '^  ')" = 2 ] || fail "export --device: $("$oxltool" list "$work/two.oxl")"
run export --device 'tiny*' --device 'EL9999' --device 0x1234:0x9 -o "$work/no.oxl" "$lib"
[ $? = 1 ] && [ ! -e "$work/no.oxl" ] || fail "export with a selector that matches nothing wrote a file"
grep -qx "oxltool: --device EL9999 matches no device" "$work/err" || fail "unmatched selector: $(cat "$work/err")"
grep -qx "oxltool: --device 0x1234:0x9 matches no device" "$work/err" || fail "unmatched code: $(cat "$work/err")"
grep -q "tiny" "$work/err" && fail "a selector that matched is named: $(cat "$work/err")"
run list --device EL9999 --device TIO-1 "$lib"
[ $? = 0 ] || fail "list with an unmatched selector: status"
grep -qx "oxltool: warning: --device EL9999 matches no device" "$work/err" || fail "list: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$lib/main.xml: vendor 0x9a, devices 1, catalogue modules 2
  Tiny IO: product code 0x1234, revision 0x10000, type 0 (IOBlock), axes 0, sync managers 4, FMMUs 2, PDOs 2, startup commands 14, slots 0" ] ||
  fail "list --device names the file it came from: $(cat "$work/out")"
run show --device '*drive*' "$lib"
grep -q '"Name": "Tiny Drive"' "$work/out" && ! grep -q '"Name": "Tiny IO"' "$work/out" || fail "show --device"
run check --device 'Wide*' "$data/cli/limits.xml" "$lib"
[ $? = 3 ] || fail "check --device: status $?"
[ "$(head -n 1 "$work/out")" = "$data/cli/limits.xml: device 1: Wide IO (0x77 rev 0x1)" ] ||
  fail "check --device names the device and its file: $(cat "$work/out")"
[ "$(grep -c "^$data/cli/limits.xml: device 1: " "$work/out")" = 3 ] || fail "check --device: $(cat "$work/out")"
run records --device 'tiny drive' "$work/lib.oxl"
[ "$(grep -c 'General (40000)' "$work/out")" = 1 ] || fail "records --device of an OXL file: $(cat "$work/out")"
grep -q 'm_iProduct_Code=0x5678' "$work/out" || fail "records --device kept another device: $(cat "$work/out")"
run records --device 'Tiny Drive' "$lib"
[ "$(grep -c 'General (40000)' "$work/out")" = 1 ] || fail "records --device of a folder: $(cat "$work/out")"
run diff --device 0x5678 "$lib/main.xml" "$work/lib.oxl"
[ $? = 0 ] || fail "diff --device of one device against its export: $(cat "$work/out")"
run diff "$lib/main.xml" "$work/lib.oxl"
[ $? = 3 ] || fail "diff without --device sees the device only in B"
"$oxltool" export --device= -o "$work/x.oxl" "$lib" 2>/dev/null
[ $? = 2 ] || fail "an empty selector is no usage error"

# Names in the reader's language in the text outputs; JSON, bytes and dumps keep the kept name (the last Name).
names="$data/esi/local_names.xml"
"$oxltool" export -q -o "$work/tiny.oxl" "$data/cli/tiny.xml" || fail "export of tiny.xml"
kept='EL9008 8K. Dig. Eingang 24V'
for lang in en zh C; do
  case $lang in
    C) shown='EL9008 8Ch. Dig. Input 24V' text=$(LC_ALL=C "$oxltool" list "$names") json=$(LC_ALL=C "$oxltool" list --json "$names") ;;
    en) shown='EL9008 8Ch. Dig. Input 24V' text=$("$oxltool" --lang en list "$names") json=$("$oxltool" --lang en list --json "$names") ;;
    zh) shown='EL9008 8通道数字量输入 24V' text=$("$oxltool" --lang zh list "$names") json=$("$oxltool" --lang zh list --json "$names") ;;
  esac
  grep -q "^  $shown: product code" <<<"$text" || fail "list under $lang: $text"
  grep -q "\"name\": \"$kept\"" <<<"$json" || fail "list --json under $lang: $json"
  [ "$("$oxltool" --lang "${lang/C/en}" diff --device 0x3f03052 "$names" "$work/tiny.oxl")" = "only in A: $shown 0x3f03052 rev 0x100000" ] ||
    fail "diff labels under $lang"
  json=$("$oxltool" --lang "${lang/C/en}" diff --json "$names" "$work/tiny.oxl")
  grep -q "\"$kept 0x3f03052 rev 0x100000\"" <<<"$json" || fail "diff --json under $lang: $json"
done
[ "$("$oxltool" --lang zh show "$names")" = "$("$oxltool" --lang en show "$names")" ] || fail "show depends on --lang"
"$oxltool" --lang zh export -q -o "$work/zh.oxl" "$names" && "$oxltool" --lang en export -q -o "$work/en.oxl" "$names" ||
  fail "export under both languages"
cmp "$work/zh.oxl" "$work/en.oxl" && cmp "$work/zh.oxl.txt" "$work/en.oxl.txt" || fail "the bytes depend on --lang"

# The shared vendor files: EL1008 is three devices, every revision, and the dictionary-only file is left out.
if [ -n "$esi" ] && [ -d "$esi" ]; then
  run export --device EL1008 -o "$work/el1008.oxl" "$esi"
  [ $? = 0 ] || fail "export --device EL1008 of the vendor files: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "oxltool: warning: $esi/Beckhoff AX5101-xxxx-0012 Dict.xml: not an EtherCAT description (no Vendor element); left out" ] ||
    fail "export of the vendor files warns: $(cat "$work/err")"
  [ "$("$oxltool" list --json "$work/el1008.oxl" | grep -o '"revision": [0-9]*' | tr '\n' ' ')" = '"revision": 1048576 "revision": 1114112 "revision": 1179648 ' ] ||
    fail "EL1008 revisions: $("$oxltool" list "$work/el1008.oxl")"
fi
echo ok
