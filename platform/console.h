#pragma once
// The standard streams of a command-line program: bytes in and out as they are, texts in the console's encoding.

#include <QByteArray>
#include <QString>

namespace platform {

// Call first in main: standard input and output pass bytes unchanged (an OXL file through a pipe, the program's own
// line ends), and the console shows the texts written to it (UTF-8 where the system has a choice).
void prepareStandardStreams();
// The bytes of `text` as the console shows it.
QByteArray consoleText(const QString &text);

} // namespace platform
