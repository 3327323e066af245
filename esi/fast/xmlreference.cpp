/*
 * Tries the text after an '&' against the five predefined names, then leaves a '#' to the digit
 * reader; each refusal is a default XmlReference, recognised by its length 0.
 */
#include "esi/fast/xmlreference.h"

#include <cstring>

namespace {

int digitValue(char ch, bool hexadecimal)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    // Bit 0x20 folds A to F onto a to f.
    const char lower = char(ch | 0x20);
    if (hexadecimal && lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

// "#65;" or "#x41;": at most six digits, so that no value overflows before it is checked.
XmlReference characterReference(const char *raw)
{
    const bool hexadecimal = raw[1] == 'x';
    const unsigned base = hexadecimal ? 16 : 10;
    const char *first = raw + (hexadecimal ? 2 : 1);
    unsigned code = 0;
    const char *at = first;
    for (; *at != ';'; ++at) {
        const int value = digitValue(*at, hexadecimal);
        // A NUL is no digit, so a text without ';' stops here. Leading zeros count towards the six
        // digits: "#0000065;" is refused.
        if (value < 0 || at - first >= 6)
            return XmlReference();
        code = code * base + unsigned(value);
    }
    if (at == first || code == 0 || code > 0xFFFD || (code >= 0xD800 && code <= 0xDFFF))
        return XmlReference();
    // "#x41;" gives code 65 and length 5, the ';' included.
    return XmlReference{code, int(at - raw) + 1};
}

} // namespace

XmlReference xml_reference_at(const char *afterAmpersand)
{
    static const struct
    {
        const char *name;
        char value;
    } predefined[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto &entity : predefined) {
        // The size includes the ';', so "ampx" does not match.
        const int size = int(std::strlen(entity.name));
        if (std::strncmp(afterAmpersand, entity.name, size_t(size)) == 0)
            return XmlReference{unsigned(entity.value), size};
    }
    if (*afterAmpersand != '#')
        return XmlReference();
    return characterReference(afterAmpersand);
}
