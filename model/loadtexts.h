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

// The module descriptions a device description references (InfoReference) and what became of them. `reference` is
// the reference as the file writes it ("Beckhoff BKxxxx MDP\BKxxxxModules.xml").
inline QString module_reference_not_found_text(const QString &reference)
{
    return QStringLiteral("modules of %1 not found beside the file").arg(reference);
}

// A module description found for the reference but not used; `why` is one of the reasons below or a load's reason.
inline QString module_reference_refused_text(const QString &reference, const QString &why)
{
    return QStringLiteral("modules of %1 not taken: %2").arg(reference, why);
}

inline QString module_reference_absolute_text()
{
    return QStringLiteral("an absolute path is not followed");
}

inline QString module_reference_outside_text()
{
    return QStringLiteral("the path leads out of the file's folder");
}

inline QString module_reference_itself_text()
{
    return QStringLiteral("the file references itself");
}

inline QString module_reference_not_regular_text()
{
    return QStringLiteral("not a regular file");
}

inline QString module_reference_broken_link_text()
{
    return QStringLiteral("a symbolic link that leads nowhere or in a loop");
}

inline QString module_reference_too_large_text(qint64 limitBytes)
{
    return QStringLiteral("larger than %1 MiB").arg(limitBytes / (1024 * 1024));
}

inline QString module_reference_not_module_text()
{
    return QStringLiteral("no EtherCAT module description (its root element is not EtherCATModule)");
}

// The vendor ids in the hex form of the views.
inline QString module_reference_vendor_text(const QString &found, const QString &own)
{
    return QStringLiteral("vendor %1, not the file's vendor %2").arg(found, own);
}

// The modules were taken; the files the module description references in turn are not read (one level only).
inline QString module_reference_not_followed_text(const QString &reference)
{
    return QStringLiteral("modules of %1 taken; the files it references in turn are not read").arg(reference);
}
