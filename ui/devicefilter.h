#pragma once
// Finding devices in the device tree: which devices a filter text keeps, and the tool tips of the tree's items.

#include <QString>

#include "model/xmlparsing.h"

// True when the device's name (in any of the file's languages), type text, product code or revision contains
// `text`, ignoring case and the surrounding blanks. The numbers are matched as the views show them ("0x3f03052"), so
// "0x3f03052" and "3f03052" both find the same device. An empty text keeps every device.
bool device_matches_filter(const struct_EtherCatDevice &device, const QString &text);

// The full name as the tree shows it, type text, product code and revision in hex, the file's path, and the names in
// every language the file gives.
QString device_item_tool_tip(const struct_EtherCatDevice &device, const struct_FilenameDevice &file);
// The file's full path and its number of devices.
QString file_item_tool_tip(const struct_FilenameDevice &file);
