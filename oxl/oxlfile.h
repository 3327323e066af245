#pragma once
// Opening OXL files and their dumps by path, and checking that a file is a whole sequence of exports.

#include <QByteArray>
#include <QString>

#include <functional>

#include <cstdint>
#include <cstdio>

// Opens `path` with the standard file functions, the path in the system's file-name encoding (platform::filePath),
// so names in any script open on any platform. `mode` as for fopen; null when the file cannot be opened.
FILE *OXL_open_file(const QString &path, const char *mode);

// The text dump beside an OXL file: the OXL path with ".txt" appended (a.oxl gives a.oxl.txt).
QString OXL_dump_path(const QString &oxlPath);

// A record head every reader can step over: at least its own 8 bytes, within the readers' size limit, a type of
// zero or more.
bool OXL_record_head_valid(std::int32_t type, std::int32_t length);

// What a walk of an OXL file from its first byte found.
struct OxlFileShape
{
    enum Status
    {
        Complete, // every record whole and the last one an END record
        Empty,    // no bytes at all: a file that holds no export (an append may still go onto it)
        ReadFailed,
        Malformed, // a record head no reader can step over, at `offset`
        CutOff,    // the file ends inside a record or after an export without its END record
    };
    Status status = Complete;
    std::int64_t size = 0;     // the bytes the walk read
    std::int64_t offset = 0;   // where the malformed head starts
    std::int32_t headType = 0; // the malformed head's type and length
    std::int32_t headLength = 0;
    int error = 0; // errno of a failed read
    // The reason for a message, "cut off after 580 bytes"; empty for a complete file.
    QString reason;

    bool ok() const { return status == Complete; }
};

// One record as the walk meets it: the record, head included, in `bytes`. Only the record the file ends in can be
// shorter than its `length` (cut off, or a read failed inside it); it is the last one handed over.
struct OxlWalkedRecord
{
    std::int64_t offset = 0;
    std::int32_t type = 0;
    std::int32_t length = 0;
    const unsigned char *bytes = nullptr;
    std::size_t size = 0; // how many bytes of the record there are

    bool whole() const { return size == std::size_t(length); }
};
using OxlRecordVisitor = std::function<void(const OxlWalkedRecord &)>;

// The one walk over an OXL file, for every reader (import, dump, records, the file's shape): reads the record heads
// in turn, stops at one no reader can step over, reads each record whole and tracks whether the last export was
// closed by its END record. `visit` gets each record, a cut-off last one included; the shape says how the file
// ended. The stream is rewound first.
OxlFileShape OXL_walk_records(FILE *stream, const OxlRecordVisitor &visit);
OxlFileShape OXL_walk_records(const QByteArray &bytes, const OxlRecordVisitor &visit);

// Walks `stream` (rewound first) record by record to its end.
OxlFileShape OXL_file_shape(FILE *stream);
// The shape of OXL bytes where no bytes at all count as a complete file without exports: what an append may go onto
// and what a comparison takes as a side without devices.
OxlFileShape OXL_shape_empty_as_complete(const QByteArray &bytes);
