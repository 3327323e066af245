#pragma once
// The readable dump of an OXL file: every record with its type, length, kind and its words after the head in
// hexadecimal, two lines per record.

#include "oxl/oxlfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>

// How a dump's first line starts ("OXL Version V1.0.28 "): what tells a dump from other text.
#define OXL_DUMP_FIRST_LINE_START "OXL Version "

// The name the dump gives a record type ("General", "SM", "ModuleCoEInitCmd"); empty for a type it does not know.
const char *OXL_record_kind_name(std::uint32_t type);

// Dumps every record of `fileIn` (rewound first, read in binary mode) into `out`, up to the end of the file, across
// END records. *piErrorCode is set to 0 (when given). Returns false when a stream is missing or a malformed record
// head (length below 8 or beyond the readers' record-size limit, negative type) is met; that head is reported with
// an "Err para" line, and the lines before it stay.
bool OXL_write_log_devices(FILE *out, FILE *fileIn, int *piErrorCode);

// The same dump of the OXL file `fileIn` (rewound first) or of the OXL bytes `oxlBytes` into `out`, in one walk
// that also tells how the file ended (complete, cut off, malformed), for a reader that reports it.
OxlFileShape OXL_dump_records(FILE *out, FILE *fileIn);
OxlFileShape OXL_dump_records(FILE *out, const QByteArray &oxlBytes);
// The dump of the OXL bytes `oxlBytes` as one text built in memory (its "\n" and "\r\n" as written), for a save
// that writes it beside them. Memory that runs out throws std::bad_alloc rather than cutting the text short.
QByteArray OXL_dump_text(const QByteArray &oxlBytes);
