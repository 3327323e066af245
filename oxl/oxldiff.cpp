/*
 * Compares two OXL byte streams and collects typed differences. Each input is first cut into one
 * byte span per device, with its key and name; the spans are then paired by key, and the records
 * of each pair are decoded and compared. Records pair by type and occurrence; fields, elements and
 * words pair by position. Comparison appends straight into the result's list, and each difference
 * starts as a copy of a `place` that says which device, record and element it belongs to.
 */
#include "oxl/oxldiff.h"

#include "oxl/oxlformat.h"

#include <QMap>

#include <tuple>

bool OxlDeviceKey::operator<(const OxlDeviceKey &other) const
{
    // Lexicographic order, which QMap needs for its keys; two keys count as the same device type
    // when neither is less than the other, so all three numbers must agree.
    return std::tie(vendor, product, revision) < std::tie(other.vendor, other.product, other.revision);
}

namespace {

// Where one device's records lie in its input: from its General record to the next General or END record.
struct DeviceSpan
{
    std::size_t start = 0;
    std::size_t end = 0;
    OxlDiffDevice device;
};

QVector<OxlRecord> recordsOf(const QByteArray &bytes, const DeviceSpan &span)
{
    // fromRawData borrows the bytes instead of copying them, so the input must stay alive and
    // unchanged while the slice is decoded.
    const QByteArray slice = QByteArray::fromRawData(bytes.constData() + span.start, int(span.end - span.start));
    return OXL_decode_records(slice).records;
}

QByteArray moreInfoName(const QVector<OxlRecord> &records)
{
    for (const OxlRecord &record : records)
        if (record.type == OXL_ITEM_DeviceMoreInfo)
            return record.text.left(record.text.indexOf('\n'));
    return QByteArray();
}

// Works in two passes: the walk finds the spans, then each span is decoded once for its key and
// name. The spans keep offsets, not records, so the decoded data is dropped again after each
// device.
QVector<DeviceSpan> deviceSpans(const OxlDiffInput &input)
{
    QVector<DeviceSpan> spans;
    bool inDevice = false;
    // The record heads only: the records themselves are decoded one device at a time.
    OXL_walk_records(input.bytes, [&](const OxlWalkedRecord &record) {
        // A cut-off record is left out, so a span covers only records whose bytes are all there.
        if (!record.whole())
            return;
        const auto offset = std::size_t(record.offset);
        const auto type = std::uint32_t(record.type);
        if (type == OXL_ITEM_General)
            spans.append({offset, offset, {}});
        // Records before the first General or after an END belong to no device. inDevice becomes
        // true only once a span has been appended, which is what makes spans.last() valid below.
        inDevice = type == OXL_ITEM_General || (inDevice && type != OXL_ITEM_END);
        // The end moves along with each record: a General at 200 of length 100 and an SM at 300 of
        // length 40 give the span 200 to 340.
        if (inDevice)
            spans.last().end = offset + std::size_t(record.length);
    });
    for (int i = 0; i < spans.size(); ++i) {
        const QVector<OxlRecord> records = recordsOf(input.bytes, spans[i]);
        // The span starts at its General record, so the first decoded record is the one that
        // carries the identity.
        const OxlRecordFields &general = records.first().fields;
        spans[i].device.key = {OXL_record_value(general, "m_iVendor_Id"), OXL_record_value(general, "m_iProduct_Code"),
                               OXL_record_value(general, "m_iRevision_No")};
        // value(i) gives an empty name past the end of the list, so an input without deviceNames
        // falls through to the DeviceMoreInfo text.
        spans[i].device.name = input.deviceNames.value(i);
        if (spans[i].device.name.isEmpty())
            spans[i].device.name = moreInfoName(records);
    }
    return spans;
}

// Identifies a record within its device, so that the second SM of A meets the second SM of B even
// when records of other types lie between them.
struct RecordSlot
{
    std::uint32_t type;
    int occurrence; // counts from 1 among the device's records of the type
    bool operator<(const RecordSlot &other) const
    {
        return std::tie(type, occurrence) < std::tie(other.type, other.occurrence);
    }
};

// Keeps the record order and points into `records`, which must outlive the list and not be changed
// meanwhile. A type not seen before starts at 0 in the map, so its first record gets 1.
QVector<QPair<RecordSlot, const OxlRecord *>> slotsOf(const QVector<OxlRecord> &records)
{
    QVector<QPair<RecordSlot, const OxlRecord *>> list;
    QMap<std::uint32_t, int> seen;
    for (const OxlRecord &record : records)
        list.append({{record.type, ++seen[record.type]}, &record});
    return list;
}

// The object an element names, when it has an index field (startup commands): index and sub-index.
void placeElement(OxlDifference &difference, const OxlRecord &record, int index)
{
    difference.element = index;
    difference.elementName = record.elementName;
    const OxlRecordFields &element = record.elements.at(index);
    for (const OxlRecordField &field : element) {
        // The name is matched without regard to case, and the value is then read under the field's
        // own spelling. Without such a field the difference keeps elementIndexed false and is
        // located by its number alone.
        if (field.name.compare("index", Qt::CaseInsensitive) == 0) {
            difference.elementIndexed = true;
            difference.index = OXL_record_value(element, field.name.constData());
            difference.subIndex = OXL_record_value(element, "SubIndex");
            return;
        }
    }
}

class Comparison
{
public:
    Comparison(bool withTime, QVector<OxlDifference> &out) : m_withTime(withTime), m_out(out) {}

    // Reports in A's record order first, then the records only B has. With two SM records in A and
    // three in B, the first two pairs are compared and B's third is reported as missing in A with
    // number 3. `device` must already be the position of the pair in the result's common list.
    void device(int device, const QVector<OxlRecord> &a, const QVector<OxlRecord> &b)
    {
        m_device = device;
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
            OxlDifference place;
            place.device = m_device;
            place.recordType = record.type;
            place.recordKind = record.kind;
            // Both sides are counted, so a lone record in A is still numbered 1 when B has two of
            // its type.
            const bool several = countA.value(slot.type) > 1 || countB.value(slot.type) > 1;
            place.recordNumber = several ? slot.occurrence : 0;
            return place;
        };
        for (const auto &slot : slotsA) {
            // A slot that B lacks gives a null pointer, the default of a pointer value in
            // QMap::value.
            const OxlRecord *other = inB.value(slot.first);
            const OxlDifference place = placeOf(slot.first, *slot.second);
            if (!other)
                missing(place, OxlDifference::Record, OxlDiffMissing::InB);
            else
                record(place, *slot.second, *other);
        }
        // A's occurrences of a type are numbered 1 to its count: a record of B beyond that has no partner.
        for (const auto &slot : slotsB)
            if (slot.first.occurrence > countA.value(slot.first.type))
                missing(placeOf(slot.first, *slot.second), OxlDifference::Record, OxlDiffMissing::InA);
    }

private:
    // Takes the difference by value: the caller's place stays as it was and can serve for further
    // differences.
    void missing(OxlDifference difference, OxlDifference::Part part, OxlDiffMissing side)
    {
        difference.part = part;
        difference.missing = side;
        m_out.append(difference);
    }

    // Matches fields by position up to the shorter list and reports A's field name. `timed` limits
    // the date and time exception to DeviceMoreInfo, so fields of the same name in other records
    // are always compared.
    void fields(const OxlDifference &place, const OxlRecordFields &a, const OxlRecordFields &b, bool timed)
    {
        for (int i = 0; i < a.size() && i < b.size(); ++i) {
            const bool time = timed && (a[i].name == "m_iDate" || a[i].name == "m_iTime");
            if (a[i].values == b[i].values || (time && !m_withTime))
                continue;
            OxlDifference difference = place;
            difference.part = OxlDifference::Field;
            difference.field = a[i].name;
            difference.array = a[i].array;
            difference.a = a[i].values;
            difference.b = b[i].values;
            m_out.append(difference);
        }
    }

    // Runs to the longer list. For A {1, 2} and B {1, 5, 7}, word 1 is reported with 2 and 5, and
    // word 2 with only B's 7 and missing InA. Since the index is below one of the sizes, at most
    // one side can be missing.
    void words(const OxlDifference &place, OxlDifference::Part part, const QVector<std::uint32_t> &a,
               const QVector<std::uint32_t> &b)
    {
        for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (i < a.size() && i < b.size() && a[i] == b[i])
                continue;
            OxlDifference difference = place;
            difference.part = part;
            difference.word = i;
            if (i < a.size())
                difference.a = {a[i]};
            else
                difference.missing = OxlDiffMissing::InA;
            if (i < b.size())
                difference.b = {b[i]};
            else
                difference.missing = OxlDiffMissing::InB;
            m_out.append(difference);
        }
    }

    void elements(const OxlDifference &place, const OxlRecord &a, const OxlRecord &b)
    {
        for (int i = 0; i < qMax(a.elements.size(), b.elements.size()); ++i) {
            OxlDifference element = place;
            if (i >= b.elements.size()) {
                placeElement(element, a, i);
                missing(element, OxlDifference::Element, OxlDiffMissing::InB);
            } else if (i >= a.elements.size()) {
                placeElement(element, b, i);
                missing(element, OxlDifference::Element, OxlDiffMissing::InA);
            } else {
                // A's element gives the place; if B's index differs, that shows up as a field
                // difference of this element.
                placeElement(element, a, i);
                fields(element, a.elements[i], b.elements[i], false);
            }
        }
    }

    // The checks are independent, so one change can give several entries: an element added in B
    // can appear both as a Length and as an Element difference. The order of the calls is the
    // order of the entries in the result.
    void record(const OxlDifference &place, const OxlRecord &a, const OxlRecord &b)
    {
        if (a.length != b.length) {
            OxlDifference difference = place;
            difference.part = OxlDifference::Length;
            difference.a = {a.length};
            difference.b = {b.length};
            m_out.append(difference);
        }
        fields(place, a.fields, b.fields, a.type == OXL_ITEM_DeviceMoreInfo);
        elements(place, a, b);
        words(place, OxlDifference::CompleteAccessWord, a.completeAccess, b.completeAccess);
        if (a.text != b.text) {
            OxlDifference difference = place;
            difference.part = OxlDifference::Text;
            difference.textA = a.text;
            difference.textB = b.text;
            m_out.append(difference);
        }
        words(place, OxlDifference::FurtherWord, a.extraWords, b.extraWords);
    }

    bool m_withTime;
    QVector<OxlDifference> &m_out;
    int m_device = 0;
};

// Pairs the devices of A with those of B by their keys, in order; the rest are on one side only.
QVector<QPair<int, int>> pairDevices(const QVector<DeviceSpan> &a, const QVector<DeviceSpan> &b, OxlDiffResult &result)
{
    // Lists the positions of each key in B in ascending order, so the n-th entry is the n-th
    // device with that key. For A = X, X, Y and B = X, Y, Y, the pairs are (0, 0) and (2, 1); A's
    // device 1 and B's device 2 are left over.
    QMap<OxlDeviceKey, QVector<int>> positionsInB;
    for (int i = 0; i < b.size(); ++i)
        positionsInB[b[i].device.key].append(i);
    QMap<OxlDeviceKey, int> taken;
    QVector<bool> matchedB(b.size(), false);
    QVector<QPair<int, int>> pairs;
    for (int i = 0; i < a.size(); ++i) {
        const int occurrence = taken[a[i].device.key]++;
        // operator[] adds an empty list for a key B lacks, so the size test below sends that
        // device to onlyInA.
        const QVector<int> &candidates = positionsInB[a[i].device.key];
        if (occurrence < candidates.size()) {
            matchedB[candidates[occurrence]] = true;
            pairs.append({i, candidates[occurrence]});
        } else {
            result.onlyInA.append(a[i].device);
        }
    }
    for (int i = 0; i < b.size(); ++i)
        if (!matchedB[i])
            result.onlyInB.append(b[i].device);
    return pairs;
}

} // namespace

OxlFileShape OXL_diff_input_shape(const QByteArray &bytes)
{
    // An empty side is compared as a configuration without devices: every device of the other is only on one side.
    return OXL_shape_empty_as_complete(bytes);
}

OxlDiffResult OXL_diff(const OxlDiffInput &a, const OxlDiffInput &b, bool withTime)
{
    OxlDiffResult result;
    const QVector<DeviceSpan> spansA = deviceSpans(a);
    const QVector<DeviceSpan> spansB = deviceSpans(b);
    Comparison comparison(withTime, result.differences);
    // pairDevices runs once, before the first pass of the loop, and fills onlyInA and onlyInB as
    // it pairs.
    for (const auto &pair : pairDevices(spansA, spansB, result)) {
        OxlDiffDevice device = spansA[pair.first].device;
        if (device.name.isEmpty())
            device.name = spansB[pair.second].device.name;
        // Appended before the comparison, because each difference stores this position as its
        // device.
        result.common.append(device);
        // The decoded records are temporaries that live until the call ends, long enough for the
        // pointers the comparison holds into them.
        comparison.device(result.common.size() - 1, recordsOf(a.bytes, spansA[pair.first]),
                          recordsOf(b.bytes, spansB[pair.second]));
    }
    return result;
}
