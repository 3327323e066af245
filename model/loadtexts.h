#pragma once
// The reasons a load or a save gives for a file, written once for every reader, the save and both front ends; a
// message puts the file's name before them ("oxltool: a.oxl: cannot be read: No such file or directory").

#include <QString>

// `systemReason` is the system's own words ("Permission denied", "Is a directory").
inline QString load_cannot_read_text(const QString &systemReason)
{
    return QStringLiteral("cannot be read: %1").arg(systemReason);
}

// Memory ran out while the file was read or its model built: the file fails alone, the program goes on.
inline QString load_too_large_text()
{
    return QStringLiteral("file too large to load");
}

// Memory ran out while the export, its dump or the file appended to was held: nothing was written, the old OXL file
// and its dump stay as they were.
inline QString save_out_of_memory_text()
{
    return QStringLiteral("not enough memory to export");
}

// Memory ran out after the files were read, while a command's output or checks were made: the command ends with it.
inline QString out_of_memory_text()
{
    return QStringLiteral("not enough memory to go on");
}

// An OXL input of no bytes at all: there is nothing to list, dump, check or export.
inline QString load_holds_no_export_text()
{
    return QStringLiteral("holds no export");
}
