#pragma once
// The tool tips of the device tree's items, which tell a device found with the filter from its namesakes.

#include <QString>

#include "model/xmlparsing.h"

// The full name, type text, product code and revision in hex, and the file's path.
QString device_item_tool_tip(const struct_EtherCatDevice &device, const struct_FilenameDevice &file);
// The file's full path and its number of devices.
QString file_item_tool_tip(const struct_FilenameDevice &file);
