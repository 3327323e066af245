#pragma once
// The reasons a load or a save gives for a file, written once for every reader, the save and both front ends; a
// message puts the file's name before them ("oxltool: a.oxl: cannot be read: No such file or directory").
// They are written in English and translated in the context "FileReason": the program's language gives their form
// (English under C or --lang en, Chinese in the Chinese window and under a Chinese locale). Without a translation,
// as in the core's own tests, they stay as written here.

#include <QCoreApplication>
#include <QString>

// `systemReason` is the system's own words ("Permission denied", "Is a directory").
inline QString load_cannot_read_text(const QString &systemReason)
{
    return QCoreApplication::translate("FileReason", "cannot be read: %1").arg(systemReason);
}

// Memory ran out while the file was read or its model built: the file fails alone, the program goes on.
inline QString load_too_large_text()
{
    return QCoreApplication::translate("FileReason", "file too large to load");
}

// Memory ran out while the export, its dump or the file appended to was held: nothing was written, the old OXL file
// and its dump stay as they were.
inline QString save_out_of_memory_text()
{
    return QCoreApplication::translate("FileReason", "not enough memory to export");
}

// Memory ran out after the files were read, while a command's output or checks were made: the command ends with it.
inline QString out_of_memory_text()
{
    return QCoreApplication::translate("FileReason", "not enough memory to go on");
}

// An OXL input of no bytes at all: there is nothing to list, dump, check or export.
inline QString load_holds_no_export_text()
{
    return QCoreApplication::translate("FileReason", "holds no export");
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
    return QCoreApplication::translate("FileReason", "modules of %1 not found beside the file").arg(reference);
}

// A module description found for the reference but not used; `why` is one of the reasons below or a load's reason.
inline QString module_reference_refused_text(const QString &reference, const QString &why)
{
    return QCoreApplication::translate("FileReason", "modules of %1 not taken: %2").arg(reference, why);
}

inline QString module_reference_absolute_text()
{
    return QCoreApplication::translate("FileReason", "an absolute path is not followed");
}

inline QString module_reference_outside_text()
{
    return QCoreApplication::translate("FileReason", "the path leads out of the file's folder");
}

inline QString module_reference_itself_text()
{
    return QCoreApplication::translate("FileReason", "the file references itself");
}

// A module description, an OXL file or its dump that is a folder, a device or a pipe.
inline QString not_regular_file_text()
{
    return QCoreApplication::translate("FileReason", "not a regular file");
}

inline QString module_reference_broken_link_text()
{
    return QCoreApplication::translate("FileReason", "a symbolic link that leads nowhere or in a loop");
}

inline QString module_reference_too_large_text(qint64 limitBytes)
{
    return QCoreApplication::translate("FileReason", "larger than %1 MiB").arg(limitBytes / (1024 * 1024));
}

inline QString module_reference_not_module_text()
{
    return QCoreApplication::translate("FileReason",
                                       "no EtherCAT module description (its root element is not EtherCATModule)");
}

// The vendor ids in the hex form of the views.
inline QString module_reference_vendor_text(const QString &found, const QString &own)
{
    return QCoreApplication::translate("FileReason", "vendor %1, not the file's vendor %2").arg(found, own);
}

// The modules were taken; the files the module description references in turn are not read (one level only).
inline QString module_reference_not_followed_text(const QString &reference)
{
    return QCoreApplication::translate("FileReason",
                                       "modules of %1 taken; the files it references in turn are not read")
        .arg(reference);
}

// ---------------------------------------------------------------------------------------------------------------
// Reading an ESI file

// `line` and `column` where the reader stopped, `readerReason` the reader's own words.
inline QString load_not_well_formed_text(int line, int column, const QString &readerReason)
{
    return QCoreApplication::translate("FileReason", "not well-formed XML at line %1, column %2: %3")
        .arg(line)
        .arg(column)
        .arg(readerReason);
}

inline QString load_not_ethercat_text()
{
    return QCoreApplication::translate("FileReason", "not an EtherCAT description (no Vendor element)");
}

// The reader's bounds on a hostile document; each limit is a count.
inline QString load_too_many_namespaces_text(int limit)
{
    return QCoreApplication::translate("FileReason", "an element with more than %1 namespace declarations").arg(limit);
}

inline QString load_too_many_namespaces_in_scope_text(int limit)
{
    return QCoreApplication::translate("FileReason", "an element with more than %1 namespace declarations in scope")
        .arg(limit);
}

inline QString load_nested_too_deep_text(int limit)
{
    return QCoreApplication::translate("FileReason", "elements nested deeper than %1 levels").arg(limit);
}

inline QString load_too_many_attributes_text(int limit)
{
    return QCoreApplication::translate("FileReason", "an element with more than %1 attributes").arg(limit);
}

inline QString load_entity_declaration_text()
{
    return QCoreApplication::translate("FileReason", "entity declarations are not supported in device descriptions");
}

// ---------------------------------------------------------------------------------------------------------------
// Reading an OXL file

inline QString oxl_malformed_head_text()
{
    return QCoreApplication::translate("FileReason", "malformed OXL record head (a length below 8 or above the 16 MiB "
                                                     "record limit, or a negative type)");
}

// `offset` is the byte where the malformed record head starts.
inline QString oxl_malformed_head_at_text(qint64 offset)
{
    return QCoreApplication::translate("FileReason", "%1 at byte %2").arg(oxl_malformed_head_text()).arg(offset);
}

// The file ends inside a record after `size` bytes.
inline QString oxl_cut_off_text(qint64 size)
{
    return QCoreApplication::translate("FileReason", "cut off after %1 bytes").arg(size);
}

// ---------------------------------------------------------------------------------------------------------------
// Saving an export: why the OXL file or its dump is not written

inline QString save_imported_oxl_text()
{
    return QCoreApplication::translate(
        "FileReason", "an imported OXL file does not keep everything the export wrote: save under another name");
}

inline QString save_planted_link_text()
{
    return QCoreApplication::translate("FileReason", "a symlink of another user in a shared folder: not followed");
}

// The kinds of file an output may already be, as the refusals below name them.
inline QString save_oxl_kind_text()
{
    return QCoreApplication::translate("FileReason", "an OXL file");
}

inline QString save_dump_kind_text()
{
    return QCoreApplication::translate("FileReason", "a dump");
}

inline QString save_esi_kind_text()
{
    return QCoreApplication::translate("FileReason", "an ESI file");
}

// "a.xml is an ESI file, not an OXL file": `kind` and `wanted` are kinds from above.
inline QString save_other_kind_text(const QString &name, const QString &kind, const QString &wanted)
{
    return QCoreApplication::translate("FileReason", "%1 is %2, not %3").arg(name, kind, wanted);
}

// A file of no kind the program writes.
inline QString save_not_kind_text(const QString &name, const QString &wanted)
{
    return QCoreApplication::translate("FileReason", "%1 is not %2").arg(name, wanted);
}

inline QString save_output_is_standard_input_text()
{
    return QCoreApplication::translate("FileReason", "the output is the file read as standard input");
}

inline QString save_output_is_input_text(const QString &input)
{
    return QCoreApplication::translate("FileReason", "the output is the input file %1").arg(input);
}

inline QString save_symlink_loop_text()
{
    return QCoreApplication::translate("FileReason", "a symlink loop");
}

inline QString save_dangling_symlink_text()
{
    return QCoreApplication::translate("FileReason", "a symlink whose target does not exist");
}

inline QString save_folder_not_writable_text()
{
    return QCoreApplication::translate("FileReason", "the folder is not writable: cannot replace safely");
}

inline QString save_not_writable_text()
{
    return QCoreApplication::translate("FileReason", "the file does not have write permission");
}

inline QString save_too_large_to_append_text()
{
    return QCoreApplication::translate("FileReason", "the file is too large to append to");
}

// `shapeReason` is why the file read is not a whole OXL file ("cut off after 20 bytes").
inline QString save_not_complete_oxl_text(const QString &shapeReason)
{
    return QCoreApplication::translate("FileReason", "not a complete OXL file (%1); nothing appended").arg(shapeReason);
}

// Another program replaced the file each time it was locked.
inline QString save_kept_replaced_text()
{
    return QCoreApplication::translate("FileReason", "the file kept being replaced");
}

inline QString save_empty_path_text()
{
    return QCoreApplication::translate("FileReason", "the file path is empty");
}

inline QString save_no_device_text()
{
    return QCoreApplication::translate("FileReason", "no device to export");
}
