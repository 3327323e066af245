#pragma once
// The checks before an export, as oxltool prints them: one line per warning, naming the file and the device.

#include "model/xmlparsing.h"

#include <QPair>
#include <QVector>

#include <cstdio>

// Prints the warnings for the devices of `files` at `positions` to `out`, "a.xml: device 2: text"; returns how many
// there were. With `nameDevices` each device's warnings follow a line that names it and the file it came from,
// "a.xml: device 2: EL1008 8Ch. Dig. Input 24V, 3ms (0x3f03052 rev 0x100000)", warnings or not.
int printExportWarnings(FILE *out, const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                        bool nameDevices = false);
