/*
 * Picks the subcommand named by the first argument and holds the bodies of export, dump, list and
 * show. They share one course: parse the arguments, end at once if that gave a status, load the
 * inputs, produce the output, and turn the outcome into an exit status. Export stops at the first
 * stage that fails, so that nothing incomplete is saved, while list and show print what did load
 * and report the failure in their status. Results go to standard output and messages about the
 * inputs to standard error, which keeps the output fit for scripts.
 */
#include "cli/commands.h"

#include "cli/arguments.h"
#include "cli/check.h"
#include "cli/commandsupport.h"
#include "cli/devicelist.h"
#include "cli/inputexport.h"
#include "cli/inputfiles.h"
#include "cli/jsonwriter.h"
#include "cli/modeljson.h"
#include "cli/report.h"
#include "cli/standardinput.h"
#include "model/loadtexts.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlsave.h"
#include "platform/limits.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

const char programHelp[] = R"(Usage: oxltool COMMAND [OPTIONS] FILE...

Converts EtherCAT Slave Information files (ESI) into the OXL configuration files of the Ostrel motion
controllers, with the same core as the Ostrel Xml Parser window, and shows what it reads.

Commands:
  export -o OUT.oxl [--append] [-q] FILE...  write every device of the files into OUT.oxl and its dump OUT.oxl.txt
  dump FILE                                  print the text dump of an OXL file, or of an ESI file's export
  list [--json] FILE...                      list the files and their devices
  show FILE...                               print the whole device model as JSON
  records [--json] FILE...                   print every record of OXL files or ESI files' exports, field by field
  check [-q] FILE...                         warn about what the controller or the program cannot take
  diff [-q] [--with-time] [--json] A B       compare two configurations (ESI or OXL) device by device
export, list, show, check, records and diff take --device SELECTOR (repeatable) to keep only those devices.

A FILE whose extension contains "xml" (in small letters, as the window reads a dropped file) is read as an ESI
file and completed by the derivation steps; one whose extension contains "oxl" is imported as an OXL file and
gives one entry per export it holds
(an export cut off before its END record gives none, and the file fails: "cut off after N bytes"). "-" reads
standard input: an ESI file when it starts with "<", else an OXL file. A FOLDER stands for every ESI file below it,
in the byte order of their paths: files whose extension is "xml" in any letter case, without hidden files and
folders (a leading dot), OXL files or folders a symlink leads back into. A file of a folder that cannot be loaded
is named in a warning and left out; a file named on its own must load. records, dump and diff take an ESI file as
the export of all its devices, built in memory. A command given several files goes on past one that fails and
shows what the others give (export reports every failing input and writes nothing). Errors go to standard
error. Exit status: 0 success, 1 a file could not be read or written, 2 usage error, 3 check found warnings or
diff found differences; of several, the first of 2, 1, 3.

Device selectors (--device): 0x3f03052 a product code, 0x3f03052:0x100000 with its revision, EL1008 a whole name
of the device in any language or its type text (letter case aside), EL1008* or *C5-E* a pattern over the same
texts ("*" any characters, "?" one). An OXL file knows a device by its codes and its kept name only. A selector
that matches no device stops export (nothing is written, status 1) and is a warning for the other commands.

Options (every command takes -h and -V as well):
  --lang zh|en   the language of the controller's warnings (check, export) and of the device names in list,
                 check, the warnings of export and the labels of diff: zh their own Chinese texts, en English;
                 without it the locale decides (Chinese for a Chinese locale, else English). A name is the
                 file's name in that language, else its English one, else the kept (last) one; JSON, the OXL
                 bytes and the dump keep the kept name
  -V, --version  print the program's name and version
  -h, --help     show this help

Run "oxltool help COMMAND" or "oxltool COMMAND --help" for the details of a command.
)";

const char exportHelp[] = R"(Usage: oxltool export -o OUT.oxl [--append] [-q] [--device SELECTOR]... FILE...

Loads every FILE (a folder: the ESI files below it), then writes every device of every file, or with --device only
the devices a selector matches, in the order given, into OUT.oxl, closed by one END record, and the text dump of the whole of OUT.oxl into OUT.oxl.txt beside it. When any FILE cannot be loaded, or
the FILEs hold no device, nothing is written. OUT.oxl must be a regular file (or not exist yet, or a symlink to one)
in a folder that may be written, and no ESI FILE; an OXL FILE may be saved again under its name, but not appended
to. Before it writes, it prints on standard error the warnings "oxltool check" gives, and goes on, as the window's
export does.

A failed export, or one ended by SIGINT, SIGTERM or SIGHUP, leaves OUT.oxl and OUT.oxl.txt as they were: both are
written to temporary files beside them and renamed over them once complete. A signal that comes while they are
renamed waits for both, and the export then succeeds.

Options:
  -o, --output OUT.oxl  the OXL file to write; an existing one is replaced
  --append              add the export behind the content of an existing OUT.oxl instead, so that the file
                        holds one export (one END record) more; OUT.oxl must then be a complete OXL file (its
                        last export closed by an END record), and it is locked while the export is added
  -q, --quiet           print no warnings
  --device SELECTOR     only the devices it matches (see "oxltool --help"); one that matches none is an error
  -h, --help            show this help
  -V, --version         print the program's name and version

OUT.oxl cannot be "-" (standard output): an OXL file needs its dump beside it.

The export date and time in the DeviceMoreInfo records is the local date and time or, when the environment
variable SOURCE_DATE_EPOCH is set, that many seconds after 1970-01-01 00:00 UTC (taken as UTC), so that two
conversions of the same files give identical bytes.
)";

const char dumpHelp[] = R"(Usage: oxltool dump FILE

Prints the text dump of the OXL file FILE to standard output: the text an export writes into OUT.oxl.txt, the
version line and then, for every record of the file, a head line with its type, length and kind and a line of its
32-bit words in hexadecimal. An ESI file is dumped as the export of all its devices would be (its date and time as
export sets them). A file that cannot be read to a clean end (a malformed record head, or cut off before the END
record of its last export) is dumped as far as it goes, and the status is 1.

Options:
  -h, --help     show this help
  -V, --version  print the program's name and version
)";

// The delimiter "help" is needed because the text contains "(no devices)" directly followed by a
// quote, which would end a raw string without one.
const char listHelp[] = R"help(Usage: oxltool list [--json] [--device SELECTOR]... FILE...

Prints every loaded file with its vendor and the numbers of its devices and catalogue modules, and under it
every device with its product code, revision, device type, drive axes and the numbers of its sync managers,
FMMUs, PDOs (its own and those of the modules placed in its slots), startup commands (CoE, EoE and module
commands) and slots.

An EtherCAT module description (root element EtherCATModule: modules for the slots of other files' devices, no
device of its own) lists as one line: "FILE: EtherCAT module description: N modules (no devices)".

With --device only the devices a selector matches are listed, each under the file it came from.

Options:
  --json         the same as a JSON array of files, each with the array of its devices
  --device SEL   only the devices SEL matches (see "oxltool --help")
  -h, --help     show this help
  -V, --version  print the program's name and version
)help";

const char showHelp[] = R"(Usage: oxltool show [--json] [--device SELECTOR]... FILE...

Prints the whole device model of the files as one JSON array of file records, for scripts and diffs: every
record and field under the model's field names, in the model's order. Numbers are JSON numbers, flags true or
false, byte.bit quantities (PDO sizes, entry offsets, sync-manager lengths) numbers with one decimal (17 bits
are 2.1), name tokens their ESI text ("PS", "rw"; "" for none), texts UTF-8 strings.

Options:
  --json         JSON output (the only form there is, also without the option)
  --device SEL   only the devices SEL matches (see "oxltool --help"), and the files they come from
  -h, --help     show this help
  -V, --version  print the program's name and version
)";

// Must run before the save starts: the export help promises that a signal during the save leaves
// OUT.oxl and its dump as they were.
void undoSaveOnSignals()
{
    OXL_undo_save_on_signals();
    platform::failWritesPastFileSizeLimit();
}

bool saveExport(const CommandArguments &parsed, const QVector<struct_FilenameDevice> &files,
                const QVector<QPair<int, int>> &positions, const QDateTime &time)
{
    undoSaveOnSignals();
    // Having no device is a matter of the inputs, so that message lists their names, joined by
    // commas. Other failures name the path the save stopped at and its reason.
    const OxlSaveResult result =
        OXL_save_devices(parsed.output, parsed.append ? OxlSaveMode::Append : OxlSaveMode::Overwrite, files, positions,
                         time, parsed.files);
    if (result.status == OxlSaveResult::NoDevice)
        reportError(QStringLiteral("no device to export in %1").arg(parsed.files.join(QStringLiteral(", "))));
    else if (!result.ok())
        reportFileError(result.path, QStringLiteral("File write failure: %1").arg(result.reason));
    return result.ok();
}

// Dumps `path` into `out` as far as it can be read: a named OXL file read as it goes, any other input through its
// OXL bytes. False, with the reason reported, when the input cannot be read to a clean end (a read error, a
// malformed record head, a cut-off end).
bool dumpInput(FILE *out, const QString &path, const QDateTime &time)
{
    // Both branches below end in a shape, which tells whether the records were read to a clean
    // end; the check after them is shared.
    OxlFileShape shape;
    // Only a named OXL file that is no folder is opened directly. "-" is not a path to open, and a
    // folder called "a.oxl" has to be read through its contents, so both take the other branch.
    if (!isStandardInput(path) && inputKindOf(path) == InputKind::Oxl && !QFileInfo(path).isDir()) {
        FILE *stream = OXL_open_file(path, "rb");
        if (!stream) {
            // The reason is fetched straight after the failed open, before another call can
            // replace it.
            reportFileError(path, load_cannot_read_text(lastSystemError()));
            return false;
        }
        // The records are written while they are read, so a file that breaks off halfway has its
        // first part in `out` already.
        shape = OXL_dump_records(out, stream);
        std::fclose(stream);
    } else {
        QByteArray bytes;
        QVector<QByteArray> names;
        QString error;
        // Left without selectors, since dump has no --device option: the whole export is dumped.
        DeviceChoice every;
        // Here the complete OXL bytes are built in memory first, so an input that fails at this
        // stage prints nothing to `out`.
        if (!readInputAsOxl(path, time, &bytes, &names, &error, &every)) {
            reportFileError(path, error);
            return false;
        }
        shape = OXL_dump_records(out, bytes);
    }
    if (shape.ok())
        return true;
    // What was dumped so far stays written; a bad end only adds the message and the failing
    // result.
    reportFileError(path, shape.reason);
    return false;
}

} // namespace

int runOxlTool(const QStringList &arguments)
{
    // value(0) gives an empty text for an empty list instead of failing, and mid(1) an empty list,
    // so a call without arguments runs down to "no command given".
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("export"))
        return runExport(rest);
    if (command == QLatin1String("dump"))
        return runDump(rest);
    if (command == QLatin1String("list"))
        return runList(rest);
    if (command == QLatin1String("show"))
        return runShow(rest);
    if (command == QLatin1String("records"))
        return runRecords(rest);
    if (command == QLatin1String("check"))
        return runCheck(rest);
    if (command == QLatin1String("diff"))
        return runDiff(rest);
    if (command == QLatin1String("-V") || command == QLatin1String("--version"))
        return printVersion();
    // "help list" is run as "list --help", so each command keeps its help in one place. The
    // recursion ends: "help help" becomes "help --help", then "--help --help", which prints the
    // general help. "help" with two or more names does not match here and prints the general help
    // as well, and "help" with an unknown name ends in the unknown command error.
    if (command == QLatin1String("help") && rest.size() == 1)
        return runOxlTool({rest.first(), QStringLiteral("--help")});
    if (command == QLatin1String("-h") || command == QLatin1String("--help") || command == QLatin1String("help")) {
        printHelp(programHelp);
        return ExitSuccess;
    }
    // The order matters for the message only: an empty text, something that looks like an option,
    // then the rest. All three end with the usage status.
    if (command.isEmpty())
        reportUsageError(QString(), QStringLiteral("no command given"));
    else if (command.startsWith(QLatin1Char('-')))
        reportUsageError(QString(), QStringLiteral("unknown option %1").arg(command));
    else
        reportUsageError(QString(), QStringLiteral("unknown command %1").arg(command));
    return ExitUsage;
}

// Runs its checks from cheap to costly: the command line, the time, the loading, the selectors,
// and the save last. Each one returns before the output is touched, so a run that fails on the way
// leaves an existing OUT.oxl alone.
int runExport(const QStringList &arguments)
{
    const QString command = QStringLiteral("export");
    CommandArguments parsed;
    const int status = parseOrExit(command, arguments,
                                   CommandArguments::Output | CommandArguments::Append | CommandArguments::Quiet |
                                       CommandArguments::Device,
                                   exportHelp, &parsed);
    // parseOrExit gives -1 to go on; 0 or more means the run is over, for example after --help.
    if (status >= 0)
        return status;
    // Catches both a missing -o and an empty value such as "--output=".
    if (parsed.output.isEmpty()) {
        reportUsageError(command, QStringLiteral("no output file given (-o OUT.oxl)"));
        return ExitUsage;
    }
    if (isStandardInput(parsed.output)) {
        reportUsageError(command, QStringLiteral("cannot write to standard output (-o -): an OXL file needs its "
                                                 "dump beside it"));
        return ExitUsage;
    }
    // The time is fixed once, before loading, and passed down to the save. If it cannot be had,
    // the run ends as a usage error before a file is read.
    QDateTime time;
    if (!exportTime(command, &time))
        return ExitUsage;
    QVector<struct_FilenameDevice> files;
    // One input that fails ends the export, unlike list and show, which go on: an OXL file short
    // of some devices would look complete.
    if (!loadInputFiles(parsed.files, files, parsed.quiet))
        return ExitFailure;
    DeviceChoice choice(parsed.devices);
    // Gives (file index, device index) pairs into `files` and also marks in choice.matched, by the
    // selector's index, which selectors found a device. The pairs hold only as long as `files` is
    // not changed.
    const QVector<QPair<int, int>> positions = chooseDevices(files, &choice);
    // A selector that chose nothing is most likely mistyped: an export without that device would look complete.
    bool allChosen = true;
    // Goes through all selectors before giving up, so two mistyped ones are both named in one run.
    for (int s = 0; s < choice.selectors.size(); ++s) {
        if (!choice.matched.at(s)) {
            reportError(unmatchedSelectorText(choice.selectors.at(s)));
            allChosen = false;
        }
    }
    if (!allChosen)
        return ExitFailure;
    // As the window does: the controller's warnings first, then the export all the same.
    if (!parsed.quiet) {
        // Both lists go to standard error, and their counts are not used: warnings do not change
        // the status of an export. This differs from check, where they give status 3.
        printModuleReferenceWarnings(stderr, files);
        printExportWarnings(stderr, files, positions);
    }
    return saveExport(parsed, files, positions, time) ? ExitSuccess : ExitFailure;
}

int runDump(const QStringList &arguments)
{
    const QString command = QStringLiteral("dump");
    CommandArguments parsed;
    // With an accepted set of 0 only help, version and "--" pass as options; "--json" is an
    // unknown option here.
    const int status = parseOrExit(command, arguments, 0, dumpHelp, &parsed);
    if (status >= 0)
        return status;
    // Only a second file is refused here. first() below needs at least one and counts on
    // parseOrExit for it.
    if (parsed.files.size() > 1) {
        reportUsageError(command, QStringLiteral("one file at a time"));
        return ExitUsage;
    }
    QDateTime time;
    if (!exportTime(command, &time))
        return ExitUsage;
    // Cleared so that an error left over from earlier work is not given as the reason of a failure
    // that comes later.
    errno = 0;
    const bool dumped = dumpInput(stdout, parsed.files.first(), time);
    // Called even when the dump failed, so that a failed write of the part already printed is
    // reported too. The result of the dump says nothing about that write, hence the plain `true`.
    const int written = finishStandardOutput(true);
    // A failed dump decides the status; the status of the write counts only when the dump
    // succeeded.
    return dumped ? written : ExitFailure;
}

int runList(const QStringList &arguments)
{
    CommandArguments parsed;
    const int status = parseOrExit(QStringLiteral("list"), arguments, CommandArguments::Json | CommandArguments::Device,
                                   listHelp, &parsed);
    if (status >= 0)
        return status;
    QVector<struct_FilenameDevice> files;
    // Files that fail only clear this flag. The list is still printed for the others, and the flag
    // turns the status into a failure at the end.
    const bool loaded = loadChosenFiles(parsed, files);
    // Sent to standard error so that --json output stays a single JSON document.
    printModuleReferenceWarnings(stderr, files);
    // The list is the same in both forms, built from the same files. The lambda holds references,
    // which is fine because it is used only within this call.
    const bool written = parsed.json
                             ? writeJsonToStandardOutput([&](JsonWriter &json) { writeDeviceListJson(json, files); })
                             : writeToStandardOutput(deviceListText(files));
    const int writeStatus = finishStandardOutput(written);
    // Load failure and write failure share the value 1, so choosing between the two is enough and
    // worseStatus is not needed.
    return loaded ? writeStatus : ExitFailure;
}

int runShow(const QStringList &arguments)
{
    const QString command = QStringLiteral("show");
    CommandArguments parsed;
    // --json is accepted but parsed.json is not read afterwards, since show has only the JSON
    // form. Scripts can pass the option to list and show alike.
    const int status =
        parseOrExit(command, arguments, CommandArguments::Json | CommandArguments::Device, showHelp, &parsed);
    if (status >= 0)
        return status;
    QVector<struct_FilenameDevice> files;
    // Selectors are applied while loading, so writeModelJson gets only the chosen devices and
    // needs no positions.
    const bool loaded = loadChosenFiles(parsed, files);
    // `written` covers this step alone; finishStandardOutput takes it in and adds what comes to
    // light at the end of the output.
    const bool written = writeJsonToStandardOutput([&](JsonWriter &json) { writeModelJson(json, files); });
    const int writeStatus = finishStandardOutput(written);
    return loaded ? writeStatus : ExitFailure;
}
