#pragma once
// The guard the ESI loader runs before it builds a DOM. Qt's DOM parser descends one call per element level and
// slows down with the square of the depth: a document nested some ten thousand levels deep takes it seconds and then
// overflows the stack. Real ESI files are a dozen levels deep.

#include "esi/xmlparsing.h"

#include <QIODevice>

// Deeper documents are refused. Internal entities can add a few hundred levels more (Qt caps what one entity
// expands to at 4096 characters), which the DOM parser still takes without trouble.
constexpr int kXmlNestingMax = 256;

// Reads `device` to the end of the document, or to its first element nested deeper than kXmlNestingMax. Within the
// limit it rewinds the device and returns true. Beyond it, it returns false and fills `result` as a parse error:
// NotWellFormed, a message naming the limit, the line and column of that element. A document that is not
// well-formed counts as within the limit up to its first fault; the DOM parser reports that fault. A device that
// cannot be rewound gives CannotRead.
bool xml_check_nesting(QIODevice &device, EsiLoadResult &result);
