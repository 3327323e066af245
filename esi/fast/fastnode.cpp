#include "esi/fast/fastnode.h"

#include "esi/fast/xmlreference.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace {

Utf8View viewOf(const char *raw)
{
    return Utf8View{raw, int(std::strlen(raw))};
}

void appendUtf8(QByteArray &out, unsigned code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// A text or attribute value of the tree with its references resolved, as Qt's parser hands it over.
FastText resolved(const char *raw)
{
    FastText text;
    text.view = viewOf(raw);
    const char *reference = static_cast<const char *>(std::memchr(raw, '&', size_t(text.view.size)));
    if (!reference)
        return text;
    text.storage.reserve(text.view.size);
    const char *from = raw;
    for (; reference; reference = std::strchr(from, '&')) {
        text.storage.append(from, int(reference - from));
        // The parse lets only references Qt reads as one character reach the tree (esi/fast/fastdocument.cpp).
        const XmlReference read = xml_reference_at(reference + 1);
        appendUtf8(text.storage, read.code);
        from = reference + 1 + read.length;
    }
    text.storage.append(from);
    text.view = Utf8View{text.storage.constData(), text.storage.size()};
    return text;
}

bool isAsciiSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Whether Qt drops the text: it is made of QChar::isSpace characters only (no-break spaces and the other Unicode
// spaces among them). Most texts show an ASCII character that is no space at once; a reference or a character beyond
// ASCII takes the whole check.
bool isWhiteSpaceOnly(const char *raw)
{
    const char *at = raw;
    for (; *at && uchar(*at) < 0x80 && *at != '&'; ++at) {
        if (!isAsciiSpace(*at))
            return false;
    }
    if (!*at)
        return true;
    const QString text = resolved(raw).view.toString();
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSpace(); });
}

bool isText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Character data stands in the file as it is; only plain text carries references.
FastText textOfNode(const pugi::xml_node &node)
{
    if (node.type() == pugi::node_cdata)
        return FastText{viewOf(node.value()), QByteArray()};
    return resolved(node.value());
}

} // namespace

pugi::xml_node FastNode::visibleFrom(pugi::xml_node node)
{
    while (node && node.type() == pugi::node_pcdata && isWhiteSpaceOnly(node.value()))
        node = node.next_sibling();
    return node;
}

Utf8View FastNode::tag() const
{
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return viewOf(colon ? colon + 1 : name);
}

bool FastNode::attribute(QLatin1String name, FastText &value) const
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char *qualified = attribute.name();
        if (std::strncmp(qualified, "xmlns", 5) == 0 && (qualified[5] == '\0' || qualified[5] == ':'))
            continue; // a namespace declaration, no attribute in Qt's DOM
        const char *colon = std::strchr(qualified, ':');
        const char *local = colon ? colon + 1 : qualified;
        if (std::strlen(local) == size_t(name.size()) && std::memcmp(local, name.data(), size_t(name.size())) == 0) {
            value = resolved(attribute.value());
            return true;
        }
    }
    return false;
}

FastText FastNode::text() const
{
    const pugi::xml_node first = visibleFrom(node.first_child());
    if (!first)
        return FastText();
    if (isText(first) && !visibleFrom(first.next_sibling()))
        return textOfNode(first);
    // Several pieces: every text below the element, in document order, walked without recursion.
    FastText joined;
    pugi::xml_node at = first;
    while (at) {
        if (isText(at)) {
            const FastText piece = textOfNode(at);
            joined.storage.append(piece.view.data, piece.view.size);
        }
        pugi::xml_node next = at.type() == pugi::node_element ? visibleFrom(at.first_child()) : pugi::xml_node();
        while (!next && at != node) {
            next = visibleFrom(at.next_sibling());
            if (!next)
                at = at.parent();
        }
        at = next;
    }
    joined.view = Utf8View{joined.storage.constData(), joined.storage.size()};
    return joined;
}

FastText FastNode::commentText() const
{
    return FastText{viewOf(node.value()), QByteArray()};
}
