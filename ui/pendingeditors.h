#pragma once
// Forwards to the reader's value conversions, which have landed. Kept only while a tab still includes this name;
// include esi/xmlcharconversion.h directly instead.

#include "esi/xmlcharconversion.h"
