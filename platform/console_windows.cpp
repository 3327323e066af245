// The standard streams on Windows. The C runtime opens them in text mode, which turns "\n" into "\r\n" on the way
// out (a "\r\n" of the program's own into "\r\r\n") and stops reading at a 0x1A byte; the console shows bytes in
// its own code page, where Chinese comes out as "??". So: binary streams, and UTF-8 for the console.
#include "platform/console.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

void prepareStandardStreams()
{
    for (FILE *stream : {stdin, stdout, stderr})
        _setmode(_fileno(stream), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

QByteArray consoleText(const QString &text)
{
    return text.toUtf8();
}

} // namespace platform
