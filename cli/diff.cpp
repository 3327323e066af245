// oxltool diff: two configurations compared device by device, record by record, field by field.
#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "cli/inputexport.h"
#include "cli/jsonwriter.h"
#include "cli/recordtext.h"
#include "cli/report.h"
#include "cli/textescape.h"
#include "model/loadtexts.h"
#include "oxl/oxldiff.h"
#include "oxl/oxlexport.h"
#include "platform/console.h"

#include <new>

namespace {

// A raw string, so its blanks and line breaks reach the reader as typed here. The exit statuses it
// lists are the ones runDiff returns, so a change to either belongs in both.
const char diffHelp[] = R"(Usage: oxltool diff [-q] [--with-time] [--json] [--device SELECTOR]... A B

Compares two configurations. Each side is an ESI file (read and derived as export does, then taken as the export
of all its devices would write it) or an OXL file (its records as they are), so "oxltool diff drive.xml drive.oxl"
shows what an export or a later edit changed. Devices are matched by vendor, product code and revision (the n-th
device with the same three in A with the n-th in B). Printed are the devices only in A or only in B, then for each
common device every record, element and field that differs, named as "oxltool records" names them:
  EL1008 0x3f03052 rev 0x100000: SM sync manager 0: m_iDefaultSize 1 -> 2
A device is named by its name in an ESI side, else by the text of its DeviceMoreInfo record, then by its product
code and revision. The export date and time (m_iDate, m_iTime of DeviceMoreInfo) are ignored unless --with-time is
given.

A folder is taken as the export of the ESI files below it. With --device only the devices a selector matches are
compared. The labels name an ESI side's device in the language of "oxltool --lang"; --json keeps the kept name.

Options:
  -q, --quiet    print only "A and B differ" when they do
  --device SEL   only the devices SEL matches (see "oxltool --help")
  --with-time    compare the export date and time as well
  --json         the differences as a JSON object
  -h, --help     show this help
  -V, --version  print the program's name and version

Exit status: 0 equal, 3 different, 1 a side could not be read, 2 usage error.
)";

// Fills `side` with one input as OXL bytes, plus device names when it is an ESI file or a folder,
// and reports its own failure. It returns false rather than ending the command, so that runDiff
// can still try the other side. `choice` is shared by both sides and collects which selectors
// matched.
bool loadSide(const QString &path, const QDateTime &time, OxlDiffInput *side, DeviceChoice *choice)
{
    QString error;
    bool loaded = false;
    try {
        // A large input can exhaust memory while it is read or exported. Caught here, that becomes
        // an ordinary error for this path: `loaded` is still false and the code below reports it.
        loaded = readInputAsOxl(path, time, &side->bytes, &side->deviceNames, &error, choice);
    } catch (const std::bad_alloc &) {
        error = load_too_large_text();
    }
    // A side none of whose devices was asked for compares as an export without devices.
    if (loaded && side->bytes.isEmpty() && !choice->selectors.isEmpty())
        loaded = OXL_export_bytes({}, {}, time, &side->bytes);
    // Bytes that were read are not yet known to be whole records. Only the shape Complete goes on
    // to the comparison; any other shape turns the load into a failure with the shape's reason as
    // its message.
    if (loaded) {
        const OxlFileShape shape = OXL_diff_input_shape(side->bytes);
        loaded = shape.status == OxlFileShape::Complete;
        error = shape.reason;
    }
    if (!loaded) {
        side->bytes.clear(); // the other side may need the room
        reportFileError(path, error);
    }
    return loaded;
}

// The cast to unsigned makes a negative value print as its two's complement instead of with a
// minus sign: 18 gives 0x12, -1 gives 0xffffffffffffffff.
QByteArray hexText(std::int64_t value)
{
    return "0x" + QByteArray::number(qulonglong(value), 16);
}

// "EL1008 0x3f03052 rev 0x100000", without the name when neither side has one.
QByteArray deviceLabel(const OxlDiffDevice &device)
{
    // The name comes from the input, so its control characters are made printable before it joins
    // a line of output.
    const QByteArray name = device.name.isEmpty() ? QByteArray() : printableText(device.name) + ' ';
    return name + hexText(device.key.product) + " rev " + hexText(device.key.revision);
}

// "SM sync manager 0", "CoE command 12 (0x1c12:1)", "DeviceMoreInfo 2".
QByteArray placeText(const OxlDifference &difference)
{
    // A record type without a kind name is shown by its number, so the place is never blank.
    QByteArray place =
        difference.recordKind.isEmpty() ? QByteArray::number(difference.recordType) : difference.recordKind;
    // A record number of 0 or less means there is nothing to count, and the kind stands alone.
    if (difference.recordNumber > 0)
        place += ' ' + QByteArray::number(difference.recordNumber);
    // A negative element says that the difference lies in the record itself, not in one of its
    // elements.
    if (difference.element < 0)
        return place;
    place += ' ' + difference.elementName + ' ' + QByteArray::number(difference.element);
    // Index and subindex are both hexadecimal, but only the index has the 0x: index 0x1c12 with
    // subindex 10 reads (0x1c12:a).
    if (difference.elementIndexed)
        place += " (" + hexText(difference.index) + ':' + QByteArray::number(qlonglong(difference.subIndex), 16) + ')';
    return place;
}

// True when a whole record or element is on one side only. Such a difference has no pair of values
// to set against each other, so diffText prints "only in A" or "only in B" for it.
bool isWholeMissing(const OxlDifference &difference)
{
    return difference.part == OxlDifference::Record || difference.part == OxlDifference::Element;
}

// The field part of a difference: its name, the value in A, the value in B.
struct FieldTexts
{
    QByteArray field;
    QByteArray a;
    QByteArray b;
};

// An empty list means that this side does not have the word at all, which has to stay distinct
// from a word that is 0 (0x0). Only the first value is shown.
QByteArray wordText(const QVector<std::int64_t> &values)
{
    return values.isEmpty() ? QByteArray("absent") : hexText(values.first());
}

// Turns each kind of difference into the same three texts, so that text and JSON output agree.
// Record and Element leave the switch and get an empty field name with "present" and "absent" as
// values; only the JSON output asks for those.
FieldTexts fieldTexts(const OxlDifference &difference)
{
    switch (difference.part) {
    case OxlDifference::Length:
        // value(0) gives 0 for an empty list, where at(0) would be out of range.
        return {"length", QByteArray::number(qlonglong(difference.a.value(0))),
                QByteArray::number(qlonglong(difference.b.value(0)))};
    case OxlDifference::Field: {
        // Both sides are rebuilt as record fields with the same name and array flag, so
        // recordFieldText formats them alike and the two texts differ only by their values.
        OxlRecordField a{difference.field, difference.a, difference.array};
        OxlRecordField b{difference.field, difference.b, difference.array};
        return {difference.field, recordFieldText(a), recordFieldText(b)};
    }
    case OxlDifference::CompleteAccessWord:
        return {"complete-access word " + QByteArray::number(difference.word), wordText(difference.a),
                wordText(difference.b)};
    case OxlDifference::FurtherWord:
        return {"further word " + QByteArray::number(difference.word), wordText(difference.a), wordText(difference.b)};
    case OxlDifference::Text:
        return {"text", quotedText(difference.textA), quotedText(difference.textB)};
    case OxlDifference::Record:
    case OxlDifference::Element:
        break;
    }
    // Missing in B means present in A, and the other way round.
    const bool inA = difference.missing == OxlDiffMissing::InB;
    return {QByteArray(), inA ? "present" : "absent", inA ? "absent" : "present"};
}

// Devices found on one side only come first, then the differences in the order of the comparison.
// Equal inputs give an empty text, so nothing is printed for them.
QByteArray diffText(const OxlDiffResult &result)
{
    QByteArray text;
    for (const OxlDiffDevice &device : result.onlyInA)
        text += "only in A: " + deviceLabel(device) + '\n';
    for (const OxlDiffDevice &device : result.onlyInB)
        text += "only in B: " + deviceLabel(device) + '\n';
    for (const OxlDifference &difference : result.differences) {
        // `device` is an index into result.common, not into the devices of either side.
        text += deviceLabel(result.common.at(difference.device)) + ": " + placeText(difference);
        if (isWholeMissing(difference)) {
            text += difference.missing == OxlDiffMissing::InB ? " only in A\n" : " only in B\n";
        } else {
            const FieldTexts texts = fieldTexts(difference);
            text += ": " + texts.field + ' ' + texts.a + " -> " + texts.b + '\n';
        }
    }
    return text;
}

// Writes the array even when it has no devices, so a script finds the key in every output.
void writeLabels(JsonWriter &json, const char *name, const QVector<OxlDiffDevice> &devices)
{
    json.key(name);
    json.beginArray();
    for (const OxlDiffDevice &device : devices)
        json.value(deviceLabel(device));
    json.endArray();
}

void writeMember(JsonWriter &json, const char *name, const QByteArray &value)
{
    json.key(name);
    json.value(value);
}

// Values go out as the texts of the plain output, numbers included. A default size that went from
// 1 to 2 becomes field "m_iDefaultSize", a "1", b "2". A record on one side only has an empty
// field and "present" or "absent" as its values.
void writeDiffJson(JsonWriter &json, const OxlDiffResult &result)
{
    json.beginObject();
    json.key("equal");
    json.value(result.equal());
    writeLabels(json, "onlyInA", result.onlyInA);
    writeLabels(json, "onlyInB", result.onlyInB);
    json.key("differences");
    json.beginArray();
    for (const OxlDifference &difference : result.differences) {
        const FieldTexts texts = fieldTexts(difference);
        json.beginObject();
        writeMember(json, "device", deviceLabel(result.common.at(difference.device)));
        writeMember(json, "place", placeText(difference));
        writeMember(json, "field", texts.field);
        writeMember(json, "a", texts.a);
        writeMember(json, "b", texts.b);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// Returns whether the output could be written, not whether the sides are equal. Quiet is tested
// first and so wins over JSON when both are given.
bool writeDiff(const CommandArguments &parsed, const OxlDiffResult &result)
{
    if (parsed.quiet) {
        const QString line = QStringLiteral("%1 and %2 differ").arg(parsed.files.at(0), parsed.files.at(1));
        // Equal sides end the expression at once: true, with nothing printed.
        return result.equal() || writeToStandardOutput(printableText(platform::consoleText(line)) + '\n');
    }
    if (parsed.json)
        return writeJsonToStandardOutput([&](JsonWriter &json) { writeDiffJson(json, result); });
    return writeToStandardOutput(diffText(result));
}

} // namespace

int runDiff(const QStringList &arguments)
{
    const QString command = QStringLiteral("diff");
    CommandArguments parsed;
    // A status of 0 or more ends the command here; a negative one means that the arguments were
    // parsed and the work goes on.
    const int status = parseOrExit(command, arguments,
                                   CommandArguments::Json | CommandArguments::WithTime | CommandArguments::Quiet |
                                       CommandArguments::Device,
                                   diffHelp, &parsed);
    if (status >= 0)
        return status;
    if (parsed.files.size() != 2) {
        reportUsageError(command, QStringLiteral("two files to compare, A and B"));
        return ExitUsage;
    }
    // One moment is taken for both sides. Two ESI inputs are then exported with the same date and
    // time, even if reading the first takes long.
    QDateTime time;
    if (!exportTime(command, &time))
        return ExitUsage;
    OxlDiffInput a;
    OxlDiffInput b;
    // The labels of the text name an ESI side's devices in the reader's language; JSON keeps the model's names.
    DeviceChoice choice(parsed.devices, !parsed.json);
    // Both sides are loaded before either result is tested, so that one run reports the errors of
    // both.
    const bool loadedA = loadSide(parsed.files.at(0), time, &a, &choice);
    const bool loadedB = loadSide(parsed.files.at(1), time, &b, &choice);
    if (!loadedA || !loadedB)
        return ExitFailure;
    // Asked only after both sides are read: a selector that matches a device in A alone has
    // matched and brings no warning.
    if (!parsed.quiet)
        warnUnmatchedSelectors(choice);
    OxlDiffResult result;
    // The comparison needs memory beyond the two inputs, so it can fail although both loaded. The
    // message names both paths because neither is the cause alone.
    try {
        result = OXL_diff(a, b, parsed.withTime);
    } catch (const std::bad_alloc &) {
        reportFileError(parsed.files.at(0) + QStringLiteral(" and ") + parsed.files.at(1),
                        QStringLiteral("too large to compare"));
        return ExitFailure;
    }
    // A failed write outranks the outcome of the comparison: the caller must not take a cut-off
    // output for a complete list of differences.
    const int writeStatus = finishStandardOutput(writeDiff(parsed, result));
    if (writeStatus != ExitSuccess)
        return writeStatus;
    return result.equal() ? ExitSuccess : ExitFindings;
}
