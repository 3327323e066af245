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

void writeRecordFieldJson(JsonWriter &json, const OxlRecordField &field);
// One file as a JSON object: "file", "records" and, when the file has one, "fault" and "faultOffset".
void writeRecordListJson(JsonWriter &json, const QByteArray &path, const OxlRecordList &list);
