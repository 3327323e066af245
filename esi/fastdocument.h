#pragma once
// Parsing the bytes of an ESI file into a pugixml tree, for the fast reader, when that tree gives the reader exactly
// what Qt's DOM would give it. A file the fast tree cannot match cheaply is left to the DOM (see fastdocument.cpp for
// the list), and so is every file that is not well-formed: Qt's parser then gives the error with its line and column.

#include "esi/esinode.h"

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
    QByteArray text; // the document as UTF-8, parsed in place
    pugi::xml_document document;
};
