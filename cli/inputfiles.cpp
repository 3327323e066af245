/*
 * Loads inputs and moves their file records into the caller's list, turning each load into an
 * error text that is empty on success. Named files go to the loader with the kind their name
 * gives, standard input takes its own path, and joinLoad brings both together.
 */
#include "cli/inputfiles.h"

#include "cli/report.h"
#include "cli/standardinput.h"

#include <utility>

namespace {

InputLoad loadNamedFile(const QString &path)
{
    return load_input({path, inputKindOf(path)});
}

// What went wrong with an input, empty when it loaded.
QString failureOf(const InputLoad &load)
{
    if (load.kind == InputKind::Unsupported)
        return QStringLiteral("unsupported file type (the extension must contain \"xml\" for an ESI file or \"oxl\" "
                              "for an OXL file)");
    return load.reason();
}

QString joinLoad(InputLoad load, QVector<struct_FilenameDevice> &files)
{
    // Records are moved over before the failure is looked at, so a caller must go by the returned
    // text and not by whether the list grew.
    for (str_FilenameDevice &record : load.files)
        files.append(std::move(record));
    return failureOf(load);
}

} // namespace

InputKind inputKindOf(const QString &path)
{
    return input_kind_of_name(path);
}

QString loadInputFile(const QString &path, QVector<struct_FilenameDevice> &files)
{
    return joinLoad(isStandardInput(path) ? loadStandardInput() : loadNamedFile(path), files);
}

bool loadInputFiles(const QStringList &paths, QVector<struct_FilenameDevice> &files)
{
    QVector<InputRequest> named;
    for (const QString &path : paths) {
        if (!isStandardInput(path))
            named.append({path, inputKindOf(path)});
    }
    QVector<InputLoad> loads = load_inputs(named);
    // Counts named files only. For a.xml, standard input, b.oxl the batch holds two loads, and
    // b.oxl takes loads[1]. Both loops must therefore skip the same paths.
    int next = 0;
    bool allLoaded = true;
    for (const QString &path : paths) {
        const QString failure = joinLoad(isStandardInput(path) ? loadStandardInput() : std::move(loads[next++]), files);
        if (!failure.isEmpty()) {
            reportFileError(path, failure);
            // The loop goes on, so later files are still joined and their failures reported.
            allLoaded = false;
        }
    }
    return allLoaded;
}
