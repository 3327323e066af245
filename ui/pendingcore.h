#pragma once
// Temporary: the agreed core interfaces the window calls, until the reader lands on main.
// Removed (and the real headers included) as soon as they do.

#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdio>

#include "model/xmlparsing.h"

std::uint32_t xmlGetuintString(QChar *c);
QString xmlGetStringuint(std::uint32_t num);

struct EsiLoadResult
{
    enum Status
    {
        Loaded,
        CannotRead,
        NotWellFormed,
        NotEtherCat
    };
    Status status;
    QString errorText;
    int line;
    int column;
};
EsiLoadResult esi_load_file(const QString &path, QVector<str_FilenameDevice> &files);
