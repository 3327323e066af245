#pragma once
// Parsing an ESI file into a DOM document, as QDomDocument::setContent does with namespace processing, but with a
// limit on the nesting depth of elements (Qt's parser descends recursively, so a file of a few ten thousand nested
// elements would exhaust the stack) and on the attributes of one element (Qt's time grows with the square of their
// count), and refusing a document that declares entities, before any is expanded.

#include "esi/readerlimits.h"

#include <QDomDocument>
#include <QIODevice>
#include <QString>

// Parses the open device (its XML prolog decides the encoding) into document, refusing elements nested deeper than
// kXmlNestingMax, elements with more than kXmlAttributesMax attributes and any entity declaration. On failure returns
// false with the parser's message and the 1-based line and column of the fault.
bool parse_esi_document(QIODevice *device, QDomDocument &document, QString *errorText, int *line, int *column);

// The text Qt's parser reads from the bytes: decoded as its input source decodes a file, a kilobyte at a time, by the
// byte-order mark and the encoding declaration it finds there (a sequence cut between two kilobytes and an encoding
// declared late in the declaration are read as Qt reads them).
QString esi_document_text(const QByteArray &bytes);
