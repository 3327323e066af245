/*
 * Works on bytes in one pass and does not decode UTF-8, which is how invalid sequences come
 * through unchanged.
 */
#include "cli/textescape.h"

namespace {

// Highest digit first, padded with zeros: 0x9b gives "9b" with two digits and "009b" with four.
void appendHex(QByteArray &out, unsigned value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.append("0123456789abcdef"[(value >> shift) & 0xFu]);
}

} // namespace

QByteArray printableText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Without the cast, bytes from 0x80 up could be negative as char and count as below 0x20.
        const auto byte = static_cast<unsigned char>(text.at(i));
        if (byte < 0x20 || byte == 0x7f) {
            out.append("\\x");
            appendHex(out, byte, 2);
        } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text.at(i + 1)) >= 0x80 &&
                   static_cast<unsigned char>(text.at(i + 1)) <= 0x9f) {
            out.append("\\u");
            appendHex(out, static_cast<unsigned char>(text.at(++i)), 4);
        } else {
            out.append(char(byte));
        }
    }
    return out;
}
