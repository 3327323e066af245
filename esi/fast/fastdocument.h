#pragma once
// Parsing the bytes of an ESI file into a pugixml tree, for the fast reader, when that tree gives the reader exactly
// what Qt's DOM would give it. A file the fast tree cannot match cheaply is left to the DOM (see fastdocument.cpp for
// the list), and so is every file that is not well-formed: Qt's parser then gives the error with its line and column.
//
// The fast tree (this folder: the parse, the node, the references, the page blocks) matches Qt 5's DOM, which parses
// through QXmlSimpleReader and decodes through QXmlInputSource and QTextCodec. Qt 6 has none of those: its DOM parses
// with QXmlStreamReader, which decodes through QStringDecoder (UTF-8, UTF-16, UTF-32 and Latin-1, other encodings
// only with ICU), checks names and references its own way and keeps character references beyond 16 bits whole. Under Qt
// 6 the rules of what is left to the DOM and how other encodings are decoded (fastdocument.cpp, esi_document_text) and
// the references Qt reads as one character (xmlreference.cpp) would follow that reader, and the DOM's limits
// (esi/documentparse.cpp, a SAX handler and an input source today) would move in front of QXmlStreamReader; the node
// and the page blocks would stay as they are.

#include "esi/fast/fastnode.h"
#include "esi/fast/fasttreememory.h"

#include <pugixml.hpp>

#include <QByteArray>

class FastDocument
{
public:
    enum Status
    {
        Parsed,
        NeedsDom,
        OutOfMemory,
    };

    // Parses the file's bytes (the buffer is taken over: the tree points into it).
    Status parse(QByteArray fileBytes);
    FastNode root() const { return FastNode(document.document_element()); }

private:
    QByteArray text;       // the document as UTF-8, parsed in place
    FastTreeBlocks blocks; // the tree's pages: declared before the tree, so they outlive it
    pugi::xml_document document;
};
