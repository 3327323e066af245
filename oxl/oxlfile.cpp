#include "oxl/oxlfile.h"

#include <QFile>

FILE *OXL_open_file(const QString &path, const char *mode)
{
    if (path.isEmpty())
        return nullptr;
    return std::fopen(QFile::encodeName(path).constData(), mode);
}

QString OXL_dump_path(const QString &oxlPath)
{
    return oxlPath + QStringLiteral(".txt");
}
