#pragma once
// The two document trees the ESI reader walks, behind one small node interface, so that the element readers are
// written once: DomNode over Qt's DOM (the entry points that take a QDomDocument or QDomElement) and FastNode over
// the pugixml tree the loader builds without a DOM (esi/fast/fastnode.h). Each gives what the reader looks at and
// nothing more:
//
//   isNull(), isElement(), isComment()   the kind of node (text, character data and processing instructions are
//                                        neither element nor comment)
//   firstChild(), nextSibling(), parent() the walk; a text of white space only is no node (Qt drops it)
//   tag()                                an element's local name (any prefix dropped), as Tag
//   attribute(name, value)               whether the element carries the attribute of that local name, and its value
//   text()                               all text and character data below the element, in order, as Text
//   commentText()                        a comment's text
//
// FastNode gives for every document the loader lets it read (esi/fast/fastdocument.h) what DomNode gives for the
// same document parsed by Qt.

#include <QDomElement>
#include <QLatin1String>
#include <QString>

class DomNode
{
public:
    using Tag = QString;
    using Text = QString;

    DomNode() = default;
    explicit DomNode(const QDomNode &node) : node(node) {}

    bool isNull() const { return node.isNull(); }
    bool isElement() const { return node.isElement(); }
    bool isComment() const { return node.isComment(); }
    DomNode firstChild() const { return DomNode(node.firstChild()); }
    DomNode nextSibling() const { return DomNode(node.nextSibling()); }
    DomNode parent() const { return DomNode(node.parentNode()); }
    QString tag() const { return node.toElement().tagName(); }
    bool attribute(QLatin1String name, QString &value) const
    {
        const QDomElement element = node.toElement();
        const QString key(name);
        if (!element.hasAttribute(key))
            return false;
        value = element.attribute(key);
        return true;
    }
    // QDomElement::text(), without building a new string for the usual element that holds one text node.
    QString text() const
    {
        const QDomNode first = node.firstChild();
        if (first.isNull())
            return QString();
        if (first.isText() && first.nextSibling().isNull())
            return first.nodeValue();
        return node.toElement().text();
    }
    QString commentText() const { return node.nodeValue(); }

private:
    QDomNode node;
};
