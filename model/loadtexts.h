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

// An OXL input of no bytes at all: there is nothing to list, dump, check or export.
inline QString load_holds_no_export_text()
{
    return QStringLiteral("holds no export");
}

// A folder named as an input, or one below it, whose entries cannot be listed: its files are passed over.
inline QString load_cannot_read_folder_text()
{
    return QStringLiteral("folder cannot be read");
}

// A folder named as an input with no ESI file (extension "xml") below it.
inline QString load_no_esi_in_folder_text()
{
    return QStringLiteral("no ESI file in the folder");
}

// A file found in a folder that did not load: the rest of the library loads without it.
inline QString load_left_out_text(const QString &reason)
{
    return QStringLiteral("%1; left out").arg(reason);
}
