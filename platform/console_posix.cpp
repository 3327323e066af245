// The standard streams on POSIX systems: already binary; texts in the locale's encoding.
#include "platform/console.h"

namespace platform {

void prepareStandardStreams() {}

QByteArray consoleText(const QString &text)
{
    return text.toLocal8Bit();
}

} // namespace platform
