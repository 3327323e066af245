// Text files on POSIX systems: lines end in "\n", bytes go out as they are.
#include "platform/textfile.h"

namespace platform {

QByteArray textFileBytes(const QByteArray &text)
{
    return text;
}

} // namespace platform
