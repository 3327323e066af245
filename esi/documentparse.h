#pragma once
// Parsing an ESI file into a DOM document, as QDomDocument::setContent does with namespace processing, but with a
// limit on the nesting depth of elements: Qt's parser descends recursively, so a file of a few ten thousand nested
// elements would exhaust the stack; and refusing a document that declares entities, before any is expanded.

#include "esi/xmlnesting.h"

#include <QDomDocument>
#include <QIODevice>
#include <QString>

// Parses the open device (its XML prolog decides the encoding) into document, refusing elements nested deeper than
// kXmlNestingMax and any entity declaration. On failure returns false with the parser's message and the 1-based line
// and column of the fault.
bool parse_esi_document(QIODevice *device, QDomDocument &document, QString *errorText, int *line, int *column);
