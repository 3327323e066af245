#include "cli/inputfiles.h"

#include "cli/report.h"
#include "cli/standardinput.h"
#include "esi/xmlparsing.h"
#include "oxl/oxlimport.h"

#include <QFileInfo>

namespace {

QString loadEsiFile(const QString &path, QVector<struct_FilenameDevice> &files)
{
    const EsiLoadResult result = esi_load_file(path, files);
    switch (result.status) {
    case EsiLoadResult::Loaded:
        return QString();
    case EsiLoadResult::CannotRead:
        return QStringLiteral("cannot be read: %1").arg(result.errorText);
    case EsiLoadResult::NotWellFormed:
        return QStringLiteral("not well-formed XML at line %1, column %2: %3")
            .arg(result.line)
            .arg(result.column)
            .arg(result.errorText);
    case EsiLoadResult::NotEtherCat:
        break;
    }
    return QStringLiteral("not an EtherCAT description (no Vendor element)");
}

QString loadOxlFile(const QString &path, QVector<struct_FilenameDevice> &files)
{
    return OXL_import_file(path, files).reason;
}

} // namespace

InputKind inputKindOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (extension.contains(QLatin1String("xml"), Qt::CaseInsensitive))
        return InputKind::Esi;
    if (extension.contains(QLatin1String("oxl"), Qt::CaseInsensitive))
        return InputKind::Oxl;
    return InputKind::Unsupported;
}

QString loadInputFile(const QString &path, QVector<struct_FilenameDevice> &files)
{
    if (isStandardInput(path))
        return loadStandardInput(files);
    switch (inputKindOf(path)) {
    case InputKind::Esi:
        return loadEsiFile(path, files);
    case InputKind::Oxl:
        return loadOxlFile(path, files);
    case InputKind::Unsupported:
        break;
    }
    return QStringLiteral("unsupported file type (the extension must contain \"xml\" for an ESI file or \"oxl\" "
                          "for an OXL file)");
}

bool loadInputFiles(const QStringList &paths, QVector<struct_FilenameDevice> &files)
{
    bool allLoaded = true;
    for (const QString &path : paths) {
        const QString failure = loadInputFile(path, files);
        if (!failure.isEmpty()) {
            reportFileError(path, failure);
            allLoaded = false;
        }
    }
    return allLoaded;
}
