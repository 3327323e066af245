#pragma once
// "-" as an input file: standard input, read whole the first time it is asked for. Its type is decided by its
// content, as it has no extension: "<" (after blanks and a byte-order mark, in UTF-8, UTF-16 or UTF-32) or a UTF-16
// or UTF-32 byte-order mark starts an ESI file, anything else is taken as OXL (input_kind_of_content).

#include "cli/inputfiles.h"

#include <QByteArray>
#include <QString>

bool isStandardInput(const QString &path);

// The whole file, or standard input for "-". False with the reason in *error when it cannot be read.
bool readInputBytes(const QString &path, QByteArray *bytes, QString *error);

InputKind inputKindOfContent(const QByteArray &bytes);

// Loads standard input from memory, as the core loads a named file; the file records are named "-". A device
// description there takes the modules it references from `available` (the files named beside it).
InputLoad loadStandardInput(const ModuleDescriptionList &available = {});
