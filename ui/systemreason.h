#pragma once
// The system's reason under a failure box's own text: the box keeps its text as it always read, and the
// reason the system gave ("No space left on device", "Read-only file system") follows on a line of its own, in the
// window's language.

#include <QString>

// `boxText` with `reason` on a line of its own below it; `boxText` alone when there is no reason.
QString with_system_reason(const QString &boxText, const QString &reason);

// The reason in the window's language: the system's words for the failures a load or a save meets are translated;
// any other reason is shown as it came.
QString shown_system_reason(const QString &reason);

// Why `path`, a file that exists, may not be written, in the system's words; empty when it may be.
QString write_refusal_reason(const QString &path);
