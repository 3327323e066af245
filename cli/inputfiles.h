#pragma once
// Loading the files named on the command line into a local list through the core's loader, as the window loads a
// dropped file: by the extension, ESI files through the reader with the derivation steps, OXL files through the
// import.

#include "model/xmlparsing.h"
#include "oxl/inputload.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// The window's rule (input_kind_of_name): the part of the file name after its last ".", the whole name when it has
// none, containing "xml" or else "oxl", case-sensitive.
InputKind inputKindOf(const QString &path);

// Appends the file records of `path` to `files`. Returns an empty text on success, else what went wrong, for a
// message that names the file.
QString loadInputFile(const QString &path, QVector<struct_FilenameDevice> &files);

// Loads every path and reports each failure on standard error; false when any failed. The named files load at once
// on all cores; the records join files in the order of paths.
bool loadInputFiles(const QStringList &paths, QVector<struct_FilenameDevice> &files);

// The warnings of the files' references to module descriptions, one line each on `out` (none when it is null):
// "HEAD.xml: modules of M\MODULES.xml not found beside the file". Returns how many there are.
int printModuleReferenceWarnings(FILE *out, const QVector<struct_FilenameDevice> &files);
