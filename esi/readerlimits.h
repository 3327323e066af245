#pragma once
// The bounds of hostile input: the limits the ESI reader holds a document to (the parse refuses a document beyond
// them, on both trees, with the position where it stops) and how much of one text the window shows. Each comes with
// the largest value the real vendor files use, so that a change can be weighed against them (the 23 vendor sample
// files, 4 KB to 3.5 MB).

// How deep the elements of an ESI document may nest. Qt's DOM parser descends one call per element level and slows
// down with the square of the depth: a document nested some ten thousand levels deep takes it seconds and then
// overflows the stack. 256 is the common limit of XML parsers (libxml2's default). The parse stops at the first
// element beyond it. Real files: 12 levels.
constexpr int kXmlNestingMax = 256;

// How many attributes one element may carry, namespace declarations not counted (they have limits of their own).
// Qt's parser and its DOM look every new attribute up among the element's others, so their time grows with the
// square of the count: 20000 attributes take seconds, 100000 minutes. The parse refuses the first element beyond it
// before Qt reads its attributes. Real files: 7 attributes.
constexpr int kXmlAttributesMax = 1024;

// How many namespace declarations (xmlns and xmlns:prefix attributes) one element may carry, and how many may be in
// scope at an element: its own and its ancestors', a prefix declared again counted again. At every end tag Qt's
// parser compares the prefixes in scope before and after it, each against each, so its time grows with the square of
// the prefixes in scope times the elements (1024 prefixes on the root of 4000 empty elements take seconds), and it
// copies the prefixes at every element that declares one (250 levels of 100 declarations take gigabytes). The parse
// stops at the first declaration beyond either. Within them Qt's DOM takes at most two and a half times its time
// without namespaces. Real files: 2 declarations on one element and 2 in scope.
constexpr int kXmlNamespacesPerElementMax = 8;
constexpr int kXmlNamespacesInScopeMax = 16;

// The most characters a view or a tool tip of the window shows of one text; a longer one is cut and ends in "…"
// (derive/showntext.h). The model, the JSON and the exports keep every text whole. Real files: the longest text a
// view shows is a comment of 717 characters (a name: 97).
constexpr int kShownTextMax = 4096;
