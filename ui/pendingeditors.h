#pragma once
// Temporary: the reader's value conversions the editors and their tabs call, until the reader lands on main.
// Removed (and esi/xmlcharconversion.h included) as soon as it does.

#include "model/xmlparsing.h"
#include "ui/pendingcore.h"

#include <QString>

QString xmlGetStringEnumNmtoken(NMTOKEN e);
