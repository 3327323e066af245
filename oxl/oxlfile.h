#pragma once
// Opening OXL files and their dumps by path.

#include <QString>

#include <cstdio>

// Opens `path` with the standard file functions, the path in the local 8-bit file-name encoding (QFile::encodeName),
// so names in any script open on any platform. `mode` as for fopen; null when the file cannot be opened.
FILE *OXL_open_file(const QString &path, const char *mode);

// The text dump beside an OXL file: the OXL path with ".txt" appended (a.oxl gives a.oxl.txt).
QString OXL_dump_path(const QString &oxlPath);
