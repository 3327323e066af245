#include "esi/xmlcharconversion.h"

namespace {

QString textOf(const QChar *c)
{
    return c ? QString(c, -1) : QString();
}

// Real files write hexadecimal numbers as #x1600, 0x1600, DT1018 (data-type names) or plain 1A: the text is
// hexadecimal when it contains "#X", "0X", "DT" or any of the letters A to F ("DT" holds a D).
bool looksHexadecimal(const QString &upper)
{
    for (int i = 0; i < upper.size(); ++i) {
        const ushort ch = upper.at(i).unicode();
        if (ch >= 'A' && ch <= 'F')
            return true;
        if (ch == 'X' && i > 0 && (upper.at(i - 1) == QLatin1Char('#') || upper.at(i - 1) == QLatin1Char('0')))
            return true;
    }
    return false;
}

QString withoutFirst(QString text, const QString &marker)
{
    const int at = text.indexOf(marker);
    if (at >= 0)
        text.remove(at, marker.size());
    return text;
}

QString withoutHexMarkers(const QString &upper)
{
    return withoutFirst(withoutFirst(withoutFirst(upper, QStringLiteral("#X")), QStringLiteral("0X")),
                        QStringLiteral("DT"));
}

// Shared by the unsigned and the signed reading; Convert is QString::toUInt or QString::toInt.
template <typename Number, typename Convert> Number numberFromText(const QString &text, Convert convert)
{
    const QString upper = text.toUpper();
    if (upper.contains(QStringLiteral("TRUE")))
        return 1;
    if (upper.contains(QStringLiteral("FALSE")))
        return 0;
    bool ok = false;
    const Number value = looksHexadecimal(upper) ? convert(withoutHexMarkers(upper), &ok, 16) : convert(upper, &ok, 10);
    return ok ? value : 0;
}

int hexDigitCount(const QString &text)
{
    int count = 0;
    for (const QChar ch : text) {
        if (ch.isDigit() || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F')))
            ++count;
    }
    return count;
}

// The byte pairs of a data text, last pair first, so that the first byte becomes the lowest; an odd length drops
// the first character.
QString bytePairsReversed(const QString &upper)
{
    QString reversed;
    reversed.reserve(upper.size());
    for (int i = upper.size() - 2; i >= 0; i -= 2)
        reversed.append(upper.midRef(i, 2));
    return reversed;
}

} // namespace

bool xmlGetboolean(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper == QStringLiteral("TRUE"))
        return true;
    bool ok = false;
    const int value = upper.toInt(&ok, 10);
    return ok && value > 0;
}

namespace {
// Text forms in enumerator order; IP_PS has one but is never read from ESI text.
const char *const tokenTexts[] = {"",   "IP", "PS", "IP_PS", "PI", "SP", "SO", "SI", "OS", "OP", "OI",   "IB",
                                  "BI", "m",  "o",  "c",     "ro", "rw", "wo", "t",  "r",  "tr", "NONE", "EQ"};
constexpr int tokenCount = int(sizeof tokenTexts / sizeof tokenTexts[0]);

// The upper-case copy must equal the token's text in upper case; the texts are ASCII.
bool equalsTokenText(const QString &upper, const char *token)
{
    const int length = int(qstrlen(token));
    if (upper.size() != length)
        return false;
    for (int i = 0; i < length; ++i) {
        if (upper.at(i).unicode() != ushort(QChar::toUpper(ushort(uchar(token[i])))))
            return false;
    }
    return true;
}

} // namespace

NMTOKEN xmlGetEnumNmtoken(const QString &text)
{
    const QString upper = text.toUpper();
    for (int value = 1; value < tokenCount; ++value) {
        if (value != IP_PS && equalsTokenText(upper, tokenTexts[value]))
            return NMTOKEN(value);
    }
    return UnknownType;
}

QString xmlGetStringEnumNmtoken(NMTOKEN e)
{
    return std::uint32_t(e) < std::uint32_t(tokenCount) ? QString::fromLatin1(tokenTexts[e]) : QString();
}

std::uint32_t xmlGetuintString(const QString &text)
{
    return numberFromText<std::uint32_t>(text, [](const QString &t, bool *ok, int base) { return t.toUInt(ok, base); });
}

std::int32_t xmlGetIntString(const QString &text)
{
    return numberFromText<std::int32_t>(text, [](const QString &t, bool *ok, int base) { return t.toInt(ok, base); });
}

std::uint32_t xmlGetuintStringBigEnd(const QString &text)
{
    const QString upper = text.toUpper();
    const QString digits =
        upper.contains(QStringLiteral("#X")) ? withoutFirst(upper, QStringLiteral("#X")) : bytePairsReversed(upper);
    // More than four bytes do not fit, even when the high bytes are zero (real files carry FE03000000000000).
    if (hexDigitCount(digits) > 8)
        return 0;
    bool ok = false;
    const std::uint32_t value = digits.toUInt(&ok, 16);
    return ok ? value : 0;
}

QString xmlGetStringuint(std::uint32_t num)
{
    return num == 0 ? QStringLiteral("0x00") : QLatin1String("0x") + QString::number(num, 16);
}

bool xmlGetboolean(const QChar *c)
{
    return xmlGetboolean(textOf(c));
}

NMTOKEN xmlGetEnumNmtoken(const QChar *cc)
{
    return xmlGetEnumNmtoken(textOf(cc));
}

std::uint32_t xmlGetuintString(const QChar *c)
{
    return xmlGetuintString(textOf(c));
}

std::int32_t xmlGetIntString(const QChar *c)
{
    return xmlGetIntString(textOf(c));
}

std::uint32_t xmlGetuintStringBigEnd(const QChar *c)
{
    return xmlGetuintStringBigEnd(textOf(c));
}
