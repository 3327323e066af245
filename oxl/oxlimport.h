#pragma once
// Reading OXL files back into the device model: every export in a file (closed by its END record) becomes a new file
// entry whose devices and module catalogue are rebuilt from the records, as far as the records carry them.

#include "model/xmlparsing.h"
#include "oxl/oxlformat.h"

#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdio>

// Reads `fileIn` (binary, rewound first) to its end and appends one entry to `files` per END record, its path
// `xmlfilepath`; an export without END adds nothing. *piErrorCode: 0 success, -1 no stream, -2 malformed record
// head (length below 8 or above 16 MiB, negative type), which stops the file and drops the export under construction.
bool device_writeoxltodevices(FILE *fileIn, const QString &xmlfilepath, QVector<str_FilenameDevice> &files,
                              int *piErrorCode);
// The same into the window's global list of loaded files, for code that works on the globals (the tests); the
// loaders of the window and oxltool pass their lists explicitly.
bool device_writeoxltodevices(FILE *fileIn, QString xmlfilepath, int *piErrorCode);

// What importing one OXL file by its path gave.
struct OxlImportResult
{
    enum Status
    {
        Imported,
        CannotOpen,   // nothing was read
        StoppedEarly, // a read error, a malformed record head or a cut-off end; the exports before it were imported
        TooLarge,     // memory ran out while importing: nothing of the file was kept
        NoExport,     // the file has no bytes at all
    };
    Status status = Imported;
    // For a message: "cannot be read: Is a directory", "cut off after 580 bytes", "file too large to load",
    // "holds no export"; empty when imported.
    QString reason;
    // The system's own words when the file could not be opened ("No such file or directory"), for a message that
    // gives them alone.
    QString systemReason;

    bool ok() const { return status == Imported; }
};

// Imports the OXL file at `path` into `files` (see device_writeoxltodevices) and tells whether the file was read
// to a clean end: a file cut off behind its last END record, or one that cannot be read to its end, is reported.
OxlImportResult OXL_import_file(const QString &path, QVector<str_FilenameDevice> &files);
// The same for a file already in memory (standard input); the file entries are named `name`.
OxlImportResult OXL_import_bytes(const QByteArray &bytes, const QString &name, QVector<str_FilenameDevice> &files);

// Applies one whole record (head included, `size` bytes) to the file record, device and module group under
// construction. Counts are bounded by the record: nothing past `size` is read. Returns false when the record is of a
// kind the import passes over or too short for its head. It decodes one record alone, so a test can hand it a
// record built by hand; the import itself walks a whole file through the same decoding, with the catalogue looked up
// once per file.
bool device_oxlupdatexmldata(str_FilenameDevice *pxmlfile, const unsigned char *aOxlBuf, std::size_t size,
                             str_EtherCatDevice *device, str_commentmodule *module);

// How many commands the CoE record whose head was just read from `reader` holds (`reader` ends with the record): the
// count byte, or for 255 ("255 or more") as many as fit before the complete-access block.
std::size_t OXL_coe_command_count(const struct_OXL_COE &head, const OxlByteReader &reader);
