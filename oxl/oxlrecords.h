#pragma once
// An OXL file decoded record by record, for reading and comparing exports: every field of every record under the
// name its layout gives it (oxlformat.h), the elements that follow a head, and where the file went wrong, if it did.

#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

// One field of a layout: a number, or the numbers of a fixed array (ModuleIdent, m_aDesc).
struct OxlRecordField
{
    QByteArray name;
    QVector<std::int64_t> values;
    bool array = false;
};
using OxlRecordFields = QVector<OxlRecordField>;

struct OxlRecord
{
    std::int64_t offset = 0;
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    QByteArray kind;        // the dump's name of the record type ("END" for 0); empty for a type it does not know
    int exportNumber = 1;   // counts from 1; an END record closes its export
    int deviceNumber = 0;   // counts from 1 within the export, from its General record on; 0 before the first
    OxlRecordFields fields; // the head after its type and length
    QByteArray elementName; // what one element is: "sync manager", "entry", "command", "slot", ...
    QVector<OxlRecordFields> elements;
    QVector<std::uint32_t> completeAccess; // CoE: the words of the complete-access block after the commands
    QByteArray text;                       // DeviceMoreInfo: the text without its zero filler
    QVector<std::uint32_t> extraWords;     // what else the record holds: the body of a reserved kind, left-overs
};

struct OxlRecordList
{
    QVector<OxlRecord> records; // every whole record before the fault
    OxlFileShape shape;         // Complete, or Malformed / CutOff with where
    QString fault() const { return shape.reason; }
};

// Decodes the bytes of an OXL file from its first byte to its end or to its first fault: a malformed record head,
// a record cut off by the end of the file, or a last export without its END record.
OxlRecordList OXL_decode_records(const QByteArray &bytes);
// The same, one record at a time: `visit` gets each record as it is decoded, so a large file never has all its
// records in memory at once. Returns how the file ended.
OxlFileShape OXL_decode_records(const QByteArray &bytes, const std::function<void(const OxlRecord &)> &visit);

// A field's value, found by name; 0 when the record has no such field.
std::int64_t OXL_record_value(const OxlRecordFields &fields, const char *name);
