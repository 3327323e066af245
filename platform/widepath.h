#pragma once
// For the Windows files of platform/ only: a name of filePath's bytes (UTF-8) in the UTF-16 of the wide calls,
// with the system's separators, and the reason of the last failed call as an errno value.

#include <QByteArray>
#include <QString>

#include <string>

namespace platform {

inline std::wstring widePath(const QByteArray &path)
{
    QString name = QString::fromUtf8(path);
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name.toStdWString();
}

// Sets errno to the value closest to GetLastError()'s, so std::strerror gives the reason.
void setErrnoFromLastError();

} // namespace platform
