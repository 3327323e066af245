#!/usr/bin/env bash
# oxltool list and show over tests/data/cli/tiny.xml and its export, against values worked out by hand from the file:
#  Tiny IO: PdoAssign and PdoConfig, SMs MBoxOut MBoxIn Outputs Inputs, RxPdo 0x1600 (2 entries) on SM 2, TxPdo 0x1a00
#    (1 entry) on SM 3. CoE list: its own command, the clears of 0x1c12 and 0x1c13, 0x1600 clear + 2 entries + count,
#    0x1a00 clear + 1 entry + count = 10; module list: 0x1c12:01, 0x1c12:00, 0x1c13:01, 0x1c13:00 = 4; 14 in all.
#    No profile: type 0, axes 0.
#  Tiny Drive: profile 402 without slots: type 1, 1 axis; EoE IP: the eoeinit command only.
#  Tiny Coupler: profile 5001: type 3, axes 0; two slots, no default module, no mailbox: no commands.
#  The catalogue: one group of two modules.
set -euo pipefail
oxltool=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
file=$data/cli/tiny.xml

expected="$file: vendor 0x9a, devices 3, catalogue modules 2
  Tiny IO: product code 0x1234, revision 0x10000, type 0 (IOBlock), axes 0, sync managers 4, FMMUs 2, PDOs 2, startup commands 14, slots 0
  Tiny Drive: product code 0x5678, revision 0x2, type 1 (SingleDriver), axes 1, sync managers 2, FMMUs 0, PDOs 0, startup commands 1, slots 0
  Tiny Coupler: product code 0x9abc, revision 0x3, type 3 (PnpIOBlock), axes 0, sync managers 0, FMMUs 0, PDOs 0, startup commands 0, slots 2"
[ "$("$oxltool" list "$file")" = "$expected" ] || fail "list: $("$oxltool" list "$file")"

json=$("$oxltool" list --json "$file")
for line in "\"file\": \"$file\"," '"vendor": 154,' '"catalogueModules": 2,' '"name": "Tiny IO",' \
  '"productCode": 4660,' '"revision": 65536,' '"deviceType": 0,' '"deviceTypeName": "IOBlock",' \
  '"startupCommands": 14,' '"deviceTypeName": "PnpIOBlock",' '"slots": 2'; do
  grep -qF -- "$line" <<<"$json" || fail "list --json lacks $line"
done
[ "$(grep -c '"name": ' <<<"$json")" = 3 ] || fail "list --json: three devices"

# show: the model under its field names; the values below follow from the file and the derivation.
json=$("$oxltool" show --json "$file")
for line in '"Vendor_Id": 154,' '"Product_Code": 4660,' '"Name": "Tiny IO",' '"Name": "Outputs",' \
  '"Size": 3.0' '"Offs": 1.0' '"Length": 3.0' '"Length": 0.1' '"Length": 128.0' '"Transition": "PS",' \
  '"Transition": "IP_PS",' '"Data": 1880162832,' '"strData": "0x70110210",' '"comment": " Digital modules ",' \
  '"m_SlotGroup": -1,' '"m_iDriveAxies": 1,'; do
  grep -qF -- "$line" <<<"$json" || fail "show --json lacks $line"
done
# The same devices back from an exported OXL file: named by their product codes, with what the records carry (the
# CoE record holds the device and module commands, 14; EoE commands are not imported; every catalogue module comes
# back once, each in a group of its own).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$oxltool" export -o "$work/t.oxl" "$file"
expected="$work/t.oxl: vendor 0x9a, devices 3, catalogue modules 2
  0x1234: product code 0x1234, revision 0x10000, type 0 (IOBlock), axes 0, sync managers 4, FMMUs 2, PDOs 2, startup commands 14, slots 0
  0x5678: product code 0x5678, revision 0x2, type 1 (SingleDriver), axes 1, sync managers 2, FMMUs 0, PDOs 0, startup commands 0, slots 0
  0x9abc: product code 0x9abc, revision 0x3, type 3 (PnpIOBlock), axes 0, sync managers 0, FMMUs 0, PDOs 0, startup commands 0, slots 2"
[ "$("$oxltool" list "$work/t.oxl")" = "$expected" ] || fail "list of the OXL file: $("$oxltool" list "$work/t.oxl")"

# Several inputs, the ESI files loading at once with an OXL file among them, are listed in the order given.
order=$("$oxltool" list "$data/esi/pdos.xml" "$work/t.oxl" "$file" "$data/esi/slots.xml" | grep -v '^ ' | cut -d: -f1)
[ "$order" = "$(printf '%s\n' "$data/esi/pdos.xml" "$work/t.oxl" "$file" "$data/esi/slots.xml")" ] ||
  fail "order of several inputs: $order"

# Control characters in a name are shown as escapes, never sent to the terminal; JSON keeps its own escapes.
controls=$data/cli/control_chars.xml
"$oxltool" list "$controls" | grep -qxF '  Tiny IO\x1b[2J\x0dforged line\x07\u009b1m: product code 0x1234, revision 0x10000, type 0 (IOBlock), axes 0, sync managers 4, FMMUs 2, PDOs 2, startup commands 14, slots 0' ||
  fail "list does not escape the control characters of a name: $("$oxltool" list "$controls" | cat -v)"
[ "$("$oxltool" list "$controls" | LC_ALL=C tr -d '\040-\176\n' | wc -c)" = 0 ] || fail "list prints a control character"
"$oxltool" list --json "$controls" | grep -qF '"name": "Tiny IO\u001b[2J\rforged line\u0007' || fail "list --json escapes"
SOURCE_DATE_EPOCH=1700000000 "$oxltool" export -o "$work/controls.oxl" "$controls"
for command in records diff; do
  # shellcheck disable=SC2046
  output=$("$oxltool" $command "$work/controls.oxl" $([ $command = diff ] && echo "$file") || true)
  grep -qF 'Tiny IO\x1b[2J' <<<"$output" || fail "$command does not show the name escaped"
  [ "$(LC_ALL=C tr -d '\040-\176\n' <<<"$output" | wc -c)" = 0 ] || fail "$command prints a control character"
done
message=$("$oxltool" list "$(printf 'missing\033[2J.xml')" 2>&1 >/dev/null || true)
grep -qF 'oxltool: missing\x1b[2J.xml: cannot be read' <<<"$message" ||
  fail "an error message prints the control character of a file name: $(cat -v <<<"$message")"
echo ok
