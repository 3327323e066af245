#pragma once
// The decoded records of an OXL file as oxltool prints them: one line per record, or JSON. The value forms are
// shared with diff, so a field reads the same in both.

#include "oxl/oxlrecords.h"

#include <QByteArray>

class JsonWriter;

// A field's value as text: hexadecimal ("0x1a00") for indexes, identities, addresses and data, else decimal; an
// array as its values in brackets.
QByteArray recordFieldText(const OxlRecordField &field);
// "name=value, name=value".
QByteArray recordFieldsText(const OxlRecordFields &fields);
// A text in double quotes, line feeds and quotes escaped.
QByteArray quotedText(const QByteArray &text);

// The records of one file: a line per export, per device and per record ("@0 General (40000), 52 bytes: ..."), and
// a last line with the fault of a file that does not end cleanly.
QByteArray recordListText(const OxlRecordList &list);

// The same text a record at a time, for a file whose records are never all in memory.
class RecordTextStream
{
public:
    // The record's line, after the lines of the export and the device it starts.
    QByteArray next(const OxlRecord &record);
    // The last line: the fault of a file that does not end cleanly, else nothing.
    static QByteArray end(const OxlFileShape &shape);

private:
    int m_exportNumber = 0;
    int m_deviceNumber = 0;
};

void writeRecordFieldJson(JsonWriter &json, const OxlRecordField &field);
// One record as a JSON object.
void writeRecordJson(JsonWriter &json, const OxlRecord &record);
// The "fault" and "faultOffset" members of a file that does not end cleanly; nothing for one that does.
void writeRecordFaultJson(JsonWriter &json, const OxlFileShape &shape);
// One file as a JSON object: "file", "records" and, when the file has one, "fault" and "faultOffset".
void writeRecordListJson(JsonWriter &json, const QByteArray &path, const OxlRecordList &list);
