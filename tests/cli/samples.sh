#!/usr/bin/env bash
# oxltool export converts every real vendor ESI file of the samples folder (skipped when the folder is absent): a file
# with a Vendor element gives one complete export with one General record per device that INDEX.tsv counts and a
# dump that ends at its END record; a file without one (a dictionary) is refused as no EtherCAT description, and one
# without devices (a module description) as nothing to export.
set -euo pipefail
oxltool=$1 samples=$3
if [ ! -f "$samples/INDEX.tsv" ]; then
  echo "skipped: no samples folder with INDEX.tsv at $samples"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SOURCE_DATE_EPOCH=1700000000
count=0
while IFS=$'\t' read -r file _bytes _root has_vendor devices _rest; do
  out="$work/$count.oxl"
  count=$((count + 1))
  if [ "$has_vendor" != yes ]; then
    if "$oxltool" export -o "$out" "$samples/$file" 2>"$work/err"; then fail "$file: exported without a Vendor"; fi
    grep -q "not an EtherCAT description" "$work/err" || fail "$file: $(cat "$work/err")"
    continue
  fi
  if [ "$devices" = 0 ]; then
    if "$oxltool" export -o "$out" "$samples/$file" 2>"$work/err"; then fail "$file: exported without a device"; fi
    grep -q "no device to export in" "$work/err" || fail "$file: $(cat "$work/err")"
    [ ! -e "$out" ] || fail "$file: wrote $out without a device"
    continue
  fi
  "$oxltool" export -o "$out" "$samples/$file" || fail "export of $file"
  generals=$(grep -c '^ItemHead-dec: 40000,' "$out.txt" || true)
  [ "$generals" = "$devices" ] || fail "$file: $generals General records for $devices devices"
  tail -n 2 "$out.txt" | head -n 1 | grep -q '^ItemHead-dec: 0,Len: 12 ' || fail "$file: the dump does not end with END"
done < <(tail -n +2 "$samples/INDEX.tsv")
[ "$count" -gt 0 ] || fail "no ESI file listed in $samples/INDEX.tsv"
echo "ok: $count files"
