#pragma once
// The fast tree's node: the node interface of esi/esinode.h over a pugixml tree, with texts as UTF-8 views into the
// parsed file wherever they stand there whole.

#include "esi/xmlcharconversion.h"

#include <pugixml.hpp>

#include <QByteArray>
#include <QLatin1String>

// A text of the fast tree: where it stands in the file when it is one piece without references, else joined or
// decoded into storage of its own (view then points into it).
struct FastText
{
    Utf8View view;
    QByteArray storage;

    operator Utf8View() const { return view; }
};

class FastNode
{
public:
    using Tag = Utf8View;
    using Text = FastText;

    FastNode() = default;
    explicit FastNode(pugi::xml_node node) : node(node) {}

    bool isNull() const { return !node; }
    bool isElement() const { return node.type() == pugi::node_element; }
    bool isComment() const { return node.type() == pugi::node_comment; }
    FastNode firstChild() const { return FastNode(visibleFrom(node.first_child())); }
    FastNode nextSibling() const { return FastNode(visibleFrom(node.next_sibling())); }
    FastNode parent() const { return FastNode(node.parent()); }
    Utf8View tag() const;
    bool attribute(QLatin1String name, FastText &value) const;
    FastText text() const;
    FastText commentText() const;

private:
    // The node, or the first sibling after it that Qt would have made a node of.
    static pugi::xml_node visibleFrom(pugi::xml_node node);

    pugi::xml_node node;
};
