#include "esi/xmlcharconversion.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

QString textOf(const QChar *c)
{
    return c ? QString(c, -1) : QString();
}

// Every conversion works on the text's upper-case copy. For a text of ASCII characters only, upper-casing changes
// nothing that the comparisons below (made without regard to case) or Qt's number conversion (which takes hex
// digits in either case) tell apart, so such a text, the usual one, is read in place without making the copy.
struct UpperText
{
    explicit UpperText(const QString &text)
        : ascii(std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; })),
          text(ascii ? text : text.toUpper()), sensitivity(ascii ? Qt::CaseInsensitive : Qt::CaseSensitive)
    {
    }
    // Searches for an upper-case ASCII text; a short loop, as the texts here are a few characters long.
    int indexOf(QLatin1String what, int from = 0) const
    {
        for (int i = from; i + what.size() <= text.size(); ++i) {
            if (matchesAt(i, what))
                return i;
        }
        return -1;
    }
    bool contains(QLatin1String what) const { return indexOf(what) >= 0; }
    bool equals(QLatin1String what) const { return text.size() == what.size() && matchesAt(0, what); }
    bool matchesAt(int at, QLatin1String what) const
    {
        for (int j = 0; j < what.size(); ++j) {
            if (upperAt(at + j) != ushort(uchar(what.at(j).toLatin1())))
                return false;
        }
        return true;
    }
    ushort upperAt(int i) const
    {
        const ushort ch = text.at(i).unicode();
        return ascii && ch >= 'a' && ch <= 'z' ? ushort(ch - 'a' + 'A') : ch;
    }

    const bool ascii;
    const QString text;
    const Qt::CaseSensitivity sensitivity;
};

int hexDigitValue(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const ushort lower = c | 0x20; // only A to F and a to f land on a to f
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The code of one character of a UTF-16 text or of one byte of a UTF-8 text: the plain texts below are ASCII, and a
// byte of a multi-byte sequence is no digit either.
ushort codeOf(QChar ch)
{
    return ch.unicode();
}

ushort codeOf(char ch)
{
    return uchar(ch);
}

// The usual number texts: up to nine decimal digits, or up to eight hexadecimal digits after "#x" or "0x" or with a
// letter A to F among them. For these the general steps below give just the value of the digits, read here in
// place; false for any other text (blanks, signs, words, longer numbers, other markers), which takes those steps.
template <typename Char> bool plainNumberOf(const Char *digits, int count, std::uint32_t &value)
{
    const bool prefixed =
        count > 2 && (codeOf(digits[0]) == '#' || codeOf(digits[0]) == '0') && (codeOf(digits[1]) | 0x20) == 'x';
    if (prefixed) {
        digits += 2;
        count -= 2;
    }
    if (count == 0 || count > 9)
        return false;
    std::uint64_t decimal = 0;
    std::uint64_t hexadecimal = 0;
    bool letter = false;
    for (int i = 0; i < count; ++i) {
        const int digit = hexDigitValue(codeOf(digits[i]));
        if (digit < 0)
            return false;
        letter = letter || digit > 9;
        decimal = decimal * 10 + std::uint64_t(digit);
        hexadecimal = hexadecimal * 16 + std::uint64_t(digit);
    }
    if (!prefixed && !letter) {
        value = std::uint32_t(decimal);
        return true;
    }
    if (count > 8)
        return false;
    value = std::uint32_t(hexadecimal);
    return true;
}

bool plainNumberOf(const QString &text, std::uint32_t &value)
{
    return plainNumberOf(text.constData(), text.size(), value);
}

// Up to nine decimal digits and nothing else, the usual text of a flag or a decimal number.
template <typename Char> bool plainDecimalOf(const Char *digits, int count, std::uint32_t &value)
{
    return plainNumberOf(digits, count, value) &&
           std::all_of(digits, digits + count, [](Char ch) { return codeOf(ch) >= '0' && codeOf(ch) <= '9'; });
}

// The usual data text, nothing but hexadecimal digits, read pair by pair in place with the rules of the general
// steps below; false for any other text.
template <typename Char> bool plainDataBytesOf(const Char *digits, int count, std::uint32_t &value)
{
    if (!std::all_of(digits, digits + count, [](Char ch) { return hexDigitValue(codeOf(ch)) >= 0; }))
        return false;
    const int first = count % 2; // an odd length drops the first digit
    value = 0;
    if (count - first > 8) // more than four bytes do not fit
        return true;
    for (int i = first, shift = 0; i < count; i += 2, shift += 8)
        value |= std::uint32_t(hexDigitValue(codeOf(digits[i])) * 16 + hexDigitValue(codeOf(digits[i + 1]))) << shift;
    return true;
}

// Real files write hexadecimal numbers as #x1600, 0x1600, DT1018 (data-type names) or plain 1A: the text is
// hexadecimal when it contains "#X", "0X", "DT" or any of the letters A to F ("DT" holds a D).
bool looksHexadecimal(const UpperText &upper)
{
    for (int i = 0; i < upper.text.size(); ++i) {
        const ushort ch = upper.upperAt(i);
        if (ch >= 'A' && ch <= 'F')
            return true;
        if (ch == 'X' && i > 0 && (upper.upperAt(i - 1) == '#' || upper.upperAt(i - 1) == '0'))
            return true;
    }
    return false;
}

QString withoutFirst(QString text, QLatin1String marker, Qt::CaseSensitivity sensitivity)
{
    const int at = text.indexOf(marker, 0, sensitivity);
    if (at >= 0)
        text.remove(at, marker.size());
    return text;
}

// Removes the first "#X", then the first "0X", then the first "DT", and converts the rest in base 16. The usual
// text carries one prefix and nothing else to remove; it is converted where it stands.
template <typename Convert> auto hexNumberOf(const UpperText &upper, bool *ok, Convert convert)
{
    const QLatin1String markers[] = {QLatin1String("#X"), QLatin1String("0X"), QLatin1String("DT")};
    const bool prefixOnly = (upper.indexOf(markers[0]) == 0 || upper.indexOf(markers[1]) == 0) &&
                            std::none_of(std::begin(markers), std::end(markers),
                                         [&](QLatin1String marker) { return upper.indexOf(marker, 2) >= 0; });
    if (prefixOnly)
        return convert(upper.text.midRef(2), ok, 16);
    QString rest = upper.text;
    for (QLatin1String marker : markers)
        rest = withoutFirst(rest, marker, upper.sensitivity);
    return convert(QStringRef(&rest), ok, 16);
}

// Shared by the unsigned and the signed reading; Convert is toUInt or toInt of a QStringRef.
template <typename Number, typename Convert> Number numberFromText(const QString &text, Convert convert)
{
    std::uint32_t plain = 0;
    if (plainNumberOf(text, plain)) // a value beyond the signed range fails the signed conversion
        return plain <= std::uint32_t(std::numeric_limits<Number>::max()) ? Number(plain) : 0;
    const UpperText upper(text);
    if (upper.contains(QLatin1String("TRUE")))
        return 1;
    if (upper.contains(QLatin1String("FALSE")))
        return 0;
    bool ok = false;
    const Number value =
        looksHexadecimal(upper) ? hexNumberOf(upper, &ok, convert) : convert(QStringRef(&upper.text), &ok, 10);
    return ok ? value : 0;
}

int hexDigitCount(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar ch) {
        const ushort c = ch.unicode();
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }));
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
    std::uint32_t plain = 0;
    if (plainDecimalOf(text.constData(), text.size(), plain))
        return plain > 0;
    const UpperText upper(text);
    if (upper.equals(QLatin1String("TRUE")))
        return true;
    bool ok = false;
    const int value = upper.text.toInt(&ok, 10);
    return ok && value > 0;
}

namespace {
// Text forms in enumerator order; IP_PS has one but is never read from ESI text.
const char *const tokenTexts[] = {"",   "IP", "PS", "IP_PS", "PI", "SP", "SO", "SI", "OS", "OP", "OI",   "IB",
                                  "BI", "m",  "o",  "c",     "ro", "rw", "wo", "t",  "r",  "tr", "NONE", "EQ"};
constexpr int tokenCount = int(sizeof tokenTexts / sizeof tokenTexts[0]);

// The upper-case copy must equal the token's text in upper case; the texts are ASCII letters and '_'.
bool equalsTokenText(const UpperText &upper, const char *token)
{
    const int size = upper.text.size();
    int i = 0;
    for (; token[i] != '\0'; ++i) {
        const ushort upperToken = token[i] >= 'a' && token[i] <= 'z' ? ushort(token[i] - 'a' + 'A') : ushort(token[i]);
        if (i == size || upper.upperAt(i) != upperToken)
            return false;
    }
    return i == size;
}

// An ASCII text against a token's text, without regard to case.
bool equalsIgnoringAsciiCase(Utf8View text, const char *token)
{
    int i = 0;
    for (; token[i] != '\0'; ++i) {
        if (i == text.size || std::toupper(uchar(text.data[i])) != std::toupper(uchar(token[i])))
            return false;
    }
    return i == text.size;
}

} // namespace

NMTOKEN xmlGetEnumNmtoken(const QString &text)
{
    const UpperText upper(text);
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
    return numberFromText<std::uint32_t>(text,
                                         [](const QStringRef &t, bool *ok, int base) { return t.toUInt(ok, base); });
}

std::int32_t xmlGetIntString(const QString &text)
{
    return numberFromText<std::int32_t>(text,
                                        [](const QStringRef &t, bool *ok, int base) { return t.toInt(ok, base); });
}

std::uint32_t xmlGetuintStringBigEnd(const QString &text)
{
    std::uint32_t plain = 0;
    if (plainDataBytesOf(text.constData(), text.size(), plain))
        return plain;
    const UpperText upper(text);
    const QString digits = upper.contains(QLatin1String("#X"))
                               ? withoutFirst(upper.text, QLatin1String("#X"), upper.sensitivity)
                               : bytePairsReversed(upper.text);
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

QByteArray xmlGetStringuintBytes(std::uint32_t num)
{
    return xmlGetStringuint(num).toLatin1();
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

// The UTF-8 forms read the plain texts in place; any other text takes the general steps on its UTF-16 form, so both
// forms give the same result for the same text.

bool xmlGetboolean(Utf8View text)
{
    std::uint32_t plain = 0;
    if (plainDecimalOf(text.data, text.size, plain))
        return plain > 0;
    return xmlGetboolean(text.toString());
}

NMTOKEN xmlGetEnumNmtoken(Utf8View text)
{
    // Upper-casing changes only a to z in an ASCII text; beyond ASCII it may even make ASCII letters.
    if (!text.isAscii())
        return xmlGetEnumNmtoken(text.toString());
    for (int value = 1; value < tokenCount; ++value) {
        if (value != IP_PS && equalsIgnoringAsciiCase(text, tokenTexts[value]))
            return NMTOKEN(value);
    }
    return UnknownType;
}

std::uint32_t xmlGetuintString(Utf8View text)
{
    std::uint32_t plain = 0;
    if (plainNumberOf(text.data, text.size, plain))
        return plain;
    return xmlGetuintString(text.toString());
}

std::int32_t xmlGetIntString(Utf8View text)
{
    std::uint32_t plain = 0;
    if (plainNumberOf(text.data, text.size, plain) && plain <= std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return std::int32_t(plain);
    return xmlGetIntString(text.toString());
}

std::uint32_t xmlGetuintStringBigEnd(Utf8View text)
{
    std::uint32_t plain = 0;
    if (plainDataBytesOf(text.data, text.size, plain))
        return plain;
    return xmlGetuintStringBigEnd(text.toString());
}

QString Utf8View::toString() const
{
    int marks = 0;
    while (size - 3 * marks >= 3 && std::memcmp(data + 3 * marks, "\xEF\xBB\xBF", 3) == 0)
        ++marks;
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(data + 3 * marks, size - 3 * marks);
}

bool Utf8View::isAscii() const
{
    return std::all_of(data, data + size, [](char ch) { return uchar(ch) < 0x80; });
}

int Utf8View::utf16Size() const
{
    // Every byte that starts a character counts once, one of a four-byte sequence twice (a surrogate pair).
    int units = 0;
    for (int i = 0; i < size; ++i) {
        const uchar byte = uchar(data[i]);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}
