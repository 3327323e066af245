#!/usr/bin/env bash
# oxltool export never replaces the last good export with less: inputs without devices, outputs that are broken
# links, the inputs themselves.
set -euo pipefail
oxltool=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SOURCE_DATE_EPOCH=1700000000
cd "$work"
"$oxltool" export -o keep.oxl "$data/cli/tiny.xml"
cp keep.oxl good.oxl
cp keep.oxl.txt good.oxl.txt
unchanged() { cmp -s keep.oxl good.oxl && cmp -s keep.oxl.txt good.oxl.txt; }

# A failed step before oxltool in a pipe, an empty file, a module description: nothing to export, and the old pair
# stays.
"$oxltool" export -o keep.oxl "$data/cli/modules.xml" "$data/cli/modules.xml" 2>err &&
  fail "an export of a module description succeeded"
grep -qx "oxltool: no device to export in $data/cli/modules.xml, $data/cli/modules.xml" err ||
  fail "module description: $(cat err)"
unchanged || fail "an export of a module description changed keep.oxl"
false | "$oxltool" export -o keep.oxl - 2>err && fail "an export of empty standard input succeeded"
unchanged || fail "an export of empty standard input changed keep.oxl"
: >empty.oxl
"$oxltool" export -o keep.oxl empty.oxl 2>err && fail "an export of an empty OXL file succeeded"
unchanged || fail "an export of an empty OXL file changed keep.oxl"
"$oxltool" export --append -o keep.oxl empty.oxl 2>err && fail "an append of an empty OXL file succeeded"
unchanged || fail "an append of an empty OXL file changed keep.oxl"
[ ! -e new.oxl ] || fail "setup"
"$oxltool" export -o new.oxl empty.oxl 2>err && fail "an export of nothing into a new file succeeded"
[ ! -e new.oxl ] && [ ! -e new.oxl.txt ] || fail "an export of nothing made a file"

# A symlink to nothing, or round in a loop: refused, the link stays and nothing is made where it points.
ln -s missing.oxl dangling.oxl
"$oxltool" export -o dangling.oxl "$data/cli/tiny.xml" 2>err && fail "an export through a dangling symlink succeeded"
grep -qx "oxltool: dangling.oxl: File write failure: a symlink whose target does not exist" err ||
  fail "dangling symlink: $(cat err)"
[ -L dangling.oxl ] && [ ! -e missing.oxl ] && [ ! -e dangling.oxl.txt ] || fail "the dangling symlink was written"
ln -s loop.oxl loop.oxl
"$oxltool" export --append -o loop.oxl "$data/cli/tiny.xml" 2>err && fail "an export onto a symlink loop succeeded"
grep -qx "oxltool: loop.oxl: File write failure: a symlink loop" err || fail "symlink loop: $(cat err)"

# An imported OXL file may be saved again under its name; an ESI input may not be replaced, nor an input appended to.
cp good.oxl again.oxl
"$oxltool" export -o again.oxl again.oxl "$data/cli/tiny.xml" || fail "an overwrite of the OXL input was refused"
[ "$(grep -c '^ItemHead-dec: 40000,' again.oxl.txt)" = 6 ] || fail "the re-saved file lacks the devices of both inputs"
cp again.oxl again.before
"$oxltool" export --append -o again.oxl again.oxl 2>err && fail "an append onto the OXL input succeeded"
grep -qx "oxltool: again.oxl: File write failure: the output is the input file again.oxl" err || fail "$(cat err)"
cmp -s again.oxl again.before || fail "the refused append changed the input"
cp "$data/cli/tiny.xml" source.xml
"$oxltool" export -o source.xml source.xml 2>err && fail "an export onto the ESI input succeeded"
cmp -s source.xml "$data/cli/tiny.xml" || fail "the refused export changed the ESI input"
[ -z "$(find . -name '.*.tmp')" ] || fail "a temporary file was left"
echo ok
