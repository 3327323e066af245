#pragma once
// The references of the fast tree's texts and attribute values, read in one place: the parse checks with it that the
// tree holds only references Qt resolves the same way (esi/fast/fastdocument.cpp), the node resolves them with it
// when a text is read (esi/fast/fastnode.cpp).

// A reference: the character it stands for, and the length of its name and ';' after the '&'.
struct XmlReference
{
    unsigned code = 0;
    int length = 0;
};

// Reads the reference that starts just after an '&' of a NUL-terminated text. A predefined entity (amp, lt, gt,
// quot, apos) or a character reference of 1 to 0xFFFD outside the surrogates, which Qt reads as one character; any
// other (an entity Qt keeps as a node, a character Qt would cut to 16 bits, a surrogate, a malformed reference) gives
// length 0.
XmlReference xml_reference_at(const char *afterAmpersand);
