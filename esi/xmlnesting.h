#pragma once
// How deep the elements of an ESI document may nest. Qt's DOM parser descends one call per element level and slows
// down with the square of the depth: a document nested some ten thousand levels deep takes it seconds and then
// overflows the stack. Real ESI files are a dozen levels deep; 256 is the common limit of XML parsers (libxml2's
// default). The parse (esi/documentparse.h) stops at the first element beyond it, entities' elements included.
constexpr int kXmlNestingMax = 256;
