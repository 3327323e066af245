#!/usr/bin/env bash
# Every command over every kind of input, the option set every command shares, and diff's device names and pairing.
#  tiny.xml: three devices (Tiny IO, Tiny Drive, Tiny Coupler), vendor 0x9a; modules.xml: a module description of
#  three modules; records.xml: one coupler (product 0x4321, revision 7) with a DeviceMoreInfo name "Record Coupler";
#  nodevices.xml: an EtherCATInfo file of one catalogue module and no device (so no module description).
set -uo pipefail
oxltool=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=0
tiny=$data/cli/tiny.xml modules=$data/cli/modules.xml
"$oxltool" export -o t.oxl "$tiny" || fail "export of tiny.xml"
: >empty.oxl
echo hello >notes.txt
cat >nodevices.xml <<'XML'
<EtherCATInfo><Vendor><Id>#x9A</Id></Vendor><Descriptions><Devices/>
<Modules><Module><Type ModuleIdent="#x1">M</Type></Module></Modules></Descriptions></EtherCATInfo>
XML

# run COMMAND ARGS...: the exit status in $status; $line is the first line of standard output for a status of 0 or 3,
# of standard error otherwise.
run() {
  "$oxltool" "$@" >out 2>err
  status=$?
  case $status in 0 | 3) line=$(head -n 1 out) ;; *) line=$(head -n 1 err) ;; esac
}

# Rows: command, input, exit status, first line ($f stands for the input). export writes to x.oxl, diff compares the
# input with t.oxl.
table="list|$tiny|0|\$f: vendor 0x9a, devices 3, catalogue modules 2
list|t.oxl|0|\$f: vendor 0x9a, devices 3, catalogue modules 2
list|$modules|0|\$f: EtherCAT module description: 3 modules (no devices)
list|nodevices.xml|0|\$f: vendor 0x9a, devices 0, catalogue modules 1
list|notes.txt|1|oxltool: \$f: unsupported file type (the extension must contain \"xml\" for an ESI file or \"oxl\" for an OXL file)
list|none.xml|1|oxltool: \$f: cannot be read: No such file or directory
show|$tiny|0|[
show|t.oxl|0|[
show|$modules|0|[
show|notes.txt|1|oxltool: \$f: unsupported file type (the extension must contain \"xml\" for an ESI file or \"oxl\" for an OXL file)
show|none.xml|1|oxltool: \$f: cannot be read: No such file or directory
dump|$tiny|0|OXL Version V1.0.28 
dump|t.oxl|0|OXL Version V1.0.28 
dump|$modules|0|OXL Version V1.0.28 
dump|notes.txt|1|oxltool: \$f: not an OXL or ESI file: starts with \"hello\\n\"
dump|none.xml|1|oxltool: \$f: cannot be read: No such file or directory
records|$tiny|0|\$f:
records|t.oxl|0|\$f:
records|$modules|0|\$f:
records|notes.txt|1|oxltool: \$f: not an OXL or ESI file: starts with \"hello\\n\"
records|none.xml|1|oxltool: \$f: cannot be read: No such file or directory
check|$tiny|0|
check|t.oxl|0|
check|$modules|0|
check|notes.txt|1|oxltool: \$f: unsupported file type (the extension must contain \"xml\" for an ESI file or \"oxl\" for an OXL file)
check|none.xml|1|oxltool: \$f: cannot be read: No such file or directory
export|$tiny|0|
export|t.oxl|0|
export|notes.txt|1|oxltool: \$f: unsupported file type (the extension must contain \"xml\" for an ESI file or \"oxl\" for an OXL file)
export|none.xml|1|oxltool: \$f: cannot be read: No such file or directory
list|empty.oxl|1|oxltool: \$f: holds no export
show|empty.oxl|1|oxltool: \$f: holds no export
dump|empty.oxl|1|oxltool: \$f: holds no export
records|empty.oxl|1|oxltool: \$f: holds no export
check|empty.oxl|1|oxltool: \$f: holds no export
export|empty.oxl|1|oxltool: \$f: holds no export
export|$modules|1|oxltool: no device to export in $modules
diff|$tiny|0|
diff|t.oxl|0|
diff|empty.oxl|3|only in B: Tiny IO 0x1234 rev 0x10000
diff|$modules|3|only in B: Tiny IO 0x1234 rev 0x10000
diff|notes.txt|1|oxltool: \$f: not an OXL or ESI file: starts with \"hello\\n\"
diff|none.xml|1|oxltool: \$f: cannot be read: No such file or directory"

while IFS='|' read -r command f expected_status expected_line; do
  case $command in
    export) run export -o x.oxl "$f" ;;
    diff) run diff "$f" t.oxl ;;
    *) run "$command" "$f" ;;
  esac
  expected_line=${expected_line//\$f/$f}
  [ "$status" = "$expected_status" ] || fail "$command $f: status $status, expected $expected_status"
  [ "$line" = "$expected_line" ] || fail "$command $f: first line '$line', expected '$expected_line'"
  rm -f x.oxl x.oxl.txt
done <<<"$table"

# records and dump of an ESI file show its export, built in memory with the export's own date.
"$oxltool" records t.oxl | tail -n +2 >from-oxl
"$oxltool" records "$tiny" | tail -n +2 >from-esi
cmp -s from-oxl from-esi || fail "records of an ESI file differ from those of its export"
[ "$("$oxltool" dump "$tiny")" = "$(cat t.oxl.txt)" ] || fail "dump of an ESI file differs from its export's dump"

# The option set: -h/--help and -V/--version on every command; -q where a command prints warnings or differences; an
# unknown option or word is named, with the usage hint.
version=$("$oxltool" --version)
for command in export dump list show records check diff; do
  for option in -h --help; do
    run "$command" "$option"
    [ "$status" = 0 ] && grep -q "^Usage: oxltool $command" out || fail "$command $option"
  done
  for option in -V --version; do
    run "$command" "$option"
    [ "$status" = 0 ] && [ "$line" = "$version" ] || fail "$command $option: $line"
  done
  run "$command" --bogus "$tiny"
  [ "$status" = 2 ] && [ "$line" = "oxltool $command: unknown option --bogus" ] &&
    [ "$(tail -n 1 err)" = "Try 'oxltool $command --help'." ] || fail "$command --bogus: $(cat err)"
done
run export -q --quiet -o x.oxl "$data/cli/limits.xml"
[ "$status" = 0 ] && [ ! -s err ] || fail "export -q --quiet: $(cat err)"
run check -q --quiet "$data/cli/limits.xml"
[ "$status" = 3 ] && [ ! -s out ] && [ ! -s err ] || fail "check -q --quiet: $(cat out err)"
run diff -q --quiet "$data/cli/limits.xml" t.oxl
[ "$status" = 3 ] && [ "$(cat out)" = "$data/cli/limits.xml and t.oxl differ" ] || fail "diff -q --quiet: $(cat out err)"
run --bogus
[ "$status" = 2 ] && [ "$line" = "oxltool: unknown option --bogus" ] && [ "$(tail -n 1 err)" = "Try 'oxltool --help'." ] ||
  fail "oxltool --bogus: $(cat err)"
run bogus
[ "$status" = 2 ] && [ "$line" = "oxltool: unknown command bogus" ] || fail "oxltool bogus: $(cat err)"
run show "$tiny"
[ "$status" = 0 ] && [ "$(cat out)" = "$("$oxltool" show --json "$tiny")" ] || fail "show without --json"
run export -o - "$tiny"
[ "$status" = 2 ] && [ "$line" = "oxltool export: cannot write to standard output (-o -): an OXL file needs its dump beside it" ] &&
  [ ! -e ./- ] || fail "export -o -: $line"

# Several files: each command goes on past one that fails and exits with the worst status (check: the warnings of
# the good file, then 1).
run check "$data/cli/limits.xml" none.xml
[ "$status" = 1 ] && [ "$(wc -l <out)" = 2 ] && grep -q "none.xml: cannot be read" err || fail "check past a failure"
run records none.xml t.oxl
[ "$status" = 1 ] && [ "$line" = "oxltool: none.xml: cannot be read: No such file or directory" ] &&
  [ "$(head -n 1 out)" = "t.oxl:" ] || fail "records past a failure"

# check: exactly one warning is a finding as well.
sed '0,/<Sm>Inputs<\/Sm>/{//d}' "$data/cli/limits.xml" >one.xml
run check one.xml
[ "$status" = 3 ] && [ "$(wc -l <out)" = 1 ] || fail "check with one warning: status $status: $(cat out)"

# records of an appended file counts the devices of each export from 1.
"$oxltool" export -o two.oxl "$data/cli/records.xml"
"$oxltool" export --append -o two.oxl "$tiny"
[ "$("$oxltool" records two.oxl | grep -E '^(export|  device)')" = "export 1
  device 1
export 2
  device 1
  device 2
  device 3" ] || fail "records of an appended file: $("$oxltool" records two.oxl | grep -E '^(export|  device)')"
echo ok
