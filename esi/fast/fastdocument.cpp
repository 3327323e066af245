#include "esi/fast/fastdocument.h"

#include "esi/documentparse.h"
#include "esi/fast/fasttreememory.h"
#include "esi/fast/xmlreference.h"
#include "esi/readerlimits.h"

#include <QTextCodec>

#include <array>
#include <cstdint>
#include <cstring>

// What the fast tree cannot match cheaply, so that the file is read through Qt's DOM instead (each gives the same
// model there, only slower; real ESI files carry none of them):
// - a file that pugixml refuses: Qt's parser decides whether it is well-formed and gives the error's position;
// - a document type declaration: Qt's parser refuses its entity declarations, and what else it declares is left to
//   Qt to read;
// - an XML declaration other than version="1.0", then perhaps an encoding, then perhaps a standalone of yes or no,
//   or one not at the very start (Qt checks it closely, pugixml hardly);
// - a NUL character, a character reference outside 1 to 0xFFFD or to a surrogate (Qt cuts references to 16 bits),
//   a reference to any entity but the five predefined ones (Qt keeps an entity-reference node);
// - names beyond plain ASCII names with at most one colon inside (Qt checks name characters by Unicode class and
//   splits prefixes its own way), a prefix declared empty, attributes whose local names repeat (Qt keeps one of
//   them), more than 32 attributes on one element (the repeat check stays cheap; the DOM's parse refuses an element
//   beyond kXmlAttributesMax before Qt reads its attributes);
// - namespace declarations beyond the limits per element and in scope (the DOM's parse refuses them);
// - what XML forbids but pugixml lets pass: "]]>" in text, "--" in a comment or one ending in "-", "<" in an
//   attribute value, a processing instruction named xml or with a colon, text or a second element beside the root;
// - elements nested deeper than Qt's parse allows (Qt reports the position);
// - a file that Qt's codec does not decode to text free of lone surrogates, NUL characters and the characters 0xFFFE
//   and 0xFFFF (Qt's reader takes those for the end of its input), or to text that starts with a byte-order mark
//   character (pugixml would drop it).
// A file in an encoding other than UTF-8 (a byte-order mark of UTF-16 or UTF-32, or an encoding declaration that
// names another codec), and every file that is not plainly UTF-8, is decoded as Qt's parser decodes it, a kilobyte at
// a time (esi_document_text), and then read as UTF-8.

namespace {

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool isAsciiLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool isNameStart(char ch)
{
    return isAsciiLetter(ch) || ch == '_';
}

bool isNameChar(char ch)
{
    return isNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
}

// ---------------------------------------------------------------------------------------------------------------
// The XML declaration

// Reads the strict form of the declaration from text; at is left after it.
class DeclarationReader
{
public:
    DeclarationReader(const char *text, int size) : text(text), size(size) {}

    bool read(QByteArray &encoding)
    {
        if (!literal("<?xml") || !spaces() || !pseudoAttribute("version", value) || value != "1.0")
            return false;
        int mark = at;
        if (spaces() && word("encoding")) {
            if (!pseudoAttribute("encoding", encoding) || encoding.isEmpty() || !isAsciiLetter(encoding[0]))
                return false;
            mark = at;
        }
        at = mark;
        if (spaces() && word("standalone")) {
            if (!pseudoAttribute("standalone", value) || (value != "yes" && value != "no"))
                return false;
            mark = at;
        }
        at = mark;
        spaces();
        return literal("?>");
    }

private:
    bool literal(const char *what)
    {
        const int length = int(std::strlen(what));
        if (size - at < length || std::memcmp(text + at, what, size_t(length)) != 0)
            return false;
        at += length;
        return true;
    }
    bool word(const char *what) const
    {
        return size - at >= int(std::strlen(what)) && !std::strncmp(text + at, what, std::strlen(what));
    }
    bool spaces()
    {
        const int from = at;
        while (at < size && isSpace(text[at]))
            ++at;
        return at > from;
    }
    bool pseudoAttribute(const char *name, QByteArray &result)
    {
        if (!literal(name))
            return false;
        spaces();
        if (!literal("="))
            return false;
        spaces();
        if (at >= size || (text[at] != '"' && text[at] != '\''))
            return false;
        const char quote = text[at++];
        const int from = at;
        while (at < size && text[at] != quote) {
            if (!isNameChar(text[at]))
                return false;
            ++at;
        }
        if (at >= size)
            return false;
        result = QByteArray(text + from, at - from);
        ++at;
        return true;
    }

    const char *text;
    int size;
    int at = 0;
    QByteArray value;
};

// ---------------------------------------------------------------------------------------------------------------
// Encodings

// The byte patterns by which Qt's input source takes a file for UTF-16 or UTF-32 before it looks at any declaration.
bool looksWide(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return false;
    const uchar first = uchar(bytes[0]);
    const uchar second = uchar(bytes[1]);
    return (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE) || (first == 0x3C && second == 0) ||
           (first == 0 && second == 0x3C) || (first == 0 && second == 0);
}

// Well-formed UTF-8 without the noncharacters (how Qt's decoder treats those is left to Qt).
bool isPlainUtf8(const QByteArray &bytes)
{
    const uchar *at = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *end = at + bytes.size();
    while (at < end) {
        if (end - at >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, at, 8);
            if ((eight & 0x8080808080808080ull) == 0) {
                at += 8;
                continue;
            }
        }
        const uchar lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || end - at < length)
            return false;
        std::uint32_t code = lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (at[i] & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return false;
        at += length;
    }
    return true;
}

bool isPlainDecoded(const QString &text)
{
    const QChar *chars = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = chars[i];
        if (ch.unicode() == 0 || ch.unicode() >= 0xFFFE) // Qt's reader takes 0xFFFE and 0xFFFF for its end marks
            return false;
        if (ch.isHighSurrogate() && i + 1 < text.size() && chars[i + 1].isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            return false;
    }
    return true;
}

enum class Decoding
{
    AsIs,
    ByQt,
    Unreadable,
};

// How the bytes become UTF-8 text: as they are, when Qt's parser too would read them as UTF-8 and they are plainly
// so; through Qt's codec otherwise.
Decoding decodingOf(const QByteArray &bytes)
{
    if (looksWide(bytes))
        return Decoding::ByQt;
    const int bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char *text = bytes.constData() + bom;
    const int size = bytes.size() - bom;
    if (size >= 5 && std::memcmp(text, "<?xml", 5) == 0) {
        QByteArray encoding;
        if (!DeclarationReader(text, size).read(encoding))
            return Decoding::Unreadable;
        const QTextCodec *codec = encoding.isEmpty() ? nullptr : QTextCodec::codecForName(encoding);
        if (codec && codec->mibEnum() != 106) // 106: UTF-8
            return Decoding::ByQt;
    }
    return isPlainUtf8(bytes) ? Decoding::AsIs : Decoding::ByQt;
}

bool toUtf8Text(QByteArray &bytes)
{
    switch (decodingOf(bytes)) {
    case Decoding::AsIs:
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3); // Qt's decoder drops the byte-order mark
        return true;
    case Decoding::ByQt: {
        const QString decoded = esi_document_text(bytes);
        if (!isPlainDecoded(decoded))
            return false;
        bytes = decoded.toUtf8();
        return true;
    }
    case Decoding::Unreadable:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// The tree

// An ASCII name with at most one colon inside it.
bool isPlainName(const char *name)
{
    if (!isNameStart(*name))
        return false;
    int colons = 0;
    const char *at = name + 1;
    for (; *at; ++at) {
        if (*at == ':') {
            if (++colons > 1 || !isNameStart(at[1]))
                return false;
        } else if (!isNameChar(*at)) {
            return false;
        }
    }
    return true;
}

bool isNamespaceDeclaration(const char *name)
{
    return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

const char *localNameOf(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Every reference is one that Qt reads as one character.
bool hasPlainReferences(const char *text)
{
    for (const char *at = std::strchr(text, '&'); at; at = std::strchr(at + 1, '&')) {
        if (xml_reference_at(at + 1).length == 0)
            return false;
    }
    return true;
}

// Counts the element's namespace declarations into *declarations.
bool hasPlainAttributes(const pugi::xml_node &element, int *declarations)
{
    constexpr int attributesMax = 32;
    int count = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char *name = attribute.name();
        const char *value = attribute.value();
        if (++count > attributesMax || !isPlainName(name) || std::strchr(value, '<') || !hasPlainReferences(value))
            return false;
        const bool declaration = isNamespaceDeclaration(name);
        if (declaration && name[5] == ':' && *value == '\0')
            return false;
        *declarations += declaration ? 1 : 0;
        for (pugi::xml_attribute other = attribute.next_attribute(); other; other = other.next_attribute()) {
            const char *otherName = other.name();
            if (!std::strcmp(name, otherName))
                return false;
            if (!declaration && !isNamespaceDeclaration(otherName) &&
                !std::strcmp(localNameOf(name), localNameOf(otherName)))
                return false;
        }
    }
    return true;
}

bool isPlainComment(const char *text)
{
    const size_t size = std::strlen(text);
    return !std::strstr(text, "--") && (size == 0 || text[size - 1] != '-');
}

bool isPlainInstruction(const pugi::xml_node &instruction)
{
    const char *target = instruction.name();
    return isPlainName(target) && !std::strchr(target, ':') && qstricmp(target, "xml") != 0;
}

// The namespace declarations in scope at each level of the walk: inScope[depth] counts those of the element at that
// depth and of its ancestors.
using DeclarationsInScope = std::array<int, kXmlNestingMax + 1>;

bool isPlainElement(const pugi::xml_node &element, int depth, DeclarationsInScope &inScope)
{
    const char *name = element.name();
    int declarations = 0;
    if (depth > kXmlNestingMax || !isPlainName(name) || std::strncmp(name, "xmlns:", 6) == 0 ||
        !hasPlainAttributes(element, &declarations))
        return false;
    inScope[size_t(depth)] = inScope[size_t(depth - 1)] + declarations;
    return declarations <= kXmlNamespacesPerElementMax && inScope[size_t(depth)] <= kXmlNamespacesInScopeMax;
}

bool isPlainNode(const pugi::xml_node &node, int depth, DeclarationsInScope &inScope)
{
    switch (node.type()) {
    case pugi::node_element:
        return isPlainElement(node, depth, inScope);
    case pugi::node_pcdata:
        return !std::strstr(node.value(), "]]>") && hasPlainReferences(node.value());
    case pugi::node_cdata:
        return true;
    case pugi::node_comment:
        return isPlainComment(node.value());
    case pugi::node_pi:
        return isPlainInstruction(node);
    default: // a document type or a declaration inside the document
        return false;
    }
}

// Walks the whole tree without recursion.
bool hasPlainTree(const pugi::xml_node &root)
{
    DeclarationsInScope inScope{};
    pugi::xml_node at = root;
    int depth = 1;
    while (at) {
        if (!isPlainNode(at, depth, inScope))
            return false;
        pugi::xml_node next = at.first_child();
        if (next) {
            ++depth;
        } else {
            while (!next && at != root) {
                next = at.next_sibling();
                if (!next) {
                    at = at.parent();
                    --depth;
                }
            }
        }
        at = next;
    }
    return true;
}

// Around the root: the declaration first if any, comments and processing instructions, no text.
bool hasPlainProlog(const pugi::xml_document &document, const QByteArray &text)
{
    int elements = 0;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_declaration:
            if (node != document.first_child() || !text.startsWith("<?xml"))
                return false;
            break;
        case pugi::node_comment:
            if (!isPlainComment(node.value()))
                return false;
            break;
        case pugi::node_pi:
            if (!isPlainInstruction(node))
                return false;
            break;
        default:
            return false;
        }
    }
    return elements == 1;
}

} // namespace

FastDocument::Status FastDocument::parse(QByteArray fileBytes)
{
    fast_tree_use_page_blocks();
    text = std::move(fileBytes);
    // pugixml would drop a byte-order mark at the start, where Qt's decoder has left a character.
    if (!toUtf8Text(text) || std::memchr(text.constData(), '\0', size_t(text.size())) ||
        text.startsWith("\xEF\xBB\xBF"))
        return NeedsDom;
    if (text.startsWith("<?xml")) {
        QByteArray encoding;
        if (!DeclarationReader(text.constData(), text.size()).read(encoding))
            return NeedsDom;
    }
    // Texts keep their carriage returns and their references (resolved as Qt does when read, esi/fast/fastnode.cpp);
    // comments and processing instructions are nodes, as in Qt's DOM.
    constexpr unsigned options = pugi::parse_pi | pugi::parse_comments | pugi::parse_cdata | pugi::parse_declaration |
                                 pugi::parse_doctype | pugi::parse_fragment;
    // pugixml parses in place up to the last byte but one: it gives the last byte up for the end mark, and text
    // there would be lost. A blank behind the root changes nothing.
    text.append(' ');
    const FastTreeBlocks::Carving carving(blocks);
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(text.data(), size_t(text.size()), options, pugi::encoding_utf8);
    if (result.status == pugi::status_out_of_memory)
        return OutOfMemory;
    if (!result || !hasPlainProlog(document, text) || !hasPlainTree(document.document_element()))
        return NeedsDom;
    return Parsed;
}
