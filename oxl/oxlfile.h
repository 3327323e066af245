#pragma once
// Opening OXL files and their dumps by path, and checking that a file is a whole sequence of exports.

#include <QString>

#include <cstdint>
#include <cstdio>

// Opens `path` with the standard file functions, the path in the local 8-bit file-name encoding (QFile::encodeName),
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
        Complete, // empty, or every record whole and the last one an END record
        ReadFailed,
        Malformed, // a record head no reader can step over, at `offset`
        CutOff,    // the file ends inside a record or after an export without its END record
    };
    Status status = Complete;
    std::int64_t size = 0;   // the bytes the walk read
    std::int64_t offset = 0; // where the malformed head starts
    int error = 0;           // errno of a failed read
};

// Walks `stream` (rewound first) record by record to its end.
OxlFileShape OXL_file_shape(FILE *stream);
// The reason for a message, "cut off after 580 bytes"; empty for a complete file.
QString OXL_file_shape_text(const OxlFileShape &shape);
// The reason given for a malformed record head.
QString OXL_malformed_head_text();
