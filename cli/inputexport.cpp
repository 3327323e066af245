/*
 * Brings an input to OXL bytes, whatever its form. readInputAsOxl settles the kind, by name for a
 * file and by content for standard input, then either reads the bytes as they are or loads ESI
 * devices and exports them in memory. exportTime is called beforehand, as the export needs its
 * moment.
 */
#include "cli/inputexport.h"

#include "cli/inputfiles.h"
#include "cli/recordtext.h"
#include "cli/report.h"
#include "cli/standardinput.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlformat.h"

namespace {

bool exportEsi(const QString &path, const QDateTime &time, QByteArray *bytes, QVector<QByteArray> *deviceNames,
               QString *error)
{
    QVector<struct_FilenameDevice> files;
    *error = loadInputFile(path, files);
    if (!error->isEmpty())
        return false;
    if (!OXL_export_bytes(files, OXL_every_device(files), time, bytes)) {
        *error = QStringLiteral("cannot be exported: %1").arg(lastSystemError());
        return false;
    }
    // Files first, then their devices: the names must stand in the order of the exported devices
    // to be matched with them.
    for (const struct_FilenameDevice &file : files)
        for (const struct_EtherCatDevice &device : file.device)
            deviceNames->append(device.Name);
    return true;
}

// A file of no known name holds OXL records when its first word names a record type (END included).
bool startsAsOxl(const QByteArray &bytes)
{
    std::uint32_t type = 0;
    if (bytes.size() < 4)
        return false;
    // Reads the first four bytes only, which the size check above guarantees.
    OxlByteReader(reinterpret_cast<const unsigned char *>(bytes.constData()), 4)(type);
    const char *kind = OXL_record_kind_name(type);
    // A null and an empty kind name both mean an unknown type.
    return type == OXL_ITEM_END || (kind && *kind);
}

QString neitherText(const QByteArray &bytes)
{
    return QStringLiteral("not an OXL or ESI file: starts with %1").arg(QString::fromUtf8(quotedText(bytes.left(16))));
}

} // namespace

bool exportTime(const QString &command, QDateTime *time)
{
    const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
    // A variable set to an empty text counts as not set.
    if (epoch.isEmpty()) {
        *time = QDateTime::currentDateTime();
        return true;
    }
    bool ok = false;
    // The whole text must be a number: "86400" gives 2 January 1970, 00:00 UTC, while "86400s" is
    // refused.
    const qint64 seconds = epoch.toLongLong(&ok);
    if (!ok) {
        reportUsageError(
            command,
            QStringLiteral("SOURCE_DATE_EPOCH is not a number of seconds: %1").arg(QString::fromLatin1(epoch)));
        return false;
    }
    *time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return true;
}

bool readInputAsOxl(const QString &path, const QDateTime &time, QByteArray *bytes, QVector<QByteArray> *deviceNames,
                    QString *error)
{
    InputKind kind = inputKindOf(path);
    // These two cases need the bytes before the kind can be settled. A named file of unknown kind
    // stays Unsupported and is judged by its first word after the switch.
    if (isStandardInput(path) || kind == InputKind::Unsupported) {
        if (!readInputBytes(path, bytes, error))
            return false;
        kind = isStandardInput(path) ? inputKindOfContent(*bytes) : kind;
    }
    switch (kind) {
    case InputKind::Esi:
        return exportEsi(path, time, bytes, deviceNames, error);
    case InputKind::Oxl:
        // Standard input was already read above; a named file is read only now.
        return isStandardInput(path) || readInputBytes(path, bytes, error);
    case InputKind::Unsupported:
        break;
    }
    if (startsAsOxl(*bytes))
        return true;
    if (inputKindOfContent(*bytes) == InputKind::Esi) {
        // Loaded only for the error text; the list is dropped and the result is a failure either
        // way.
        QVector<struct_FilenameDevice> none;
        *error = loadInputFile(path, none); // the loader's own words for an ESI file of another name
    } else {
        *error = neitherText(*bytes);
    }
    return false;
}
