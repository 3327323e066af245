#pragma once
// Writing one export to disk without ever losing a file. A new or replaced OXL file and its dump are written to
// temporary files beside them, synced and renamed over the old ones, so a failure, a full disk or a signal leaves
// the old pair as it was. An append goes behind a complete OXL file only, under an exclusive lock, and is cut back
// to the old length on any failure. The dump is made from the bytes written, never read back from the path.

#include "model/xmlparsing.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

enum class OxlSaveMode
{
    Overwrite, // the file is replaced (or created)
    Append,    // the export goes behind the exports the file already holds (an absent file is created)
};

struct OxlSaveResult
{
    enum Status
    {
        Saved,
        NotWritable,    // the OXL file exists and may not be written
        NotRegularFile, // the OXL file is a folder, a FIFO, a device
        SameAsInput,    // the OXL file or its dump is one of the input files
        NotCompleteOxl, // an append onto a file that is no complete OXL file
        WriteFailed,    // the OXL file could not be written
        DumpFailed,     // the dump could not be written
    };
    Status status = Saved;
    // The file concerned: the OXL path, or the dump path for DumpFailed.
    QString path;
    // What went wrong, for a message: "No space left on device", "cut off after 580 bytes".
    QString reason;

    bool ok() const { return status == Saved; }
};

// Writes the devices at `positions` of `files` as one export (see OXL_write_devices) into `oxlPath`, and the dump
// of the whole file into OXL_dump_path(oxlPath). `inputPaths` are the files the devices came from; an output that
// is one of them is refused. Nothing is shown. A failure leaves the OXL file and its dump as they were (only a
// failing rename of the dump, after the OXL file is complete, leaves the old dump beside the new file).
OxlSaveResult OXL_save_devices(const QString &oxlPath, OxlSaveMode mode, const QVector<str_FilenameDevice> &files,
                               const QVector<QPair<int, int>> &positions, const QDateTime &exportTime,
                               const QStringList &inputPaths);

// Undoes a save that a signal interrupts: removes its temporary files and cuts an unfinished append back to the old
// length. Async-signal-safe, for a program's SIGINT and SIGTERM handlers, which then end the program.
void OXL_undo_unfinished_save();
