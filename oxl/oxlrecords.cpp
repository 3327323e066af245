/*
 * Turns the bytes of an OXL file into generic records of named numbers. The file walker hands over
 * one record at a time, and the record type picks the layouts for its head and the elements behind
 * it. A collector visits each layout's fields in wire order and pairs them with the layout's own
 * names. One bounded reader passes through the whole record, so each step takes up where the
 * previous one stopped, and the words left at the end are kept as extras.
 */
#include "oxl/oxlrecords.h"

#include "oxl/oxldump.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlimport.h"

#include <QList>

#include <algorithm>

namespace {

// The field names of a layout, from the same list that gives its wire order.
template <typename Layout> const QList<QByteArray> &fieldNames()
{
    // Split once per layout, on first use, and shared by every later record; the reference handed
    // out stays valid because the list is static.
    static const QList<QByteArray> names = [] {
        QList<QByteArray> split = QByteArray(Layout::wireNames()).split(',');
        for (QByteArray &name : split)
            name = name.trimmed();
        return split;
    }();
    return names;
}

// Collects the fields of one layout as the wire visits them.
template <typename Layout> struct FieldCollector
{
    OxlRecordFields fields;
    // Position in the name list. It advances once per visited field, so the names must stand in
    // the order in which wire() visits the fields; past the end of the list a field gets an empty
    // name.
    int next = 0;

    // The comma fold calls add() from left to right, which keeps the values in wire order even
    // when wire() passes several at once.
    template <typename... Field> void operator()(const Field &...values) { (add(values), ...); }

    template <typename Field> void add(const Field &value)
    {
        OxlRecordField field;
        field.name = fieldNames<Layout>().value(next++);
        // A byte array becomes one field with many values and takes a single name, so the fields
        // after it stay aligned with theirs.
        if constexpr (oxlwire::IsByteArray<Field>::value) {
            field.array = true;
            for (const auto &element : value)
                field.values.append(std::int64_t(element));
        } else {
            field.values.append(std::int64_t(value));
        }
        fields.append(field);
    }
};

template <typename Layout> OxlRecordFields fieldsOf(const Layout &layout)
{
    FieldCollector<Layout> collector;
    layout.wire(collector);
    return collector.fields;
}

// Reads the head; its fields after type and length go into the record.
template <typename Head> bool readHead(OxlByteReader &reader, OxlRecord &record, Head &head)
{
    if (!reader.get(head))
        return false;
    // Drops type and length, the first two fields, because the record already holds them as
    // members of its own.
    record.fields = fieldsOf(head).mid(2);
    return true;
}

// At most as many elements as the record holds, however many its head claims.
template <typename Element>
void readElements(OxlByteReader &reader, OxlRecord &record, std::size_t claimed, const char *name)
{
    record.elementName = name;
    // The claimed count is cut to the whole elements that fit. With 16-byte elements, a claim of
    // 100 and 50 bytes left give 3 elements; the last 2 bytes stay in the reader.
    const std::size_t count = std::min(claimed, reader.remaining() / oxlWireSize<Element>());
    for (std::size_t i = 0; i < count; ++i) {
        Element element;
        reader.get(element);
        record.elements.append(fieldsOf(element));
    }
}

// Reads a head, then the elements it announces. `claimed` is called with the reader just behind
// the head, a position OXL_coe_command_count relies on. A record too short for its head gets
// neither fields nor elements.
template <typename Head, typename Element>
void readCounted(OxlByteReader &reader, OxlRecord &record, const char *name,
                 std::size_t (*claimed)(const Head &, const OxlByteReader &))
{
    Head head;
    if (readHead(reader, record, head))
        readElements<Element>(reader, record, claimed(head, reader), name);
}

// Function pointers do not convert between head types, so this serves only layouts that are the
// same type as struct_OXL_CountedHead; a head with a type of its own needs its own function, like
// those below.
std::size_t countField(const struct_OXL_CountedHead &head, const OxlByteReader &)
{
    return head.m_iCount;
}
std::size_t pdoCount(const struct_OXL_PDOListType &head, const OxlByteReader &)
{
    return head.m_iCount;
}
std::size_t eoeCount(const struct_OXL_EOE &head, const OxlByteReader &)
{
    return head.m_iInitCmdCount;
}
std::size_t slotCount(const struct_OXL_Slots &head, const OxlByteReader &)
{
    return head.m_iCurSlotCount;
}
std::size_t instanceCount(const struct_OXL_Slots_Preconfig &head, const OxlByteReader &)
{
    return head.m_iCount;
}

// Takes 4-byte words until fewer than 4 bytes remain: 10 bytes give two words, and the last 2
// bytes appear nowhere in the record.
QVector<std::uint32_t> words(OxlByteReader &reader)
{
    QVector<std::uint32_t> list;
    while (reader.remaining() >= 4) {
        std::uint32_t word = 0;
        reader(word);
        list.append(word);
    }
    return list;
}

template <typename Head> void readHeadOnly(OxlByteReader &reader, OxlRecord &record)
{
    Head head;
    readHead(reader, record, head);
}

// `body` must be the start of the record, the same address the reader was built on, since the
// reader's position is added to it to find the text.
void readDeviceMoreInfo(OxlByteReader &reader, OxlRecord &record, const unsigned char *body)
{
    struct_OXL_DeviceMoreInfo head;
    if (!readHead(reader, record, head))
        return;
    QByteArray text(reinterpret_cast<const char *>(body + reader.position()), int(reader.remaining()));
    // Consumes the text, which would otherwise be listed a second time as extra words.
    reader.skip(reader.remaining());
    // Only zeros at the end are cut; one inside the text stays, as the array was built with an
    // explicit length.
    while (text.endsWith('\0'))
        text.chop(1);
    record.text = text;
}

void decodeBody(OxlRecord &record, const unsigned char *data)
{
    // Ends the reader at the record's length, so a wrong count cannot reach into the next record.
    // `data` must hold that many bytes.
    OxlByteReader reader(data, record.length);
    switch (record.type) {
    case OXL_ITEM_General:
        readHeadOnly<struct_OXL_EtherCatDeviceType>(reader, record);
        break;
    case OXL_ITEM_SM:
        readCounted<struct_OXL_SmType, struct_OXL_SmAttributes>(reader, record, "sync manager", countField);
        break;
    case OXL_ITEM_DC:
        readCounted<struct_OXL_DcType, struct_OXL_DcAttributes>(reader, record, "op mode", countField);
        break;
    case OXL_ITEM_FMMU:
        readCounted<struct_OXL_FmmuType, struct_OXL_FmmuAttributes>(reader, record, "fmmu", countField);
        break;
    case OXL_ITEM_RxPdo:
    case OXL_ITEM_TxPdo:
        readCounted<struct_OXL_PDOListType, struct_OXL_EntryPDOContent>(reader, record, "entry", pdoCount);
        break;
    case OXL_ITEM_ModuleRPDOEntryType:
    case OXL_ITEM_ModuleTPDOEntryType:
        readCounted<struct_OXL_moduleEntryType, struct_OXL_modulePdoOne>(reader, record, "entry", pdoCount);
        break;
    case OXL_ITEM_EoE:
        readCounted<struct_OXL_EOE, struct_OXL_InitCmd>(reader, record, "command", eoeCount);
        break;
    case OXL_ITEM_CoE:
        readCounted<struct_OXL_COE, struct_OXL_InitCmd>(reader, record, "command", OXL_coe_command_count);
        // Must follow the commands, as it takes every whole word still left; a CoE record
        // therefore ends up with no extra words.
        record.completeAccess = words(reader);
        break;
    case OXL_ITEM_ModuleCoEInitCmdType:
        readCounted<struct_OXL_moduleInitCmdType, struct_OXL_moduleStartupOne>(reader, record, "command", countField);
        break;
    case OXL_ITEM_Slot:
        readCounted<struct_OXL_Slots, struct_OXL_SlotContent>(reader, record, "slot", slotCount);
        break;
    case OXL_ITEM_SlotPreConfig:
        readCounted<struct_OXL_Slots_Preconfig, struct_OXL_Slot_PreModuleIdent>(reader, record, "instance",
                                                                                instanceCount);
        break;
    case OXL_ITEM_DeviceMoreInfo:
        readDeviceMoreInfo(reader, record, data);
        break;
    case OXL_ITEM_ModuleType:
        readHeadOnly<struct_OXL_moduleType>(reader, record);
        break;
    case OXL_ITEM_END:
        readHeadOnly<struct_OXL_ItemEnd>(reader, record);
        break;
    default:
        // An unknown or reserved kind has only its common head read, which leaves its body for the
        // extra words below.
        readHeadOnly<struct_OXL_ItemHead>(reader, record);
        break;
    }
    record.extraWords = words(reader);
}

} // namespace

OxlFileShape OXL_decode_records(const QByteArray &bytes, const std::function<void(const OxlRecord &)> &visit)
{
    int exportNumber = 1;
    int deviceNumber = 0;
    OxlRecord record;
    return OXL_walk_records(bytes, [&](const OxlWalkedRecord &walked) {
        if (!walked.whole())
            return;
        // The same object serves every record, so it is emptied first; elements are appended and
        // would otherwise pile up. A visitor that wants to keep a record has to copy it.
        record = OxlRecord();
        record.offset = walked.offset;
        record.type = std::uint32_t(walked.type);
        record.length = std::uint32_t(walked.length);
        // The dump names every kind but the END record, whose head line it leaves without a name.
        record.kind = record.type == OXL_ITEM_END ? QByteArray("END") : QByteArray(OXL_record_kind_name(record.type));
        // Counted before the number is stored, so a General record already belongs to the device
        // it opens.
        if (record.type == OXL_ITEM_General)
            ++deviceNumber;
        record.exportNumber = exportNumber;
        record.deviceNumber = deviceNumber;
        decodeBody(record, walked.bytes);
        visit(record);
        // Counted after the visit, so END still carries the number of the export it closes.
        // General, SM, General, END, General get export/device 1/1, 1/1, 1/2, 1/2, 2/1.
        if (record.type == OXL_ITEM_END) {
            ++exportNumber;
            deviceNumber = 0;
        }
    });
}

OxlRecordList OXL_decode_records(const QByteArray &bytes)
{
    OxlRecordList list;
    list.shape = OXL_decode_records(bytes, [&](const OxlRecord &record) { list.records.append(record); });
    return list;
}

// The first field of that name wins, and an array gives its first number. A stored 0 looks the
// same as a missing field.
std::int64_t OXL_record_value(const OxlRecordFields &fields, const char *name)
{
    for (const OxlRecordField &field : fields)
        if (field.name == name && !field.values.isEmpty())
            return field.values.first();
    return 0;
}
