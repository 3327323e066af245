#pragma once
// Messages of oxltool on standard error, each one line that starts with the program's name and names the file
// it concerns: "oxltool: a.xml: not an EtherCAT description (no Vendor element)".

#include <QString>

void reportFileError(const QString &path, const QString &message);
// What does not stop the command: "oxltool: warning: lib/a.xml: not well-formed XML ...; left out".
void reportFileWarning(const QString &path, const QString &message);
// A message that concerns no single file: "oxltool: no device to export in a.xml, b.xml".
void reportError(const QString &message);
void reportWarning(const QString &message);
// A usage error of `command` ("export", or empty for the program itself), with a hint at its --help.
void reportUsageError(const QString &command, const QString &message);
// The reason of the last failed C library call (errno), for a message.
QString lastSystemError();
