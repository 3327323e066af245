#pragma once
// Parsing an ESI file into a DOM document, as QDomDocument::setContent does with namespace processing, but with the
// limits of esi/readerlimits.h: on the nesting depth of elements (Qt's parser descends recursively, so a file of a
// few ten thousand nested elements would exhaust the stack), on the attributes of one element and on the namespace
// declarations of one element and in scope (Qt's time grows with the square of their count), and refusing a
// document that declares entities, before any is expanded.

#include "esi/readerlimits.h"

#include <QDomDocument>
#include <QIODevice>
#include <QString>

// Parses the open device (its XML prolog decides the encoding) into document, refusing elements nested deeper than
// kXmlNestingMax, elements with more than kXmlAttributesMax attributes, namespace declarations beyond
// kXmlNamespacesPerElementMax on one element or kXmlNamespacesInScopeMax in scope, and any entity declaration. An
// undeclared entity in an attribute value is dropped from the value and leaves no node, as in QDomDocument's plain
// parse. On failure returns false with the parser's message and the 1-based line and column of the fault.
bool parse_esi_document(QIODevice *device, QDomDocument &document, QString *errorText, int *line, int *column);

// The text Qt's parser reads from the bytes: decoded as its input source decodes a file, a kilobyte at a time, by the
// byte-order mark and the encoding declaration it finds there (a sequence cut between two kilobytes and an encoding
// declared late in the declaration are read as Qt reads them).
QString esi_document_text(const QByteArray &bytes);
