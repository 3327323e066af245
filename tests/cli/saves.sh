#!/usr/bin/env bash
# oxltool export never replaces the last good export with less, nor a file that is not its own: inputs without
# devices, outputs that are broken links, the inputs themselves, files of other kinds.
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

# No input is replaced: an ESI file, an imported OXL file (its import does not carry all an export wrote), the file
# standard input reads; nor is an input appended to.
cp good.oxl again.oxl
cp good.oxl.txt again.oxl.txt
"$oxltool" export -o again.oxl again.oxl "$data/cli/tiny.xml" 2>err && fail "an overwrite of the OXL input succeeded"
grep -qx "oxltool: again.oxl: File write failure: an imported OXL file does not keep everything the export wrote: \
save under another name" err || fail "OXL input: $(cat err)"
cmp -s again.oxl good.oxl && cmp -s again.oxl.txt good.oxl.txt || fail "the refused overwrite changed the OXL input"
"$oxltool" export --append -o again.oxl again.oxl 2>err && fail "an append onto the OXL input succeeded"
grep -qx "oxltool: again.oxl: File write failure: the output is the input file again.oxl" err || fail "$(cat err)"
cmp -s again.oxl good.oxl || fail "the refused append changed the input"
"$oxltool" export --append -o again.oxl - <again.oxl 2>err && fail "an append onto standard input's file succeeded"
grep -qx "oxltool: again.oxl: File write failure: the output is the file read as standard input" err ||
  fail "append onto standard input: $(cat err)"
cmp -s again.oxl good.oxl || fail "the refused append changed standard input's file"
cp "$data/cli/tiny.xml" source.xml
"$oxltool" export -o source.xml source.xml 2>err && fail "an export onto the ESI input succeeded"
cmp -s source.xml "$data/cli/tiny.xml" || fail "the refused export changed the ESI input"
"$oxltool" export -o source.xml - <source.xml 2>err && fail "an export onto standard input's ESI file succeeded"
cmp -s source.xml "$data/cli/tiny.xml" || fail "the refused export changed standard input's ESI file"

# Only an OXL file and a dump are replaced: a slip of .xml for .oxl leaves an ESI file as it was.
cp "$data/cli/tiny.xml" names.xml
"$oxltool" export -o names.xml "$data/cli/tiny.xml" 2>err && fail "an export onto an ESI file succeeded"
grep -qx "oxltool: names.xml: File write failure: names.xml is an ESI file, not an OXL file" err ||
  fail "ESI file as output: $(cat err)"
cmp -s names.xml "$data/cli/tiny.xml" && [ ! -e names.xml.txt ] || fail "the refused export changed names.xml"
echo "my notes" >notes.oxl.txt
"$oxltool" export -o notes.oxl "$data/cli/tiny.xml" 2>err && fail "an export beside a text as dump succeeded"
grep -qx "oxltool: notes.oxl.txt: File write failure: notes.oxl.txt is not a dump" err || fail "$(cat err)"
[ ! -e notes.oxl ] && [ "$(cat notes.oxl.txt)" = "my notes" ] || fail "the refused export wrote beside notes"

# Through a symlink the dump beside the file written is renewed, none beside the link.
mkdir real
cp good.oxl real/linked.oxl
echo "OXL Version stale" >real/linked.oxl.txt
ln -s real/linked.oxl link.oxl
"$oxltool" export -o link.oxl "$data/cli/tiny.xml" || fail "an export through a symlink failed"
[ -L link.oxl ] && [ ! -e link.oxl.txt ] && cmp -s real/linked.oxl.txt good.oxl.txt ||
  fail "the export through a symlink left the target's dump stale"

# The cleanup of a killed save's temporaries leaves a user's files of like names alone.
echo backup >.keep.oxl.backup.tmp
echo text >.keep.oxl.txt.tmp
"$oxltool" export -o keep.oxl "$data/cli/tiny.xml" || fail "an export beside a user's hidden files failed"
[ -e .keep.oxl.backup.tmp ] && [ -e .keep.oxl.txt.tmp ] || fail "the cleanup removed a user's file"
rm .keep.oxl.backup.tmp .keep.oxl.txt.tmp
[ -z "$(find . -name '.*.tmp' -o -name '.*.oxlsave-*')" ] || fail "a temporary or lock file was left"
echo ok
