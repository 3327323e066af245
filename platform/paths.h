#pragma once
// File names as the system takes them, and files of the standard file functions opened by such a name.
//
// POSIX systems take a name as bytes: the local 8-bit encoding (QFile::encodeName), unchanged. Windows takes names
// in UTF-16; its 8-bit ("ANSI") code page cannot spell most names (a Chinese name on a Western system), so there
// the bytes are UTF-8 and every call that opens, examines or removes a file turns them into UTF-16 first.

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace platform {

// The bytes of the name `path` for the calls of platform/ and openFile.
QByteArray filePath(const QString &path);
// The name of the bytes `path` (the reverse of filePath).
QString pathText(const QByteArray &path);
// Opens `path` (as filePath gives it) with the standard file functions; `mode` as for fopen. Null when it cannot
// be opened, the reason in errno.
FILE *openFile(const QByteArray &path, const char *mode);

} // namespace platform
