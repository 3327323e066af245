#pragma once
// Parsing an ESI file into a DOM document, as QDomDocument::setContent does with namespace processing, but with a
// limit on the nesting depth of elements: Qt's parser descends recursively, so a file of a few ten thousand nested
// elements would exhaust the stack.

#include <QDomDocument>
#include <QIODevice>
#include <QString>

// Real files nest elements about a dozen deep; this is the common limit of XML parsers (libxml2's default).
constexpr int maxElementDepth = 256;

// Parses the open device (its XML prolog decides the encoding) into document. On failure returns false with the
// parser's message and the 1-based line and column of the fault.
bool parse_esi_document(QIODevice *device, QDomDocument &document, QString *errorText, int *line, int *column);
