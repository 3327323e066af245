// oxltool records: the records of OXL files decoded field by field.
#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "cli/inputexport.h"
#include "cli/inputfiles.h"
#include "cli/jsonwriter.h"
#include "cli/recordtext.h"
#include "cli/report.h"
#include "model/loadtexts.h"
#include "platform/console.h"

#include <functional>
#include <new>

namespace {

const char recordsHelp[] = R"(Usage: oxltool records [--json] [--device SELECTOR]... FILE...

Prints every record of each OXL file ("-" reads standard input), one line per record: its offset in bytes, kind
and type number, length, and its fields under the names of the record layouts, then its elements (sync managers,
PDO entries, startup commands, slots, slot instances...) numbered from 0, the complete-access words of a CoE
record and the text of a DeviceMoreInfo record. Exports are numbered and their devices counted from 1 (a device
starts at its General record). Numbers that name indexes, identities, addresses or data are hexadecimal.
An ESI file gives the records of the export of all its devices (its date and time as export sets them).

A file that cannot be read to a clean end (a malformed record head, a record cut off, an export without its END
record) gives the records before the fault, then the fault on standard error, and the status is 1.

With --device only the records of the devices a selector matches are printed, with the offsets and numbers they
have in their file; a folder gives each of its ESI files in turn.

Options:
  --json         the same as a JSON array with one object per file
  --device SEL   only the devices SEL matches (see "oxltool --help")
  -h, --help     show this help
  -V, --version  print the program's name and version
)";

// A file that did not end cleanly, reported once the output is written.
struct FileFault
{
    QString path;
    QString reason;
};

// Which records of a file are shown: those of the chosen devices (--device), else every one.
using RecordFilter = std::function<bool(const OxlRecord &)>;

// Text goes out in blocks of about this size, so a large file's records are never all in memory at once.
constexpr int kTextBlock = 1 << 16;

// Writes the records of `bytes` as text; the file's shape.
OxlFileShape writeRecordsText(const QString &path, const QByteArray &bytes, const RecordFilter &shown, bool *written)
{
    QByteArray text = platform::consoleText(path) + ":\n";
    RecordTextStream stream;
    const OxlFileShape shape = OXL_decode_records(bytes, [&](const OxlRecord &record) {
        if (!shown(record))
            return;
        text += stream.next(record);
        if (text.size() >= kTextBlock) {
            *written = writeToStandardOutput(text) && *written;
            text.clear();
        }
    });
    *written = writeToStandardOutput(text + RecordTextStream::end(shape)) && *written;
    return shape;
}

OxlFileShape writeRecordsJson(JsonWriter &json, const QString &path, const QByteArray &bytes, const RecordFilter &shown)
{
    json.beginObject();
    json.key("file");
    json.value(path.toUtf8());
    json.key("records");
    json.beginArray();
    OxlFileShape shape;
    try {
        shape = OXL_decode_records(bytes, [&](const OxlRecord &record) {
            if (shown(record))
                writeRecordJson(json, record);
        });
    } catch (const std::bad_alloc &) {
        // The records before stay; the array and the object are closed, so the output stays JSON.
        json.endArray();
        json.endObject();
        throw;
    }
    json.endArray();
    writeRecordFaultJson(json, shape);
    json.endObject();
    return shape;
}

// Reads and decodes each file in turn, one at a time, with `write` printing its records as they are decoded; the
// faults are collected for after the output. False when a file could not be read.
bool forEachFile(const CommandArguments &parsed, const QDateTime &time, QVector<FileFault> &faults,
                 const std::function<OxlFileShape(const QString &, const QByteArray &, const RecordFilter &)> &write)
{
    bool allRead = true;
    const InputList inputs = listInputs(parsed.files);
    for (const InputListProblem &problem : inputs.problems)
        reportFileWarning(problem.path, problem.reason);
    DeviceChoice choice(parsed.devices);
    choice.keepOxlBytes = true; // the records keep the offsets and numbers of their file
    for (const ListedInput &input : inputs.inputs) {
        const QString &path = input.path;
        try {
            QByteArray bytes;
            QVector<QByteArray> names;
            QString error;
            if (!readListedInputAsOxl(input, time, &bytes, &names, &error, &choice)) {
                // A file of a folder that does not load is left out of the library, as every command leaves it.
                if (input.foundInFolder()) {
                    reportFileWarning(path, load_left_out_text(error));
                } else {
                    reportFileError(path, error);
                    allRead = false;
                }
                continue;
            }
            // A file none of whose devices was chosen has nothing to show.
            if (!choice.selectors.isEmpty() && (bytes.isEmpty() || (choice.oxlChosen && choice.oxlDevices.isEmpty())))
                continue;
            const QSet<QPair<int, int>> devices = choice.oxlDevices;
            const bool everyRecord = !choice.oxlChosen;
            const OxlFileShape shape = write(path, bytes, [&devices, everyRecord](const OxlRecord &record) {
                return everyRecord || devices.contains(qMakePair(record.exportNumber, record.deviceNumber));
            });
            if (!shape.ok())
                faults.append({path, shape.reason});
        } catch (const std::bad_alloc &) {
            faults.append({path, load_too_large_text()});
        }
    }
    warnUnmatchedSelectors(choice);
    return allRead;
}

} // namespace

int runRecords(const QStringList &arguments)
{
    const QString command = QStringLiteral("records");
    CommandArguments parsed;
    const int status =
        parseOrExit(command, arguments, CommandArguments::Json | CommandArguments::Device, recordsHelp, &parsed);
    if (status >= 0)
        return status;
    QDateTime time;
    if (!exportTime(command, &time))
        return ExitUsage;
    QVector<FileFault> faults;
    bool allRead = true;
    bool written = true;
    if (parsed.json) {
        written = writeJsonToStandardOutput([&](JsonWriter &json) {
            json.beginArray();
            allRead = forEachFile(parsed, time, faults,
                                  [&](const QString &path, const QByteArray &bytes, const RecordFilter &shown) {
                                      return writeRecordsJson(json, path, bytes, shown);
                                  });
            json.endArray();
        });
    } else {
        allRead = forEachFile(parsed, time, faults,
                              [&](const QString &path, const QByteArray &bytes, const RecordFilter &shown) {
                                  return writeRecordsText(path, bytes, shown, &written);
                              });
    }
    for (const FileFault &fault : faults)
        reportFileError(fault.path, fault.reason);
    const int writeStatus = finishStandardOutput(written);
    return allRead && faults.isEmpty() ? writeStatus : ExitFailure;
}
