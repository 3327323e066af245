#pragma once
// Writing one export to disk without ever losing a file. The new OXL file (for an append: the old bytes and the
// export behind them) and its dump are written to temporary files beside the old ones, synced and renamed over
// them, so a failure, a full disk or a signal leaves the old pair as it was. Every save of one target, present or
// absent, holds an exclusive lock on a hidden lock file beside it, so an append goes behind the last export, an
// overwrite waits for a running append, and the target appears only by the rename of a complete file. A save
// replaces only what is its own: an OXL file (complete, cut off or empty) and a dump, never an input, another kind
// of file or a file another user's link leads to. An append goes behind a complete OXL file only. The dump is made
// from the bytes written, never read back.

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
        NotWritable,       // the OXL file exists and may not be written
        NotRegularFile,    // the OXL file is a folder, a FIFO, a device, or a symlink to nothing
        FolderNotWritable, // the file exists, but no file can be made beside it to replace it
        SameAsInput,       // the OXL file or its dump is one of the input files, standard input's file included
        OtherKindOfFile,   // the existing OXL file is no OXL file (an ESI file, a dump), or its dump no dump
        PlantedLink,       // the OXL file or its dump is a symlink another user put in a shared (sticky) folder
        NoDevice,          // the export would hold no device: nothing is written
        NotCompleteOxl,    // an append onto a file that is no complete OXL file
        WriteFailed,       // the OXL file could not be written
        DumpFailed,        // the dump could not be written
    };
    Status status = Saved;
    // The file concerned: the OXL path, or the dump path when the dump is what failed or was refused.
    QString path;
    // What went wrong, for a message that names `path`: "No space left on device", "not a complete OXL file (cut off
    // after 580 bytes); nothing appended", "no device to export"; empty when saved.
    QString reason;

    bool ok() const { return status == Saved; }
};

// Writes the devices at `positions` of `files` as one export (see OXL_write_devices) into `oxlPath`, and the dump
// of the whole file into OXL_dump_path of the file written (through a symlink: beside the link's target).
// `inputPaths` are the files loaded for the export (the window's are all it shows; "-" is standard input, compared
// by the file it reads): the output and its dump may be none of them, as an imported OXL file does not keep all an
// export wrote.
// Nothing is shown. A failure leaves the OXL file and its dump as they were (only a failing rename of the dump, or
// a SIGKILL between the two renames, leaves the old dump beside the new file; the next save writes it anew).
OxlSaveResult OXL_save_devices(const QString &oxlPath, OxlSaveMode mode, const QVector<str_FilenameDevice> &files,
                               const QVector<QPair<int, int>> &positions, const QDateTime &exportTime,
                               const QStringList &inputPaths);

// Undoes a save that a signal interrupts: removes its temporary files, and its lock file unless another save holds it.
// Async-signal-safe, for a program's signal handlers. Returns false when the save has already finished (both files
// renamed): the program should then go on and report the save it made rather than end.
bool OXL_undo_unfinished_save();

// Installs handlers for SIGINT, SIGTERM and SIGHUP that undo an unfinished save and end the program as the signal
// asks, or, once the save has finished, let the program report it (a second signal then ends it). For a program
// without an event loop that saves once and ends (oxltool).
void OXL_undo_save_on_signals();

// Called with the name of each step a save reaches ("waiting" for the lock, "locked", "staged OXL", "staged dump",
// "renamed OXL", "saved"),
// so a test can stop or kill the saving process between two steps. None is installed in the program.
using OxlSaveStepHook = void (*)(const char *step);
void OXL_set_save_step_hook(OxlSaveStepHook hook);
