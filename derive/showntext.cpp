#include "derive/showntext.h"

#include <algorithm>

namespace {

const QChar ellipsis(0x2026);

} // namespace

QString shown_text(const QString &text)
{
    if (text.size() <= kShownTextMax)
        return text;
    int kept = kShownTextMax - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + ellipsis;
}

QString shown_text(const QByteArray &utf8)
{
    // A character takes at most four bytes, so this many bytes decode to more characters than are shown whenever
    // the text is longer; a character cut at the end is then beyond what is shown.
    constexpr int enoughBytes = 4 * kShownTextMax + 4;
    return shown_text(QString::fromUtf8(utf8.constData(), std::min(utf8.size(), enoughBytes)));
}
