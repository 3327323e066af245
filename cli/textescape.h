#pragma once
// Names and texts from the files, made safe to print on a terminal.

#include <QByteArray>

// `text` with every control character written as an escape: the C0 controls and DEL as \xNN, the C1 controls of
// UTF-8 (U+0080 to U+009F, which some terminals obey as well) as \u00NN. An ESC in a device name thus shows as \x1b
// instead of moving the cursor or forging lines of output. Everything else, invalid UTF-8 included, stays as it is.
QByteArray printableText(const QByteArray &text);
