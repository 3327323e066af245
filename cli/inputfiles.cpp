#include "cli/inputfiles.h"

#include "cli/report.h"
#include "esi/parallelload.h"
#include "esi/xmlparsing.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlimport.h"

#include <QFileInfo>

#include <cstdio>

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

QString unsupportedText()
{
    return QStringLiteral("unsupported file type (the extension must contain \"xml\" for an ESI file or \"oxl\" "
                          "for an OXL file)");
}

// The ESI files among paths, which load all at once.
QStringList esiPathsOf(const QStringList &paths)
{
    QStringList esiPaths;
    for (const QString &path : paths) {
        if (inputKindOf(path) == InputKind::Esi)
            esiPaths << path;
    }
    return esiPaths;
}

QString loadOxlFile(const QString &path, QVector<struct_FilenameDevice> &files)
{
    FILE *stream = OXL_open_file(path, "rb");
    if (!stream)
        return QStringLiteral("cannot be read: %1").arg(lastSystemError());
    int errorCode = 0;
    const bool imported = device_writeoxltodevices(stream, path, files, &errorCode);
    std::fclose(stream);
    if (imported)
        return QString();
    if (errorCode == -2)
        return malformedOxlRecordText();
    return QStringLiteral("cannot be imported (error code %1)").arg(errorCode);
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
    switch (inputKindOf(path)) {
    case InputKind::Esi:
        return loadEsiFile(path, files);
    case InputKind::Oxl:
        return loadOxlFile(path, files);
    case InputKind::Unsupported:
        break;
    }
    return unsupportedText();
}

bool loadInputFiles(const QStringList &paths, QVector<struct_FilenameDevice> &files)
{
    // The ESI files load at once on all cores; each joins the list at its place among the inputs.
    QVector<EsiLoadedFile> esiFiles = esi_load_files(esiPathsOf(paths));
    int nextEsi = 0;
    bool allLoaded = true;
    for (const QString &path : paths) {
        QString failure;
        switch (inputKindOf(path)) {
        case InputKind::Esi: {
            EsiLoadedFile &loaded = esiFiles[nextEsi++];
            failure = esiFailureText(loaded.result);
            esi_join_loaded(loaded, files);
            break;
        }
        case InputKind::Oxl:
            failure = loadOxlFile(path, files);
            break;
        case InputKind::Unsupported:
            failure = unsupportedText();
            break;
        }
        if (!failure.isEmpty()) {
            reportFileError(path, failure);
            allLoaded = false;
        }
    }
    return allLoaded;
}
