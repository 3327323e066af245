#pragma once
// Value conversions for ESI texts: number, flag and name-token texts to values, and values back to the texts the
// views show. Every conversion works on an upper-case copy of its text and gives 0, false or UnknownType when the
// text does not convert. The QChar forms take a zero-terminated UTF-16 string (a QString's character data); a null
// pointer reads as the empty text.

#include "model/xmlparsing.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

bool xmlGetboolean(const QChar *c);
NMTOKEN xmlGetEnumNmtoken(const QChar *cc);
QString xmlGetStringEnumNmtoken(NMTOKEN e);
std::uint32_t xmlGetuintString(const QChar *c);
std::int32_t xmlGetIntString(const QChar *c);
std::uint32_t xmlGetuintStringBigEnd(const QChar *c);
QString xmlGetStringuint(std::uint32_t num);
// xmlGetStringuint as the 8-bit text the model holds.
QByteArray xmlGetStringuintBytes(std::uint32_t num);

// A UTF-8 text where it stands, without a copy: the texts of the fast reader point into the file's bytes.
struct Utf8View
{
    const char *data = nullptr;
    int size = 0;

    // The text in UTF-16, a byte-order mark at its start included (QString::fromUtf8 would drop it).
    QString toString() const;
    bool isAscii() const;
    // The length of the text in UTF-16 code units, as QString::size counts it.
    int utf16Size() const;
};

// The same conversions on a QString, for callers that hold one.
bool xmlGetboolean(const QString &text);
NMTOKEN xmlGetEnumNmtoken(const QString &text);
std::uint32_t xmlGetuintString(const QString &text);
std::int32_t xmlGetIntString(const QString &text);
std::uint32_t xmlGetuintStringBigEnd(const QString &text);

// The same conversions on UTF-8 text; they give what the QString forms give for the same text.
bool xmlGetboolean(Utf8View text);
NMTOKEN xmlGetEnumNmtoken(Utf8View text);
std::uint32_t xmlGetuintString(Utf8View text);
std::int32_t xmlGetIntString(Utf8View text);
std::uint32_t xmlGetuintStringBigEnd(Utf8View text);
