// oxltool records: the records of OXL files decoded field by field.
#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "cli/inputexport.h"
#include "cli/jsonwriter.h"
#include "cli/recordtext.h"
#include "cli/report.h"

namespace {

const char recordsHelp[] = R"(Usage: oxltool records [--json] FILE...

Prints every record of each OXL file ("-" reads standard input), one line per record: its offset in bytes, kind
and type number, length, and its fields under the names of the record layouts, then its elements (sync managers,
PDO entries, startup commands, slots, slot instances...) numbered from 0, the complete-access words of a CoE
record and the text of a DeviceMoreInfo record. Exports are numbered and their devices counted from 1 (a device
starts at its General record). Numbers that name indexes, identities, addresses or data are hexadecimal.
An ESI file gives the records of the export of all its devices (its date and time as export sets them).

A file that cannot be read to a clean end (a malformed record head, a record cut off, an export without its END
record) gives the records before the fault, then the fault on standard error, and the status is 1.

Options:
  --json         the same as a JSON array with one object per file
  -h, --help     show this help
  -V, --version  print the program's name and version
)";

struct DecodedFile
{
    QString path;
    OxlRecordList list;
};

} // namespace

int runRecords(const QStringList &arguments)
{
    const QString command = QStringLiteral("records");
    CommandArguments parsed;
    const int status = parseOrExit(command, arguments, CommandArguments::Json, recordsHelp, &parsed);
    if (status >= 0)
        return status;
    QDateTime time;
    if (!exportTime(command, &time))
        return ExitUsage;
    QVector<DecodedFile> files;
    bool allRead = true;
    for (const QString &path : parsed.files) {
        QByteArray bytes;
        QVector<QByteArray> names;
        QString error;
        if (!readInputAsOxl(path, time, &bytes, &names, &error)) {
            reportFileError(path, error);
            allRead = false;
            continue;
        }
        files.append({path, OXL_decode_records(bytes)});
    }
    bool written = true;
    if (parsed.json) {
        written = writeJsonToStandardOutput([&](JsonWriter &json) {
            json.beginArray();
            for (const DecodedFile &file : files)
                writeRecordListJson(json, file.path.toUtf8(), file.list);
            json.endArray();
        });
    } else {
        for (const DecodedFile &file : files)
            written = writeToStandardOutput(file.path.toLocal8Bit() + ":\n" + recordListText(file.list)) && written;
    }
    for (const DecodedFile &file : files) {
        if (file.list.shape.status != OxlFileShape::Complete) {
            reportFileError(file.path, file.list.fault());
            allRead = false;
        }
    }
    const int writeStatus = finishStandardOutput(written);
    return allRead ? writeStatus : ExitFailure;
}
