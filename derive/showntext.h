#pragma once
// How much of a text the window's views and tool tips show. The model, the JSON and the exports keep every text
// whole; a view lays out what it is given, and a name of tens of megabytes would keep the window busy for seconds at
// every repaint and at its close.

#include "esi/readerlimits.h"

#include <QByteArray>
#include <QString>

// `text` as a view shows it: whole up to kShownTextMax characters, else its first kShownTextMax - 1 and "…" (never
// half of a surrogate pair).
QString shown_text(const QString &text);
// The same of a UTF-8 text, decoding no more of it than is shown.
QString shown_text(const QByteArray &utf8);
