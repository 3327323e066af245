#pragma once
// Text files as the system's editors expect them.

#include <QByteArray>

namespace platform {

// `text` with the system's line ends: unchanged on POSIX systems; on Windows every "\n" not already after a "\r"
// becomes "\r\n", as the standard text mode writes it, but a "\r\n" stays one line end (never "\r\r\n").
QByteArray textFileBytes(const QByteArray &text);

} // namespace platform
