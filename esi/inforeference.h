#pragma once
// The module descriptions a device description names in its InfoReference elements (a relative path, written with
// "\" as on Windows or with "/"): where on disk a reference leads, how such a file is read without ever reading
// outside the referencing file's folder tree or waiting on a pipe or a device, and whether what was found may give
// the referencing file its modules. Nothing here shows a message; the reasons are the texts of model/loadtexts.h.

#include "model/xmlparsing.h"

#include <QByteArray>
#include <QString>

// The largest module description read for a reference. The real ones are about 1 MB (166 terminals), the largest
// real device description is 3.5 MB; a reference to anything far larger is no module description worth the memory.
constexpr qint64 kModuleDescriptionMaxBytes = 64 * 1024 * 1024;

// Where a reference leads on disk.
struct ReferencePlace
{
    QString path;    // the file found, empty when there is none
    QString refusal; // why the reference is not followed (nothing was read), empty otherwise
};

// Looks for the reference beside the file at `referencingPath`: first the relative path it writes, below the
// referencing file's folder, then a file of its name in that folder. Names compare case-insensitively (vendor
// packages come from Windows): a name's own letter case first, else the first entry of the folder in name order
// whose name matches. An absolute path, a path whose ".." leaves the folder, an entry that is a symbolic link to
// nothing (or in a loop) or that leads out of the folder tree, a file that is no regular file, one over
// kModuleDescriptionMaxBytes and the referencing file itself are refused with the reason.
ReferencePlace locate_module_reference(const QString &referencingPath, const QByteArray &reference);

// The file name a reference ends in, after its last "\" or "/".
QString module_reference_file_name(const QByteArray &reference);

// Reads the module description at `path` (found by locate_module_reference) into a record appended to files, its own
// references left unread. The file is opened without waiting and read only when it still is a regular file within
// kModuleDescriptionMaxBytes. Returns the reason it gave no record, empty when it did.
QString read_module_description(const QString &path, QVector<str_FilenameDevice> &files);

// Why `description` may not give its modules to `file`: it is no module description (root EtherCATModule) or of
// another vendor. Empty when it may.
QString module_description_refusal(const str_FilenameDevice &description, const str_FilenameDevice &file);
