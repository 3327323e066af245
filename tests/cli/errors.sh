#!/usr/bin/env bash
# oxltool's failures: each names its file on standard error and ends with a non-zero status (1 for a file that cannot
# be read or written, 2 for a wrong command line); --help works on the program and every subcommand.
set -uo pipefail
oxltool=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# expect STATUS PATTERN COMMAND...: runs oxltool, checks its exit status and that standard error matches PATTERN.
expect() {
  local status=$1 pattern=$2
  shift 2
  "$oxltool" "$@" >"$work/out" 2>"$work/err"
  local actual=$?
  [ "$actual" = "$status" ] || fail "oxltool $*: status $actual, expected $status"
  grep -q -- "$pattern" "$work/err" || fail "oxltool $*: no '$pattern' in: $(cat "$work/err")"
}

expect 1 "^oxltool: $work/none.xml: cannot be read: " list "$work/none.xml"
expect 1 "^oxltool: $data/cli/malformed.xml: not well-formed XML at line 5, column [0-9]*: " \
  list "$data/cli/malformed.xml"
expect 1 "^oxltool: $data/cli/notethercat.xml: not an EtherCAT description" show --json "$data/cli/notethercat.xml"
expect 1 "^oxltool: $data/cli/tiny.txt: unsupported file type" list "$data/cli/tiny.txt"
expect 1 "^oxltool: $work/none.oxl: cannot be read: " dump "$work/none.oxl"
expect 1 "^oxltool: $data/cli/badhead.oxl: malformed OXL record head" list "$data/cli/badhead.oxl"
expect 1 "^oxltool: $data/cli/badhead.oxl: malformed OXL record head" dump "$data/cli/badhead.oxl"
grep -q '^Err para: Id value-dec: 40000,Len: 4' "$work/out" || fail "dump of a bad head lacks its Err para line"

# An OXL input that cannot be read to a clean end fails, naming the reason; `dump` prints what it can read.
# A folder is no OXL file, whatever its name: it stands for the ESI files below it, here none.
mkdir "$work/folder.oxl"
expect 0 "^oxltool: warning: $work/folder.oxl: no ESI file in the folder" list "$work/folder.oxl"
expect 1 "^oxltool: no device to export in $work/folder.oxl" export -o "$work/none.oxl" "$work/folder.oxl"
"$oxltool" export -o "$work/whole.oxl" "$data/cli/tiny.xml"
size=$(stat -c %s "$work/whole.oxl")
head -c $((size - 5)) "$work/whole.oxl" >"$work/cut.oxl"
expect 1 "^oxltool: $work/cut.oxl: cut off after $((size - 5)) bytes" list "$work/cut.oxl"
expect 1 "^oxltool: $work/cut.oxl: cut off after $((size - 5)) bytes" dump "$work/cut.oxl"
# Only the END record, cut inside its head, is missing from the dump.
[ "$(grep -c '^ItemHead-dec: ' "$work/out")" = $(($(grep -c '^ItemHead-dec: ' "$work/whole.oxl.txt") - 1)) ] ||
  fail "the dump of a cut-off file does not show its records"
cat "$work/whole.oxl" "$work/cut.oxl" >"$work/cut2.oxl"
expect 1 "^oxltool: $work/cut2.oxl: cut off after $((2 * size - 5)) bytes" list "$work/cut2.oxl"
grep -q "^$work/cut2.oxl: vendor 0x9a, devices 3," "$work/out" || fail "the complete export before the cut is not listed"

# Every failing file is reported, the good ones still listed, and the status tells of the failure.
expect 1 "notethercat.xml: not an EtherCAT" list "$data/cli/tiny.xml" "$data/cli/notethercat.xml" "$work/none.xml"
grep -q "none.xml: cannot be read" "$work/err" || fail "the second failure is not reported"
grep -q "^$data/cli/tiny.xml: " "$work/out" || fail "the good file is not listed"

# An export with a failing input writes nothing; one that cannot write says so.
expect 1 "notethercat.xml: not an EtherCAT" export -o "$work/x.oxl" "$data/cli/tiny.xml" "$data/cli/notethercat.xml"
[ ! -e "$work/x.oxl" ] || fail "an export with a failing input wrote its file"
expect 1 "^oxltool: $work/no/such/dir/x.oxl: File write failure: " \
  export -o "$work/no/such/dir/x.oxl" "$data/cli/tiny.xml"

# Outputs that are no regular file, or one of the inputs, are refused before anything is written.
expect 1 "^oxltool: /dev/full: File write failure: not a regular file" export -o /dev/full "$data/cli/tiny.xml"
mkfifo "$work/fifo.oxl"
expect 1 "^oxltool: $work/fifo.oxl: File write failure: not a regular file" export -o "$work/fifo.oxl" \
  "$data/cli/tiny.xml"
cp "$data/cli/tiny.xml" "$work/same.xml"
ln -s same.xml "$work/link.xml"
expect 1 "^oxltool: $work/same.xml: File write failure: the output is the input file $work/link.xml" \
  export -o "$work/same.xml" "$work/link.xml"
cmp "$work/same.xml" "$data/cli/tiny.xml" || fail "an export onto its input changed the input"
expect 1 "^oxltool: $work/same.xml: File write failure: not a complete OXL file (malformed OXL record head" \
  export --append -o "$work/same.xml" "$data/cli/tiny.xml"
cmp "$work/same.xml" "$data/cli/tiny.xml" || fail "an append onto an ESI file changed it"

# Wrong command lines.
expect 2 "^oxltool: no command given" 
expect 2 "^oxltool: unknown command frobnicate" frobnicate
expect 2 "^oxltool export: no output file given" export "$data/cli/tiny.xml"
expect 2 "^oxltool export: option -o needs a file name" export "$data/cli/tiny.xml" -o
expect 2 "^oxltool list: unknown option --append" list --append "$data/cli/tiny.xml"
expect 2 "^oxltool export: cannot write to standard output (-o -): an OXL file needs its dump" export -o - "$data/cli/tiny.xml"
expect 2 "^oxltool dump: no input file given" dump
expect 2 "^oxltool dump: one file at a time" dump a.oxl b.oxl
SOURCE_DATE_EPOCH=yesterday expect 2 "SOURCE_DATE_EPOCH is not a number" export -o "$work/y.oxl" "$data/cli/tiny.xml"

# An input that needs more memory than the process may take fails as too large; oxltool goes on to say so.
# (AddressSanitizer reserves far more address space than any such limit leaves, so its build skips this. grep reads
# all of ldd's output: with -q it could stop early, and ldd's broken pipe would fail the pipeline under pipefail.)
if ! ldd "$oxltool" | grep libasan >/dev/null; then
  pdo='<TxPdo Sm="3"><Index>#x1a00</Index><Entry><Index>#x6000</Index><BitLen>1</BitLen><Name>Input</Name></Entry></TxPdo>'
  {
    printf '<?xml version="1.0"?>\n<EtherCATInfo><Vendor><Id>2</Id></Vendor><Descriptions><Devices><Device>'
    printf '<Type ProductCode="#x1">Built</Type><Name>Built</Name>'
    for _ in $(seq 40000); do printf '%s' "$pdo"; done
    printf '</Device></Devices></Descriptions></EtherCATInfo>\n'
  } >"$work/many.xml"
  "$oxltool" export -q -o "$work/many.oxl" "$work/many.xml" || fail "export of 40000 PDOs fails"
  for _ in 1 2 3 4 5 6 7 8; do cat "$work/many.oxl"; done >"$work/many8.oxl"
  # The smallest address-space limit (in KiB) under which the tiny file loads, then 16 MiB more: far less than the
  # model of eight exports of 40000 PDOs (about 80 MiB).
  limit=40000
  until (ulimit -v $limit && "$oxltool" list "$data/cli/tiny.xml" >/dev/null 2>&1); do
    limit=$((limit + 5000))
    [ $limit -lt 1000000 ] || fail "oxltool does not run under any address-space limit"
  done
  limit=$((limit + 16384))
  for input in "$work/many.xml" "$work/many8.oxl"; do
    (ulimit -v $limit && "$oxltool" list "$input") >/dev/null 2>"$work/err"
    status=$?
    [ $status = 1 ] || fail "list of $input short of memory: status $status: $(cat "$work/err")"
    grep -q "^oxltool: $input: file too large to load" "$work/err" || fail "no 'too large' for $input: $(cat "$work/err")"
  done
  # diff says so as well instead of ending on the exhaustion.
  (ulimit -v $limit && "$oxltool" diff "$work/many8.oxl" "$work/many8.oxl") >/dev/null 2>"$work/err"
  status=$?
  [ $status = 1 ] && grep -q "too large to" "$work/err" || fail "diff short of memory: status $status: $(cat "$work/err")"

  # 1.5 GB on standard input, made as it is read: every command stops reading and says it is too large.
  for command in list show dump check records "export -o $work/in.oxl"; do
    # shellcheck disable=SC2086
    (ulimit -v $limit && head -c 1500000000 /dev/zero | "$oxltool" $command -) >/dev/null 2>"$work/err"
    status=$?
    [ $status = 1 ] && grep -q "^oxltool: -: file too large to load" "$work/err" ||
      fail "$command of 1.5 GB on standard input: status $status: $(cat "$work/err")"
  done

  # An append onto a 26 MB OXL file that does not fit beside the new export fails and leaves the pair as it was.
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do cat "$work/many.oxl"; done >"$work/big.oxl"
  cp "$work/big.oxl" "$work/kept.oxl"
  printf 'OXL Version old dump\n' >"$work/big.oxl.txt"
  (ulimit -v $limit && "$oxltool" export --append -q -o "$work/big.oxl" "$data/cli/tiny.xml") >/dev/null 2>"$work/err"
  status=$?
  [ $status = 1 ] && grep -q "^oxltool: $work/big.oxl: File write failure: not enough memory to export" "$work/err" ||
    fail "append short of memory: status $status: $(cat "$work/err")"
  cmp -s "$work/big.oxl" "$work/kept.oxl" && [ "$(cat "$work/big.oxl.txt")" = "OXL Version old dump" ] ||
    fail "an append short of memory changed the pair"
  [ -z "$(find "$work" -name '*.tmp')" ] || fail "an append short of memory left temporaries"

  # From the limit under which the file does not load up to the one under which it exports, every command either
  # succeeds or says what ran out; the steps are small enough that some export loads and then runs out.
  rm -f "$work/big.oxl.txt"
  saveRanOut=0
  for step in $(seq 0 60); do
    for command in check list show "export -q -o $work/step.oxl"; do
      # shellcheck disable=SC2086
      (ulimit -v $((limit + step * 6000)) && "$oxltool" $command "$work/many8.oxl") >/dev/null 2>"$work/err"
      status=$?
      [ $status -le 1 ] || fail "$command under $((limit + step * 6000)) KiB: status $status: $(cat "$work/err")"
      [ $status = 0 ] || grep -q "file too large to load\\|not enough memory to" "$work/err" ||
        fail "$command under $((limit + step * 6000)) KiB: $(cat "$work/err")"
      grep -q "File write failure: not enough memory to export" "$work/err" && saveRanOut=1
    done
    [ $status != 0 ] || break
  done
  [ $saveRanOut = 1 ] || fail "no export loaded its input and then ran out of memory"
  [ ! -e "$work/step.oxl.txt" ] || "$oxltool" dump "$work/step.oxl" | cmp - "$work/step.oxl.txt" ||
    fail "an export short of memory left a dump that is not its file's"
fi

for command in "" export dump list show; do
  # shellcheck disable=SC2086
  "$oxltool" $command --help >"$work/out" 2>"$work/err" || fail "oxltool $command --help fails"
  grep -q "^Usage: oxltool $command" "$work/out" || fail "oxltool $command --help prints no usage"
  [ ! -s "$work/err" ] || fail "oxltool $command --help writes to standard error"
done
echo ok
