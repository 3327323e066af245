#pragma once
// Forwards to the reader's headers for the files that still include it; include those directly instead.

#include "esi/xmlcharconversion.h"
#include "esi/xmlparsing.h"
