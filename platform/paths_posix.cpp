// File names on POSIX systems: the local 8-bit bytes as they are.
#include "platform/paths.h"

#include <QFile>

namespace platform {

QByteArray filePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString pathText(const QByteArray &path)
{
    return QFile::decodeName(path);
}

FILE *openFile(const QByteArray &path, const char *mode)
{
    return std::fopen(path.constData(), mode);
}

} // namespace platform
