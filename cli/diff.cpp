// oxltool diff: two configurations compared device by device, record by record, field by field.
#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "cli/inputfiles.h"
#include "cli/jsonwriter.h"
#include "cli/recordtext.h"
#include "cli/report.h"
#include "cli/standardinput.h"
#include "cli/textescape.h"
#include "oxl/oxlexport.h"

#include <QDateTime>
#include <QMap>

#include <tuple>

namespace {

const char diffHelp[] = R"(Usage: oxltool diff [--with-time] [--json] A B

Compares two configurations. Each side is an ESI file (read and derived as export does, then taken as the export
of all its devices would write it) or an OXL file (its records as they are), so "oxltool diff drive.xml drive.oxl"
shows what an export or a later edit changed. Devices are matched by vendor, product code and revision (the n-th
device with the same three in A with the n-th in B). Printed are the devices only in A or only in B, then for each
common device every record, element and field that differs, named as "oxltool records" names them:
  EL1008 0x3f03052 rev 0x100000: SM sync manager 0: m_iDefaultSize 1 -> 2
The export date and time (m_iDate, m_iTime of DeviceMoreInfo) are ignored unless --with-time is given.

Options:
  --with-time  compare the export date and time as well
  --json       the differences as a JSON object
  -h, --help   show this help

Exit status: 0 equal, 3 different, 1 a side could not be read, 2 usage error.
)";

struct DeviceKey
{
    std::int64_t vendor = 0;
    std::int64_t product = 0;
    std::int64_t revision = 0;
    bool operator<(const DeviceKey &other) const
    {
        return std::tie(vendor, product, revision) < std::tie(other.vendor, other.product, other.revision);
    }
};

struct DeviceRecords
{
    DeviceKey key;
    QByteArray label; // "EL1008 0x3f03052 rev 0x100000"
    QVector<const OxlRecord *> records;
};

struct Difference
{
    QByteArray device;
    QByteArray place; // "SM sync manager 0", "CoE command 12 (0x1c12:1)"
    QByteArray field; // empty when a record or an element is present on one side only
    QByteArray a;     // the value in A, or "present" / "absent"
    QByteArray b;
};

// ---- The two sides as records

bool exportEsiRecords(const QString &path, QByteArray *bytes, QString *error)
{
    QVector<struct_FilenameDevice> files;
    *error = loadInputFile(path, files);
    if (!error->isEmpty())
        return false;
    if (OXL_export_bytes(files, OXL_every_device(files), QDateTime::currentDateTime(), bytes))
        return true;
    *error = QStringLiteral("cannot be exported: %1").arg(lastSystemError());
    return false;
}

// The side's bytes as OXL records: an OXL file as it is, an ESI file as its export.
bool sideBytes(const QString &path, QByteArray *bytes, QString *error)
{
    InputKind kind = inputKindOf(path);
    if (isStandardInput(path)) {
        if (!readInputBytes(path, bytes, error))
            return false;
        kind = inputKindOfContent(*bytes);
    }
    switch (kind) {
    case InputKind::Esi:
        return exportEsiRecords(path, bytes, error);
    case InputKind::Oxl:
        return isStandardInput(path) || readInputBytes(path, bytes, error);
    case InputKind::Unsupported:
        break;
    }
    QVector<struct_FilenameDevice> none;
    *error = loadInputFile(path, none); // the loader's own words for a file of no known type
    return false;
}

bool loadSide(const QString &path, OxlRecordList *list)
{
    QByteArray bytes;
    QString error;
    bool loaded = sideBytes(path, &bytes, &error);
    if (loaded) {
        *list = OXL_decode_records(bytes);
        loaded = list->shape.status == OxlFileShape::Complete;
        error = list->fault();
    }
    if (!loaded)
        reportFileError(path, error);
    return loaded;
}

QByteArray hexText(std::int64_t value)
{
    return "0x" + QByteArray::number(qulonglong(value), 16);
}

QVector<DeviceRecords> devicesOf(const OxlRecordList &list)
{
    QVector<DeviceRecords> devices;
    for (const OxlRecord &record : list.records) {
        if (record.deviceNumber == 0 || record.type == OXL_ITEM_END)
            continue;
        if (record.type == OXL_ITEM_General) {
            DeviceRecords device;
            device.key = {OXL_record_value(record.fields, "m_iVendor_Id"),
                          OXL_record_value(record.fields, "m_iProduct_Code"),
                          OXL_record_value(record.fields, "m_iRevision_No")};
            devices.append(device);
        }
        if (devices.isEmpty())
            continue;
        DeviceRecords &device = devices.last();
        device.records.append(&record);
        if (record.type == OXL_ITEM_DeviceMoreInfo && device.label.isEmpty())
            device.label = printableText(record.text.left(record.text.indexOf('\n'))) + ' ';
    }
    for (DeviceRecords &device : devices)
        device.label += hexText(device.key.product) + " rev " + hexText(device.key.revision);
    return devices;
}

// ---- Comparing

struct RecordSlot
{
    std::uint32_t type;
    int occurrence; // counts from 1 among the device's records of the type
    bool operator<(const RecordSlot &other) const
    {
        return std::tie(type, occurrence) < std::tie(other.type, other.occurrence);
    }
};

QVector<QPair<RecordSlot, const OxlRecord *>> slotsOf(const DeviceRecords &device)
{
    QVector<QPair<RecordSlot, const OxlRecord *>> list;
    QMap<std::uint32_t, int> seen;
    for (const OxlRecord *record : device.records)
        list.append({{record->type, ++seen[record->type]}, record});
    return list;
}

QByteArray elementPlace(const OxlRecord &record, int index)
{
    QByteArray place = record.elementName + ' ' + QByteArray::number(index);
    const OxlRecordFields &element = record.elements.at(index);
    for (const OxlRecordField &field : element) {
        if (field.name.compare("index", Qt::CaseInsensitive) == 0)
            return place + " (" + hexText(OXL_record_value(element, field.name.constData())) + ':' +
                   QByteArray::number(qlonglong(OXL_record_value(element, "SubIndex")), 16) + ')';
    }
    return place;
}

class Comparison
{
public:
    Comparison(bool withTime, QVector<Difference> &out) : m_withTime(withTime), m_out(out) {}

    void device(const DeviceRecords &a, const DeviceRecords &b)
    {
        m_device = a.label;
        const auto slotsA = slotsOf(a);
        const auto slotsB = slotsOf(b);
        QMap<RecordSlot, const OxlRecord *> inB;
        QMap<std::uint32_t, int> countA, countB;
        for (const auto &slot : slotsB) {
            inB.insert(slot.first, slot.second);
            ++countB[slot.first.type];
        }
        for (const auto &slot : slotsA)
            ++countA[slot.first.type];
        const auto placeOf = [&](const RecordSlot &slot, const OxlRecord &record) {
            const bool several = countA.value(slot.type) > 1 || countB.value(slot.type) > 1;
            const QByteArray kind = record.kind.isEmpty() ? QByteArray::number(record.type) : record.kind;
            return several ? kind + ' ' + QByteArray::number(slot.occurrence) : kind;
        };
        for (const auto &slot : slotsA) {
            const OxlRecord *other = inB.value(slot.first);
            const QByteArray place = placeOf(slot.first, *slot.second);
            if (!other)
                add(place, QByteArray(), "present", "absent");
            else
                record(place, *slot.second, *other);
        }
        // A's occurrences of a type are numbered 1 to its count: a record of B beyond that has no partner.
        for (const auto &slot : slotsB)
            if (slot.first.occurrence > countA.value(slot.first.type))
                add(placeOf(slot.first, *slot.second), QByteArray(), "absent", "present");
    }

private:
    void add(const QByteArray &place, const QByteArray &field, const QByteArray &a, const QByteArray &b)
    {
        m_out.append({m_device, place, field, a, b});
    }

    void fields(const QByteArray &place, const OxlRecordFields &a, const OxlRecordFields &b, bool timed)
    {
        for (int i = 0; i < a.size() && i < b.size(); ++i) {
            const bool time = timed && (a[i].name == "m_iDate" || a[i].name == "m_iTime");
            if (a[i].values != b[i].values && (m_withTime || !time))
                add(place, a[i].name, recordFieldText(a[i]), recordFieldText(b[i]));
        }
    }

    void words(const QByteArray &place, const QByteArray &what, const QVector<std::uint32_t> &a,
               const QVector<std::uint32_t> &b)
    {
        for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
            const QByteArray textA = i < a.size() ? hexText(a[i]) : QByteArray("absent");
            const QByteArray textB = i < b.size() ? hexText(b[i]) : QByteArray("absent");
            if (textA != textB)
                add(place, what + ' ' + QByteArray::number(i), textA, textB);
        }
    }

    void record(const QByteArray &place, const OxlRecord &a, const OxlRecord &b)
    {
        if (a.length != b.length)
            add(place, "length", QByteArray::number(a.length), QByteArray::number(b.length));
        fields(place, a.fields, b.fields, a.type == OXL_ITEM_DeviceMoreInfo);
        for (int i = 0; i < qMax(a.elements.size(), b.elements.size()); ++i) {
            if (i >= b.elements.size())
                add(place + ' ' + elementPlace(a, i), QByteArray(), "present", "absent");
            else if (i >= a.elements.size())
                add(place + ' ' + elementPlace(b, i), QByteArray(), "absent", "present");
            else
                fields(place + ' ' + elementPlace(a, i), a.elements[i], b.elements[i], false);
        }
        words(place, "complete-access word", a.completeAccess, b.completeAccess);
        if (a.text != b.text)
            add(place, "text", quotedText(a.text), quotedText(b.text));
        words(place, "further word", a.extraWords, b.extraWords);
    }

    bool m_withTime;
    QVector<Difference> &m_out;
    QByteArray m_device;
};

struct DiffResult
{
    QVector<QByteArray> onlyInA;
    QVector<QByteArray> onlyInB;
    QVector<Difference> differences;
    bool equal() const { return onlyInA.isEmpty() && onlyInB.isEmpty() && differences.isEmpty(); }
};

DiffResult compare(const QVector<DeviceRecords> &a, const QVector<DeviceRecords> &b, bool withTime)
{
    DiffResult result;
    QMap<DeviceKey, QVector<int>> positionsInB;
    for (int i = 0; i < b.size(); ++i)
        positionsInB[b[i].key].append(i);
    QMap<DeviceKey, int> taken;
    QVector<bool> matchedB(b.size(), false);
    QVector<QPair<int, int>> common;
    for (int i = 0; i < a.size(); ++i) {
        const int occurrence = taken[a[i].key]++;
        const QVector<int> &candidates = positionsInB[a[i].key];
        if (occurrence < candidates.size()) {
            matchedB[candidates[occurrence]] = true;
            common.append({i, candidates[occurrence]});
        } else {
            result.onlyInA.append(a[i].label);
        }
    }
    for (int i = 0; i < b.size(); ++i)
        if (!matchedB[i])
            result.onlyInB.append(b[i].label);
    Comparison comparison(withTime, result.differences);
    for (const auto &pair : common)
        comparison.device(a[pair.first], b[pair.second]);
    return result;
}

// ---- Output

QByteArray diffText(const DiffResult &result)
{
    QByteArray text;
    for (const QByteArray &label : result.onlyInA)
        text += "only in A: " + label + '\n';
    for (const QByteArray &label : result.onlyInB)
        text += "only in B: " + label + '\n';
    for (const Difference &difference : result.differences) {
        text += difference.device + ": " + difference.place;
        if (difference.field.isEmpty())
            text += difference.a == "present" ? " only in A\n" : " only in B\n";
        else
            text += ": " + difference.field + ' ' + difference.a + " -> " + difference.b + '\n';
    }
    return text;
}

void writeLabels(JsonWriter &json, const char *name, const QVector<QByteArray> &labels)
{
    json.key(name);
    json.beginArray();
    for (const QByteArray &label : labels)
        json.value(label);
    json.endArray();
}

void writeDiffJson(JsonWriter &json, const DiffResult &result)
{
    json.beginObject();
    json.key("equal");
    json.value(result.equal());
    writeLabels(json, "onlyInA", result.onlyInA);
    writeLabels(json, "onlyInB", result.onlyInB);
    json.key("differences");
    json.beginArray();
    for (const Difference &difference : result.differences) {
        json.beginObject();
        json.key("device");
        json.value(difference.device);
        json.key("place");
        json.value(difference.place);
        json.key("field");
        json.value(difference.field);
        json.key("a");
        json.value(difference.a);
        json.key("b");
        json.value(difference.b);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

} // namespace

int runDiff(const QStringList &arguments)
{
    const QString command = QStringLiteral("diff");
    CommandArguments parsed;
    const int status =
        parseOrExit(command, arguments, CommandArguments::Json | CommandArguments::WithTime, diffHelp, &parsed);
    if (status >= 0)
        return status;
    if (parsed.files.size() != 2) {
        reportUsageError(command, QStringLiteral("two files to compare, A and B"));
        return ExitUsage;
    }
    OxlRecordList a;
    OxlRecordList b;
    const bool loadedA = loadSide(parsed.files.at(0), &a);
    const bool loadedB = loadSide(parsed.files.at(1), &b);
    if (!loadedA || !loadedB)
        return ExitFailure;
    const DiffResult result = compare(devicesOf(a), devicesOf(b), parsed.withTime);
    const bool written = parsed.json ? writeJsonToStandardOutput([&](JsonWriter &json) { writeDiffJson(json, result); })
                                     : writeToStandardOutput(diffText(result));
    const int writeStatus = finishStandardOutput(written);
    if (writeStatus != ExitSuccess)
        return writeStatus;
    return result.equal() ? ExitSuccess : ExitFindings;
}
