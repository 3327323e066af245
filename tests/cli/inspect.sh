#!/usr/bin/env bash
# oxltool's records, check and diff commands, --version, help and "-" for standard input, over small fixtures:
#  records.xml: one coupler (vendor 0x9a, product 0x4321, revision 7) with MBoxIn DefaultSize 128 and a first CoE
#    command 0x8000:02 with data 0x0005; limits.xml: "Wide IO" with five sync managers and a TxPdo 0x1a00 on Sm 7.
set -euo pipefail
oxltool=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status() { set +e; "$@" >out 2>err; echo $?; set -e; }

[ "$("$oxltool" --version)" = "oxltool (Ostrel Xml Parser) V1.0.28" ] || fail "--version"
[ "$("$oxltool" -V)" = "oxltool (Ostrel Xml Parser) V1.0.28" ] || fail "-V"
[ "$("$oxltool" help diff)" = "$("$oxltool" diff --help)" ] || fail "help diff"

# check: one line per warning (the sync-manager limit of the controller, then the PDO on a sync manager the device
# lacks), exit 3; exit 0 and nothing printed without warnings. The warnings are in the language --lang names (zh:
# Chinese, en: English), else in the locale's: English under LC_ALL=C.
limits=$data/cli/limits.xml
[ "$(status "$oxltool" --lang zh check "$limits")" = 3 ] || fail "check of limits.xml: status"
note="$limits: device 1: Wide IO: PDO 0x1a00 names sync manager 7, which the device does not have (it has 5): its size adds to no sync-manager length"
expected="$limits: device 1: 存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 Wide IO
$note"
[ "$(cat out)" = "$expected" ] || fail "check output: $(cat out)"
english="$limits: device 1: A device has more than 4 sync managers, which the controller does not support. Proceed with care: Wide IO
$note"
[ "$(LC_ALL=C "$oxltool" check "$limits")" = "$english" ] || fail "check under LC_ALL=C: $(LC_ALL=C "$oxltool" check "$limits")"
[ "$(LC_ALL=zh_CN.UTF-8 "$oxltool" check --lang=en "$limits")" = "$english" ] || fail "check --lang=en"
[ "$(LC_ALL=zh_CN.UTF-8 "$oxltool" check "$limits")" = "$expected" ] || fail "check under LC_ALL=zh_CN.UTF-8"
[ "$(status "$oxltool" --lang fr check "$limits")" = 2 ] && grep -qF -- '--lang takes zh' err || fail "--lang fr: $(cat err)"
[ "$(status "$oxltool" check -q "$limits")" = 3 ] && [ ! -s out ] || fail "check -q: silent, status 3"
[ "$(status "$oxltool" check "$data/cli/records.xml")" = 0 ] && [ ! -s out ] || fail "check of records.xml: $(cat out)"
[ "$(status "$oxltool" check missing.xml)" = 1 ] || fail "check of a missing file: status 1"

# export prints the same warnings on standard error and writes all the same; -q silences them.
[ "$(status "$oxltool" --lang zh export -o w.oxl "$limits")" = 0 ] && [ -s w.oxl ] || fail "export with warnings"
[ "$(sed 's/^oxltool: //' err)" = "$expected" ] || [ "$(cat err)" = "$expected" ] || fail "export warnings: $(cat err)"
[ "$(status "$oxltool" export -q -o w.oxl "$limits")" = 0 ] && [ ! -s err ] || fail "export -q: $(cat err)"
# The language changes the warnings only: in English, the same bytes.
[ "$(SOURCE_DATE_EPOCH=0 status "$oxltool" --lang en export -o en.oxl "$limits")" = 0 ] || fail "export --lang en"
[ "$(sed 's/^oxltool: //' err)" = "$english" ] || [ "$(cat err)" = "$english" ] || fail "English warnings: $(cat err)"
SOURCE_DATE_EPOCH=0 "$oxltool" --lang zh export -q -o zh.oxl "$limits"
cmp -s en.oxl zh.oxl && cmp -s en.oxl.txt zh.oxl.txt || fail "the language changed the export's bytes"

# records: kinds and fields by name; "-" as a filter; a cut-off file gives the records before, then the fault.
SOURCE_DATE_EPOCH=0 "$oxltool" export -o a.oxl "$data/cli/records.xml"
"$oxltool" records a.oxl >out
grep -qF '@72 SM (40001), 76 bytes: m_iCount=4; sync manager 0: m_iStartAddress=0x1000' out || fail "records SM"
grep -qF '@552 DeviceMoreInfo (40016), 52 bytes: m_iDate=19700101, m_iTime=0,' out || fail "records DeviceMoreInfo"
grep -qF '@764 END (0), 12 bytes: m_iRev=0' out || fail "records END"
[ "$("$oxltool" records - <a.oxl | tail -n +2)" = "$(tail -n +2 out)" ] || fail "records -"
[ "$("$oxltool" dump - <a.oxl)" = "$("$oxltool" dump a.oxl)" ] || fail "dump -"
head -c 770 a.oxl >cut.oxl
[ "$(status "$oxltool" records cut.oxl)" = 1 ] || fail "records of a cut-off file: status"
[ "$(tail -n 2 out)" = "    @704 ModuleCoEInitCmd (40104), 60 bytes: m_iCount=3; command 0: DependOnSlot=1, DependOnSlotGroup=0, AdaptAutomatically=0, m_DataBytes=1, index=0x6060, m_u16AttrRev=0, Transition=0, SubIndex=0x0, bifCA=0, Data=0x8; command 1: DependOnSlot=1, DependOnSlotGroup=0, AdaptAutomatically=0, m_DataBytes=2, index=0x1c12, m_u16AttrRev=0, Transition=0, SubIndex=0x1, bifCA=0, Data=0x1600; command 2: DependOnSlot=1, DependOnSlotGroup=0, AdaptAutomatically=0, m_DataBytes=2, index=0x1c13, m_u16AttrRev=0, Transition=0, SubIndex=0x1, bifCA=0, Data=0x1a00
fault: cut off after 770 bytes" ] || fail "records of a cut-off file: $(tail -n 2 out)"
[ "$(cat err)" = "oxltool: cut.oxl: cut off after 770 bytes" ] || fail "records fault: $(cat err)"
# A malformed head behind a good export, bytes behind it: the fault is placed where the head starts.
{ cat a.oxl "$data/cli/badhead.oxl"; printf '%016d' 0; } >badhead.oxl
[ "$(status "$oxltool" records --json badhead.oxl)" = 1 ] || fail "records --json of a bad head: status"
grep -qF "\"faultOffset\": $(stat -c %s a.oxl)" out || fail "records --json of a bad head: $(tail -n 4 out)"

# diff: identical files, an ESI file against its own export (the export time ignored, then not).
[ "$(status "$oxltool" diff a.oxl a.oxl)" = 0 ] && [ ! -s out ] || fail "diff of identical files"
[ "$(status "$oxltool" diff "$data/cli/records.xml" a.oxl)" = 0 ] && [ ! -s out ] || fail "diff ESI/export: $(cat out)"
[ "$(status "$oxltool" diff - a.oxl <"$data/cli/records.xml")" = 0 ] || fail "diff - (ESI on standard input)"
SOURCE_DATE_EPOCH=86400 "$oxltool" export -o later.oxl "$data/cli/records.xml"
[ "$(status "$oxltool" diff --with-time a.oxl later.oxl)" = 3 ] || fail "diff --with-time: status"
[ "$(cat out)" = "Record Coupler 0x4321 rev 0x7: DeviceMoreInfo: m_iDate 19700101 -> 19700102" ] || fail "--with-time: $(cat out)"

# Two exports differing in one sync-manager size and one startup command: exactly those two lines.
sed -e 's/#x1080" DefaultSize="128"/#x1080" DefaultSize="256"/' -e 's/<Data>0500</<Data>0600</' \
  "$data/cli/records.xml" >b.xml
SOURCE_DATE_EPOCH=0 "$oxltool" export -o b.oxl b.xml
[ "$(status "$oxltool" diff a.oxl b.oxl)" = 3 ] || fail "diff of two exports: status"
expected="Record Coupler 0x4321 rev 0x7: SM sync manager 1: m_iDefaultSize 128 -> 256
Record Coupler 0x4321 rev 0x7: CoE command 0 (0x8000:2): Data 0x5 -> 0x6"
[ "$(cat out)" = "$expected" ] || fail "diff of two exports: $(cat out)"
# A sub-index of 12 is told in hexadecimal, as its index is.
for value in 0500 0600; do
  sed -e 's/<SubIndex>2</<SubIndex>12</' -e "s/<Data>0500</<Data>$value</" "$data/cli/records.xml" >"sub$value.xml"
done
[ "$(status "$oxltool" diff sub0500.xml sub0600.xml)" = 3 ] || fail "diff of sub-index 12: status"
[ "$(cat out)" = "Record Coupler 0x4321 rev 0x7: CoE command 0 (0x8000:c): Data 0x5 -> 0x6" ] ||
  fail "diff of sub-index 12: $(cat out)"
"$oxltool" diff --json a.oxl b.oxl >out || true
grep -qF '"place": "SM sync manager 1",' out && grep -qF '"field": "m_iDefaultSize",' out && grep -qF '"b": "256"' out \
  && grep -qF '"equal": false,' out || fail "diff --json: $(cat out)"

# Devices added and removed.
"$oxltool" export -o both.oxl "$data/cli/records.xml" "$limits"
[ "$(status "$oxltool" diff a.oxl both.oxl)" = 3 ] && [ "$(cat out)" = "only in B: 0x77 rev 0x1" ] || fail "added: $(cat out)"
[ "$(status "$oxltool" diff both.oxl a.oxl)" = 3 ] && [ "$(cat out)" = "only in A: 0x77 rev 0x1" ] || fail "removed: $(cat out)"
[ "$(status "$oxltool" diff a.oxl)" = 2 ] || fail "diff of one file: usage"
echo ok
