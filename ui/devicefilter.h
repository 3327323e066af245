#pragma once
// The tool tips of the device tree's items, which tell a device found with the filter from its namesakes.

#include <QString>

#include "model/xmlparsing.h"

// The full name as the tree shows it, type text, product code and revision in hex, the file's path, the names in
// every language the file gives and what went wrong with the module descriptions the file references.
QString device_item_tool_tip(const struct_EtherCatDevice &device, const struct_FilenameDevice &file);
// The file's full path, its number of devices and the module descriptions it took modules from.
QString file_item_tool_tip(const struct_FilenameDevice &file);
