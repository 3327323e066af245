#include "cli/inputfiles.h"

#include "cli/report.h"
#include "cli/standardinput.h"
#include "esi/parallelload.h"
#include "esi/xmlparsing.h"
#include "oxl/oxlimport.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// What went wrong with an ESI file, empty when it loaded.
QString esiFailureText(const EsiLoadResult &result)
{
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
    case EsiLoadResult::TooLarge:
        return result.errorText;
    case EsiLoadResult::NotEtherCat:
        break;
    }
    return QStringLiteral("not an EtherCAT description (no Vendor element)");
}

QString loadEsiFile(const QString &path, QVector<struct_FilenameDevice> &files)
{
    return esiFailureText(esi_load_file(path, files));
}

// Named ESI files load all at once, before the inputs join the list in their order.
bool loadsAtOnce(const QString &path)
{
    return !isStandardInput(path) && inputKindOf(path) == InputKind::Esi;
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
    QStringList esiPaths;
    std::copy_if(paths.cbegin(), paths.cend(), std::back_inserter(esiPaths), loadsAtOnce);
    QVector<EsiLoadedFile> esiFiles = esi_load_files(esiPaths);
    int nextEsi = 0;
    bool allLoaded = true;
    for (const QString &path : paths) {
        QString failure;
        if (loadsAtOnce(path)) {
            EsiLoadedFile &loaded = esiFiles[nextEsi++];
            failure = esiFailureText(loaded.result);
            esi_join_loaded(loaded, files);
        } else {
            failure = loadInputFile(path, files);
        }
        if (!failure.isEmpty()) {
            reportFileError(path, failure);
            allLoaded = false;
        }
    }
    return allLoaded;
}
