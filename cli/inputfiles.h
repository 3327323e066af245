#pragma once
// Loading the files named on the command line into a local list through the core's loader, as the window loads a
// dropped file: by the extension, ESI files through the reader with the derivation steps, OXL files through the
// import. A folder stands for the ESI files below it (oxl/inputlist.h).

#include "model/xmlparsing.h"
#include "oxl/inputlist.h"
#include "oxl/inputload.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// The window's rule (input_kind_of_name): the part of the file name after its last ".", the whole name when it has
// none, containing "xml" or else "oxl", case-sensitive.
InputKind inputKindOf(const QString &path);

// The inputs of the command line, "-" standard input.
InputList listInputs(const QStringList &paths);

// Appends the file records of the file `path` (not a folder) to `files`. Returns an empty text on success, else what
// went wrong, for a message that names the file.
QString loadInputFile(const QString &path, QVector<struct_FilenameDevice> &files);
QString loadListedInput(const ListedInput &input, QVector<struct_FilenameDevice> &files);

// Loads every input of paths and reports each failure on standard error; false when any file named on its own
// failed. A file found in a folder that fails, and a folder that cannot be read, are warnings (silenced by
// `quietWarnings`): the rest of a library loads without them. The files load at once on all cores; the records
// join files in the order of the inputs.
bool loadInputFiles(const QStringList &paths, QVector<struct_FilenameDevice> &files, bool quietWarnings = false);

// The warnings of the files' references to module descriptions, one line each on `out` (none when it is null):
// "HEAD.xml: modules of M\MODULES.xml not found beside the file". Returns how many there are.
int printModuleReferenceWarnings(FILE *out, const QVector<struct_FilenameDevice> &files);
