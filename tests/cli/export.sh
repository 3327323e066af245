#!/usr/bin/env bash
# oxltool export: reproducible bytes under SOURCE_DATE_EPOCH, replace versus --append, the dump beside the file and
# through `dump`, a file name in Chinese.
set -euo pipefail
oxltool=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
end_records() { grep -c '^ItemHead-dec: 0,Len: 12 ' "$1" || true; }

export SOURCE_DATE_EPOCH=1700000000
"$oxltool" export -o "$work/a.oxl" "$data/cli/tiny.xml"
"$oxltool" export -o "$work/b.oxl" "$data/cli/tiny.xml"
cmp "$work/a.oxl" "$work/b.oxl" || fail "two exports under one SOURCE_DATE_EPOCH differ"
cmp "$work/a.oxl.txt" "$work/b.oxl.txt" || fail "their dumps differ"
[ "$(end_records "$work/a.oxl.txt")" = 1 ] || fail "one export, one END record"
head -n 1 "$work/a.oxl.txt" | cmp - <(printf "OXL Version V1.0.28 \n") || fail "dump starts with the version line"
"$oxltool" dump "$work/a.oxl" | cmp - "$work/a.oxl.txt" || fail "dump prints what the export wrote beside the file"

# --output=FILE and -oFILE name the file as -o FILE does.
"$oxltool" export --output="$work/equals.oxl" "$data/cli/tiny.xml"
"$oxltool" export -o"$work/attached.oxl" "$data/cli/tiny.xml"
cmp "$work/equals.oxl" "$work/b.oxl" && cmp "$work/attached.oxl" "$work/b.oxl" || fail "--output= or -oFILE"

# SOURCE_DATE_EPOCH counts from 1970-01-01 00:00 UTC in any time zone: eight hours east of it (the offset of
# Asia/Shanghai, written as a POSIX zone so that no zone database is needed), the same bytes.
TZ=CST-8 "$oxltool" export -o "$work/east.oxl" "$data/cli/tiny.xml"
cmp "$work/east.oxl" "$work/b.oxl" || fail "SOURCE_DATE_EPOCH taken in the local time zone"

# The catalogue gives DeviceMoreInfo records, which carry the date: another moment, other bytes.
SOURCE_DATE_EPOCH=1800000000 "$oxltool" export -o "$work/c.oxl" "$data/cli/tiny.xml"
cmp -s "$work/a.oxl" "$work/c.oxl" && fail "the export date does not reach the file"
[ "$(stat -c %s "$work/a.oxl")" = "$(stat -c %s "$work/c.oxl")" ] || fail "the date changes sizes"

# Without --append the file is replaced; with it the second export follows the first, with its own END record.
"$oxltool" export -o "$work/a.oxl" "$data/cli/tiny.xml"
cmp "$work/a.oxl" "$work/b.oxl" || fail "a second export without --append does not replace the file"
"$oxltool" export --append -o "$work/a.oxl" "$data/cli/tiny.xml"
cat "$work/b.oxl" "$work/b.oxl" | cmp - "$work/a.oxl" || fail "--append does not add the export behind the first"
[ "$(end_records "$work/a.oxl.txt")" = 2 ] || fail "two exports, two END records in the dump"
[ "$("$oxltool" list "$work/a.oxl" | grep -c "^$work/a.oxl: ")" = 2 ] || fail "the import sees two exports"

# A full disk (here a file-size limit) leaves the last good export and its dump as they were, and no temporary file;
# a failed --append cuts the file back, so the next one still works.
cp "$work/b.oxl" "$work/good.oxl"
cp "$work/b.oxl.txt" "$work/good.oxl.txt"
for append in "" --append; do
  (ulimit -f 1 && "$oxltool" export $append -o "$work/good.oxl" "$data/cli/tiny.xml" "$data/cli/tiny.xml") 2>/dev/null &&
    fail "export $append beyond the file-size limit succeeded"
  cmp "$work/good.oxl" "$work/b.oxl" || fail "a failed export $append changed the OXL file"
  cmp "$work/good.oxl.txt" "$work/b.oxl.txt" || fail "a failed export $append changed the dump"
  [ -z "$(find "$work" -name '.*.tmp')" ] || fail "a failed export $append left a temporary file"
done
"$oxltool" export --append -o "$work/good.oxl" "$data/cli/tiny.xml"
cat "$work/b.oxl" "$work/b.oxl" | cmp - "$work/good.oxl" || fail "no append after a failed one"

# SIGINT or SIGTERM while the OXL file or its dump is being written (strace delivers it at the first or the second
# write): the old pair stays, no temporary file, and the program ends by the signal.
if strace -o /dev/null true 2>/dev/null; then
  for call in 1 2; do
    for append in "" --append; do
      # The subshell keeps the shell's "Terminated" note off the log.
      (strace -f -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGTERM:when=$call \
        "$oxltool" export $append -o "$work/good.oxl" "$data/cli/tiny.xml"; exit $?) 2>/dev/null && status=0 || status=$?
      [ "$status" = 143 ] || fail "export $append ended with $status, not by SIGTERM at write $call"
      cat "$work/b.oxl" "$work/b.oxl" | cmp - "$work/good.oxl" || fail "SIGTERM at write $call changed the OXL file"
      [ -z "$(find "$work" -name '.*.tmp')" ] || fail "SIGTERM at write $call left a temporary file"
    done
  done
  (strace -f -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGINT:when=1 \
    "$oxltool" export -o "$work/good.oxl" "$data/cli/tiny.xml"; exit $?) 2>/dev/null && fail "SIGINT did not end the export"
  cat "$work/b.oxl" "$work/b.oxl" | cmp - "$work/good.oxl" || fail "SIGINT changed the OXL file"
else
  echo "skipped the signal cases: strace cannot trace here" >&2
fi

# A name in Chinese: export, dump and import.
"$oxltool" export -o "$work/设备配置.oxl" "$data/cli/tiny.xml"
cmp "$work/设备配置.oxl" "$work/b.oxl" || fail "export to a Chinese file name"
"$oxltool" dump "$work/设备配置.oxl" | cmp - "$work/设备配置.oxl.txt" || fail "dump of a Chinese file name"
"$oxltool" list "$work/设备配置.oxl" | grep -q "^$work/设备配置.oxl: vendor 0x9a, devices 3," ||
  fail "import of a Chinese file name"

# An OXL file is an input like an ESI file; the extension is matched as the window matches a dropped file's, in
# small letters only.
cp "$data/cli/tiny.xml" "$work/TINY.XML"
"$oxltool" export -o "$work/d.oxl" "$work/TINY.XML" 2>"$work/err" && fail "an extension in capitals is read"
grep -q "TINY.XML: unsupported file type" "$work/err" || fail "an extension in capitals is not refused by name"
cp "$data/cli/tiny.xml" "$work/tiny.xmlx"
"$oxltool" export -o "$work/d.oxl" "$work/tiny.xmlx" "$work/b.oxl"
[ "$(end_records "$work/d.oxl.txt")" = 1 ] || fail "one export of two inputs"
[ "$(grep -c '^ItemHead-dec: 40000,' "$work/d.oxl.txt")" = 6 ] || fail "3 devices from the ESI and 3 from the OXL file"
echo ok
