#pragma once
// The checks before an export, as oxltool prints them: one line per warning, naming the file and the device.

#include "model/xmlparsing.h"

#include <cstdio>

// Prints the warnings for every device of `files` to `out`, "a.xml: device 2: text"; returns how many there were.
int printExportWarnings(FILE *out, const QVector<str_FilenameDevice> &files);
