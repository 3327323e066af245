#pragma once
// A device as a library lists it: only the fields a user finds it by (name, type text, product code, revision).

#include "model/xmlparsing.h"

struct_EtherCatDevice libraryDevice(const char *name, const char *type, std::uint32_t productCode,
                                    std::uint32_t revision);
