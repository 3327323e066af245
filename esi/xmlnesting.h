#pragma once
// The limits of an ESI document's structure that the parse (esi/documentparse.h) holds both trees to.

// How deep the elements of an ESI document may nest. Qt's DOM parser descends one call per element level and slows
// down with the square of the depth: a document nested some ten thousand levels deep takes it seconds and then
// overflows the stack. Real ESI files are a dozen levels deep; 256 is the common limit of XML parsers (libxml2's
// default). The parse stops at the first element beyond it, entities' elements included.
constexpr int kXmlNestingMax = 256;

// How many attributes one element may carry. Qt's parser and its DOM look every new attribute up among the element's
// others, so their time grows with the square of the count: 20000 attributes take seconds, 100000 minutes. Real ESI
// elements carry fewer than ten; the parse refuses the first element beyond 1024 before Qt reads its attributes.
constexpr int kXmlAttributesMax = 1024;
