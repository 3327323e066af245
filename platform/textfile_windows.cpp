// Text files on Windows: lines end in "\r\n".
#include "platform/textfile.h"

namespace platform {

QByteArray textFileBytes(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() + text.count('\n'));
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            bytes.append('\r');
        bytes.append(text[i]);
    }
    return bytes;
}

} // namespace platform
