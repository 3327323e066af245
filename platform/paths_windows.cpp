// File names on Windows: UTF-8 bytes, opened through the UTF-16 ("wide") functions.
#include "platform/paths.h"
#include "platform/widepath.h"

namespace platform {

QByteArray filePath(const QString &path)
{
    return path.toUtf8();
}

QString pathText(const QByteArray &path)
{
    return QString::fromUtf8(path);
}

FILE *openFile(const QByteArray &path, const char *mode)
{
    return _wfopen(widePath(path).c_str(), QString::fromLatin1(mode).toStdWString().c_str());
}

} // namespace platform
