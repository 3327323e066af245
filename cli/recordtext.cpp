/*
 * Renders decoded OXL records as text lines or as JSON, both from the same OxlRecord. Text is put
 * together from the number up: field, field list, record line, with RecordTextStream adding a
 * heading whenever the export or device number changes. Those headings depend on the record
 * before, so the records of one file go through one stream in file order. The JSON functions write
 * straight into the caller's JsonWriter and keep numbers decimal, where the text chooses
 * hexadecimal by field name.
 */
#include "cli/recordtext.h"

#include "cli/jsonwriter.h"
#include "cli/textescape.h"

namespace {

// Fields whose numbers read as object indexes, identities, addresses or data words.
bool readsInHex(const QByteArray &name)
{
    // Matched as case-sensitive substrings, which is why "Index" stands here in both spellings.
    static const char *const parts[] = {"Index",          "index",       "Vendor",    "Product",
                                        "Revision",       "Serial",      "Address",   "ControlByte",
                                        "AssignActivate", "ModuleIdent", "AlignSign", "Version"};
    // Tested before the parts, so a flag or step stays decimal even when its name also contains
    // one of them.
    if (name.startsWith("m_b") || name.contains("Increment")) // flags and steps are small plain numbers
        return false;
    // The whole name has to match: a name such as DataSize stays decimal.
    if (name == "Data")
        return true;
    for (const char *part : parts)
        if (name.contains(part))
            return true;
    return false;
}

// 6656 gives "0x1a00" in hexadecimal, without padding. A negative value stays decimal, since the
// unsigned cast would turn -1 into sixteen f digits.
QByteArray numberText(std::int64_t value, bool hex)
{
    if (!hex || value < 0)
        return QByteArray::number(qlonglong(value));
    return "0x" + QByteArray::number(qulonglong(value), 16);
}

QByteArray wordsText(const QVector<std::uint32_t> &words)
{
    QByteArray text;
    for (std::uint32_t word : words)
        text += (text.isEmpty() ? "" : " ") + numberText(word, true);
    return text;
}

// Optional parts are left out when they are empty, with one exception: a DeviceMoreInfo record
// shows its text even then, as "". A record of no known kind still shows its type number, as in
// "@52 unknown (7), 8 bytes".
QByteArray recordLine(const OxlRecord &record)
{
    QByteArray line = "@" + QByteArray::number(qlonglong(record.offset)) + ' ' +
                      (record.kind.isEmpty() ? QByteArray("unknown") : record.kind) + " (" +
                      QByteArray::number(record.type) + "), " + QByteArray::number(record.length) + " bytes";
    if (!record.fields.isEmpty())
        line += ": " + recordFieldsText(record.fields);
    for (int i = 0; i < record.elements.size(); ++i)
        line += "; " + record.elementName + ' ' + QByteArray::number(i) + ": " + recordFieldsText(record.elements[i]);
    if (!record.completeAccess.isEmpty())
        line += "; complete access: " + wordsText(record.completeAccess);
    if (record.type == OXL_ITEM_DeviceMoreInfo)
        line += "; text " + quotedText(record.text);
    if (!record.extraWords.isEmpty())
        line += "; further words: " + wordsText(record.extraWords);
    return line;
}

void writeWords(JsonWriter &json, const char *name, const QVector<std::uint32_t> &words)
{
    json.key(name);
    json.beginArray();
    for (std::uint32_t word : words)
        json.value(std::uint64_t(word));
    json.endArray();
}

void writeFieldsJson(JsonWriter &json, const OxlRecordFields &fields)
{
    json.beginObject();
    for (const OxlRecordField &field : fields) {
        json.key(field.name.constData());
        writeRecordFieldJson(json, field);
    }
    json.endObject();
}

} // namespace

// Some members depend on the record. "elements" is there whenever the record has an element name,
// so an empty array means a kind with elements that has none here. "completeAccess" likewise
// follows the type and may be empty, while "furtherWords" appears just when there are such words.
void writeRecordJson(JsonWriter &json, const OxlRecord &record)
{
    json.beginObject();
    json.key("offset");
    json.value(std::int64_t(record.offset));
    json.key("type");
    json.value(std::uint64_t(record.type));
    json.key("kind");
    json.value(record.kind);
    json.key("length");
    json.value(std::uint64_t(record.length));
    json.key("export");
    json.value(std::int64_t(record.exportNumber));
    json.key("device");
    json.value(std::int64_t(record.deviceNumber));
    json.key("fields");
    writeFieldsJson(json, record.fields);
    if (!record.elementName.isEmpty()) {
        json.key("element");
        json.value(record.elementName);
        json.key("elements");
        json.beginArray();
        for (const OxlRecordFields &element : record.elements)
            writeFieldsJson(json, element);
        json.endArray();
    }
    if (record.type == OXL_ITEM_CoE)
        writeWords(json, "completeAccess", record.completeAccess);
    if (record.type == OXL_ITEM_DeviceMoreInfo) {
        json.key("text");
        json.value(record.text);
    }
    if (!record.extraWords.isEmpty())
        writeWords(json, "furtherWords", record.extraWords);
    json.endObject();
}

// A single value is read with value(0), which gives 0 when the list is empty. The number form is
// chosen once by name, so all values of an array share it, as in "[0x1a00 0x1a01]".
QByteArray recordFieldText(const OxlRecordField &field)
{
    const bool hex = readsInHex(field.name);
    if (!field.array)
        return numberText(field.values.value(0), hex);
    QByteArray text = "[";
    for (int i = 0; i < field.values.size(); ++i)
        text += (i ? " " : "") + numberText(field.values[i], hex);
    return text + ']';
}

QByteArray recordFieldsText(const OxlRecordFields &fields)
{
    QByteArray text;
    for (const OxlRecordField &field : fields)
        text += (text.isEmpty() ? "" : ", ") + field.name + '=' + recordFieldText(field);
    return text;
}

QByteArray quotedText(const QByteArray &text)
{
    QByteArray quoted = text;
    // Backslashes are doubled first, else those added for quotes and line ends would be doubled
    // too. Line feeds are replaced before printableText, which would write them as \x0a.
    quoted.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\r', "\\r");
    // As the text's own backslashes are already doubled, an escape added by printableText (\x1b)
    // differs from the same four characters in the text (\\x1b).
    return '"' + printableText(quoted) + '"';
}

// Both remembered numbers start at 0, so a record with device number 0 gets no device line.
QByteArray RecordTextStream::next(const OxlRecord &record)
{
    QByteArray text;
    if (record.exportNumber != m_exportNumber) {
        m_exportNumber = record.exportNumber;
        // Restarts the device count, so that device 1 of a new export gets its heading even when
        // the previous export also ended in device 1.
        m_deviceNumber = 0;
        text += "export " + QByteArray::number(m_exportNumber) + '\n';
    }
    if (record.deviceNumber != m_deviceNumber) {
        m_deviceNumber = record.deviceNumber;
        text += "  device " + QByteArray::number(m_deviceNumber) + '\n';
    }
    return text + "    " + recordLine(record) + '\n';
}

QByteArray RecordTextStream::end(const OxlFileShape &shape)
{
    return shape.ok() ? QByteArray() : "fault: " + shape.reason.toUtf8() + '\n';
}

// A fresh stream for each list makes the headings start anew with each file.
QByteArray recordListText(const OxlRecordList &list)
{
    RecordTextStream stream;
    QByteArray text;
    for (const OxlRecord &record : list.records)
        text += stream.next(record);
    return text + RecordTextStream::end(list.shape);
}

// A single field without values is written as 0, an array without values as [].
void writeRecordFieldJson(JsonWriter &json, const OxlRecordField &field)
{
    if (!field.array) {
        json.value(std::int64_t(field.values.value(0)));
        return;
    }
    json.beginArray();
    for (std::int64_t value : field.values)
        json.value(value);
    json.endArray();
}

// Writes bare members, so the caller must have the file's object open and its "records" array
// already closed.
void writeRecordFaultJson(JsonWriter &json, const OxlFileShape &shape)
{
    if (shape.ok())
        return;
    json.key("fault");
    json.value(shape.reason.toUtf8());
    json.key("faultOffset");
    // A malformed record has a position of its own; for the other faults the size is given as the
    // place.
    json.value(std::int64_t(shape.status == OxlFileShape::Malformed ? shape.offset : shape.size));
}

void writeRecordListJson(JsonWriter &json, const QByteArray &path, const OxlRecordList &list)
{
    json.beginObject();
    json.key("file");
    json.value(path);
    json.key("records");
    json.beginArray();
    for (const OxlRecord &record : list.records)
        writeRecordJson(json, record);
    json.endArray();
    writeRecordFaultJson(json, list.shape);
    json.endObject();
}
