#!/usr/bin/env bash
# oxltool diff: devices named as the user knows them, matched by vendor, product code and revision in order, and every
# kind of difference a record can hold. records.xml: "Record Coupler", product 0x4321, revision 7, MBoxIn DefaultSize
# 128; tiny.xml: Tiny IO (DeviceMoreInfo "Tiny IO\nIn 1\nIn 2"), Tiny Drive, Tiny Coupler.
set -euo pipefail
oxltool=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SOURCE_DATE_EPOCH=0
status() { set +e; "$@" >out 2>err; echo $?; set -e; }
records=$data/cli/records.xml tiny=$data/cli/tiny.xml

# A device renamed in place differs, under its name in A.
sed 's|<Name>Tiny IO</Name>|<Name>Tiny IX</Name>|' "$tiny" >renamed.xml
[ "$(status "$oxltool" diff "$tiny" renamed.xml)" = 3 ] || fail "renamed device: status"
[ "$(cat out)" = 'Tiny IO 0x1234 rev 0x10000: DeviceMoreInfo: text "Tiny IO\nIn 1\nIn 2" -> "Tiny IX\nIn 1\nIn 2"' ] ||
  fail "renamed device: $(cat out)"

# Revisions 7 and 8 of one product are two devices, each on one side only, named by the ESI side's name.
sed 's|RevisionNo="#x7"|RevisionNo="#x8"|' "$records" >rev8.xml
[ "$(status "$oxltool" diff "$records" rev8.xml)" = 3 ] || fail "revisions: status"
[ "$(cat out)" = "only in A: Record Coupler 0x4321 rev 0x7
only in B: Record Coupler 0x4321 rev 0x8" ] || fail "revisions: $(cat out)"

# Two devices with the same key are paired in order: the first with the first, the second with the second.
sed 's/#x1080" DefaultSize="128"/#x1080" DefaultSize="256"/' "$records" >wide.xml
sed 's/#x1080" DefaultSize="128"/#x1080" DefaultSize="512"/' "$records" >wider.xml
"$oxltool" export -o pairs-a.oxl "$records" wide.xml
"$oxltool" export -o pairs-b.oxl "$records" wider.xml
[ "$(status "$oxltool" diff pairs-a.oxl pairs-b.oxl)" = 3 ] || fail "same key: status"
[ "$(cat out)" = "Record Coupler 0x4321 rev 0x7: SM sync manager 1: m_iDefaultSize 256 -> 512" ] || fail "same key: $(cat out)"

# A record with a word more than its layout names shows the word and the length.
"$oxltool" export -o t.oxl "$tiny"
python3 - <<'PY'
import struct
data = open("t.oxl", "rb").read()
kind, length = struct.unpack("<ii", data[:8])
open("extra.oxl", "wb").write(struct.pack("<ii", kind, length + 4) + data[8:length] + struct.pack("<I", 0x12345678) + data[length:])
PY
[ "$(status "$oxltool" diff t.oxl extra.oxl)" = 3 ] || fail "extra word: status"
[ "$(cat out)" = "Tiny IO 0x1234 rev 0x10000: General: length 52 -> 56
Tiny IO 0x1234 rev 0x10000: General: further word 0 absent -> 0x12345678" ] || fail "extra word: $(cat out)"

# A cut-off OXL side fails with the reason, whatever the other side.
size=$(stat -c %s t.oxl)
head -c $((size - 3)) t.oxl >cut.oxl
[ "$(status "$oxltool" diff cut.oxl "$tiny")" = 1 ] && [ ! -s out ] || fail "cut-off side: status"
[ "$(cat err)" = "oxltool: cut.oxl: cut off after $((size - 3)) bytes" ] || fail "cut-off side: $(cat err)"

# -q: one line when the sides differ, nothing when they are equal, the status as without it.
[ "$(status "$oxltool" diff -q "$tiny" renamed.xml)" = 3 ] && [ "$(cat out)" = "$tiny and renamed.xml differ" ] ||
  fail "diff -q of different sides: $(cat out)"
[ "$(status "$oxltool" diff --quiet "$tiny" t.oxl)" = 0 ] && [ ! -s out ] || fail "diff -q of equal sides: $(cat out)"

# A real file edited in one place: the device is named by its ESI name, and an OXL side without DeviceMoreInfo
# records is named from the ESI side.
samples=${3:-}
real="$samples/Beckhoff EL1xxx.xml"
if [ -f "$real" ]; then
  python3 - "$real" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
at = data.index(b'Enable="1">Inputs</Sm>', data.index(b"<Type ProductCode=\"#x03f03052\""))
open("edited.xml", "wb").write(data[:at] + b'Enable="0"' + data[at + 10:])
PY
  [ "$(status "$oxltool" diff "$real" edited.xml)" = 3 ] || fail "edited real file: status"
  grep -qx 'EL1008 .* 0x3f03052 rev 0x[0-9a-f]*: SM sync manager [0-9]: Enable 1 -> 0' out ||
    fail "edited real file: $(cat out)"
  [ "$(wc -l <out)" = 1 ] || fail "edited real file: $(cat out)"
fi
echo ok
