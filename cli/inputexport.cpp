/*
 * Turns an input into OXL bytes held in memory, so that commands can work on records whatever the
 * input was. ESI files and folders are loaded as devices, narrowed to the chosen ones and
 * exported; OXL bytes are kept and narrowed by their records. The name decides the kind first, and
 * the content is consulted for standard input and for names that say nothing. One DeviceChoice
 * travels through all calls: its selectors steer the narrowing, and its `matched` flags gather
 * over several inputs until warnUnmatchedSelectors reads them.
 */
#include "cli/inputexport.h"

#include "cli/inputfiles.h"
#include "cli/recordtext.h"
#include "cli/report.h"
#include "cli/standardinput.h"
#include "derive/namelanguage.h"
#include "oxl/exporttime.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlselect.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// `shown` picks the name in the language of the default locale; otherwise the kept name is
// returned unchanged.
QByteArray nameOf(const struct_EtherCatDevice &device, bool shown)
{
    return shown ? name_for_language(device.vName, device.Name, QLocale().language()) : device.Name;
}

// The export of the chosen devices of `files`, and their names.
bool exportFiles(const QVector<struct_FilenameDevice> &files, const QDateTime &time, QByteArray *bytes,
                 QVector<QByteArray> *deviceNames, QString *error, DeviceChoice *choice)
{
    const QVector<QPair<int, int>> positions = chooseDevices(files, choice);
    // Without selectors, an input that has no devices still goes on to the export. Only a
    // selection that took nothing ends here, with success and empty bytes, which the caller has to
    // expect.
    if (!choice->selectors.isEmpty() && positions.isEmpty()) {
        bytes->clear(); // none of its devices was asked for: not even an empty export
        return true;
    }
    if (!OXL_export_bytes(files, positions, time, bytes)) {
        *error = QStringLiteral("cannot be exported: %1").arg(lastSystemError());
        return false;
    }
    // Walks the same positions as the export, so the n-th name belongs to the n-th exported
    // device. Names are appended, so the caller passes an empty list.
    for (const QPair<int, int> &position : positions)
        deviceNames->append(nameOf(files.at(position.first).device.at(position.second), choice->shownNames));
    return true;
}

bool exportEsi(const ListedInput &input, const QDateTime &time, QByteArray *bytes, QVector<QByteArray> *deviceNames,
               QString *error, DeviceChoice *choice)
{
    QVector<struct_FilenameDevice> files;
    *error = loadListedInput(input, files);
    // An empty error text is the loader's sign of success; the export runs only then.
    return error->isEmpty() && exportFiles(files, time, bytes, deviceNames, error, choice);
}

// A folder: the export of every ESI file below it that loads (the others are warned of).
bool exportFolder(const QString &path, const QDateTime &time, QByteArray *bytes, QVector<QByteArray> *deviceNames,
                  QString *error, DeviceChoice *choice)
{
    QVector<struct_FilenameDevice> files;
    // The result is not needed: a file found in a folder that fails is warned of and left out,
    // without making the call false.
    loadInputFiles({path}, files);
    return exportFiles(files, time, bytes, deviceNames, error, choice);
}

// An OXL input keeps the records of the chosen devices, known by what its records say of them: its product code,
// revision and kept name (an OXL file holds no type text and no other names).
void keepChosenRecords(QByteArray *bytes, DeviceChoice *choice)
{
    if (choice->selectors.isEmpty())
        return;
    // Tries every selector instead of stopping at the first match. If two selectors fit the same
    // device, both must be marked, or the second would be warned of as matching nothing.
    const auto chosen = [choice](const OxlDeviceIdentity &device) {
        bool any = false;
        for (int s = 0; s < choice->selectors.size(); ++s) {
            if (device_selector_matches(choice->selectors.at(s), device.productCode, device.revision,
                                        {QString::fromUtf8(device.name)})) {
                choice->matched[s] = true;
                any = true;
            }
        }
        return any;
    };
    // Cutting records out would shift the offsets of those behind them. A caller that shows
    // offsets therefore gets the bytes untouched and the chosen devices as a set.
    if (choice->keepOxlBytes) {
        choice->oxlDevices = OXL_chosen_devices(*bytes, chosen);
        choice->oxlChosen = true;
    } else {
        *bytes = OXL_keep_devices(*bytes, chosen);
    }
}

// A file of no known name holds OXL records when its first word names a record type (END included).
bool startsAsOxl(const QByteArray &bytes)
{
    std::uint32_t type = 0;
    // The reader below is told that 4 bytes are there, so shorter input has to leave first.
    if (bytes.size() < 4)
        return false;
    OxlByteReader(reinterpret_cast<const unsigned char *>(bytes.constData()), 4)(type);
    const char *kind = OXL_record_kind_name(type);
    // A null and an empty kind name both mean that the type is not known.
    return type == OXL_ITEM_END || (kind && *kind);
}

QString neitherText(const QByteArray &bytes)
{
    // 16 bytes are enough to recognise a file by; they are quoted because they may be binary.
    return QStringLiteral("not an OXL or ESI file: starts with %1").arg(QString::fromUtf8(quotedText(bytes.left(16))));
}

} // namespace

bool exportTime(const QString &command, QDateTime *time)
{
    if (OXL_export_time(time))
        return true;
    reportUsageError(command, QStringLiteral("SOURCE_DATE_EPOCH is not a number of seconds: %1")
                                  .arg(QString::fromLatin1(qgetenv("SOURCE_DATE_EPOCH"))));
    return false;
}

// `matched` starts with one false per selector, so both lists share their indexes.
DeviceChoice::DeviceChoice(const QVector<DeviceSelector> &chosen, bool shown)
    : selectors(chosen), shownNames(shown), matched(chosen.size(), false)
{
}

bool readInputAsOxl(const QString &path, const QDateTime &time, QByteArray *bytes, QVector<QByteArray> *deviceNames,
                    QString *error, DeviceChoice *choice)
{
    // Standard input is tested first, so that its path is not looked up as a folder.
    if (!isStandardInput(path) && QFileInfo(path).isDir())
        return exportFolder(path, time, bytes, deviceNames, error, choice);
    return readListedInputAsOxl({path, QString(), inputKindOf(path), isStandardInput(path)}, time, bytes, deviceNames,
                                error, choice);
}

bool readListedInputAsOxl(const ListedInput &input, const QDateTime &time, QByteArray *bytes,
                          QVector<QByteArray> *deviceNames, QString *error, DeviceChoice *choice)
{
    const QString &path = input.path;
    InputKind kind = input.kind;
    // The choice may have served an earlier input, whose chosen devices must not be applied to
    // this one.
    choice->oxlChosen = false;
    // Bytes are read ahead only where the content has to be looked at. A file named as ESI skips
    // this, as its loader does the reading.
    if (input.standardInput || kind == InputKind::Unsupported) {
        if (!readInputBytes(path, bytes, error))
            return false;
        // Standard input takes its kind from the content. A file of unknown name stays Unsupported
        // and is examined after the switch.
        kind = input.standardInput ? inputKindOfContent(*bytes) : kind;
    }
    switch (kind) {
    case InputKind::Esi:
        return exportEsi(input, time, bytes, deviceNames, error, choice);
    case InputKind::Oxl:
        // For standard input the bytes are already there from the step above.
        if (!input.standardInput && !readInputBytes(path, bytes, error))
            return false;
        keepChosenRecords(bytes, choice);
        return true;
    case InputKind::Unsupported:
        break;
    }
    if (startsAsOxl(*bytes)) {
        keepChosenRecords(bytes, choice);
        return true;
    }
    // ESI content under an unsuitable name is still refused. The load is made for its message
    // alone, and `none` is dropped.
    if (inputKindOfContent(*bytes) == InputKind::Esi) {
        QVector<struct_FilenameDevice> none;
        *error = loadInputFile(path, none); // the loader's own words for an ESI file of another name
    } else {
        *error = neitherText(*bytes);
    }
    return false;
}

QVector<QPair<int, int>> chooseDevices(const QVector<struct_FilenameDevice> &files, DeviceChoice *choice)
{
    if (choice->selectors.isEmpty())
        return OXL_every_device(files);
    const DeviceSelection selection = device_select(files, choice->selectors);
    // A match is added to what earlier inputs found and never taken back: a selector that matched
    // in the first input stays true when the second has no such device.
    for (int s = 0; s < selection.matched.size(); ++s)
        choice->matched[s] = choice->matched.at(s) || selection.matched.at(s);
    return selection.positions;
}

QString unmatchedSelectorText(const DeviceSelector &selector)
{
    return QStringLiteral("--device %1 matches no device").arg(selector.text);
}

int warnUnmatchedSelectors(const DeviceChoice &choice)
{
    int unmatched = 0;
    for (int s = 0; s < choice.selectors.size(); ++s) {
        if (!choice.matched.at(s)) {
            reportWarning(unmatchedSelectorText(choice.selectors.at(s)));
            ++unmatched;
        }
    }
    return unmatched;
}

bool loadChosenFiles(const CommandArguments &parsed, QVector<struct_FilenameDevice> &files)
{
    const bool loaded = loadInputFiles(parsed.files, files, parsed.quiet);
    // Without selectors the list stays as loaded.
    if (parsed.devices.isEmpty())
        return loaded;
    DeviceChoice choice(parsed.devices);
    files = device_selected_files(files, chooseDevices(files, &choice));
    warnUnmatchedSelectors(choice);
    // A selector that chose nothing only warns; the result tells of load failures alone.
    return loaded;
}
