#pragma once
// Two configurations compared device by device, record by record, field by field, as the records of their OXL
// exports. Devices are matched by vendor, product code and revision: the n-th device with the same three in A with
// the n-th in B. The result holds typed differences; a front end words them.

#include "oxl/oxlfile.h"
#include "oxl/oxlrecords.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

struct OxlDeviceKey
{
    std::int64_t vendor = 0;
    std::int64_t product = 0;
    std::int64_t revision = 0;
    bool operator<(const OxlDeviceKey &other) const;
};

// One side of a comparison: the bytes of an OXL file, or of the export of an ESI file with the names of its devices
// in export order (an OXL file carries a name only in its DeviceMoreInfo records).
struct OxlDiffInput
{
    QByteArray bytes;
    QVector<QByteArray> deviceNames;
};

struct OxlDiffDevice
{
    OxlDeviceKey key;
    QByteArray name; // the ESI name or the first line of the DeviceMoreInfo text; A's when both sides have one
};

// Which side lacks a record, an element or a word.
enum class OxlDiffMissing
{
    Neither,
    InA,
    InB,
};

struct OxlDifference
{
    enum Part
    {
        Record,             // a record on one side only
        Element,            // an element (sync manager, entry, command ...) on one side only
        Length,             // the record lengths differ
        Field,              // a field of the head or of an element
        CompleteAccessWord, // a word of a CoE record's complete-access block
        FurtherWord,        // a word after what the record's layout names
        Text,               // the text of a DeviceMoreInfo record
    };
    Part part = Field;
    int device = 0; // index into OxlDiffResult::common
    std::uint32_t recordType = 0;
    QByteArray recordKind; // as OxlRecord::kind: empty for a type the dump does not know
    int recordNumber = 0;  // counts from 1 among the device's records of the type; 0 when no side has two
    int element = -1;      // the element's number from 0, -1 for the record itself
    QByteArray elementName;
    bool elementIndexed = false; // the element names an object: index and subIndex hold it
    std::int64_t index = 0;
    std::int64_t subIndex = 0;
    QByteArray field; // Field: the field's name
    bool array = false;
    int word = 0;                                     // the word's number from 0, for the two word parts
    QVector<std::int64_t> a;                          // the values in A: a field's, the length, the word
    QVector<std::int64_t> b;                          // the same in B
    QByteArray textA;                                 // Text
    QByteArray textB;                                 //
    OxlDiffMissing missing = OxlDiffMissing::Neither; // Record, Element, the word parts: the side without it
};

struct OxlDiffResult
{
    QVector<OxlDiffDevice> onlyInA;
    QVector<OxlDiffDevice> onlyInB;
    QVector<OxlDiffDevice> common; // the matched pairs, in A's order
    QVector<OxlDifference> differences;
    bool equal() const { return onlyInA.isEmpty() && onlyInB.isEmpty() && differences.isEmpty(); }
};

// Where a side cannot be read to a clean end: Complete, or the shape of its first fault.
OxlFileShape OXL_diff_input_shape(const QByteArray &bytes);

// Compares two complete inputs (OXL_diff_input_shape Complete). The export date and time (m_iDate, m_iTime of
// DeviceMoreInfo) count only when withTime is set. Devices are decoded one pair at a time, so the memory needed
// stays near the size of the two inputs.
OxlDiffResult OXL_diff(const OxlDiffInput &a, const OxlDiffInput &b, bool withTime);
