#pragma once
// A small object dictionary for the CoE rows, in the core and in the window: plain and string objects, a record
// type with a nested record, a record holding an array, and object 0.

#include "model/xmlparsing.h"

DataTypeSubItem subItem(std::uint32_t subIdx, const char *name, const char *type, int bits, NMTOKEN access = ro);

// Objects: 0x1000 (UDINT 5001), 0x1008 (a string), 0x1018 (record DT1018 whose fourth sub-item is the record
// DT1019), 0x1019 (UDINT, its sub-index infos give DT1019's defaults), 0x1c12 (record DT1C12 whose second
// sub-item is the array DT1C12ARR of UINT, at data type position 4), object 0 (UDINT).
struct_FilenameDevice dictionaryFile();
