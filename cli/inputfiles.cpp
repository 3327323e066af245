#include "cli/inputfiles.h"

#include "cli/report.h"
#include "cli/standardinput.h"
#include "model/loadtexts.h"

#include <utility>

namespace {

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
    for (str_FilenameDevice &record : load.files)
        files.append(std::move(record));
    return failureOf(load);
}

} // namespace

InputKind inputKindOf(const QString &path)
{
    return input_kind_of_name(path);
}

InputList listInputs(const QStringList &paths)
{
    InputListOptions options;
    options.standardInput = true;
    return input_list_resolve(paths, options);
}

QString loadListedInput(const ListedInput &input, QVector<struct_FilenameDevice> &files)
{
    return joinLoad(input.standardInput ? loadStandardInput() : load_input(input.request()), files);
}

QString loadInputFile(const QString &path, QVector<struct_FilenameDevice> &files)
{
    return loadListedInput({path, QString(), inputKindOf(path), isStandardInput(path)}, files);
}

bool loadInputFiles(const QStringList &paths, QVector<struct_FilenameDevice> &files, bool quietWarnings)
{
    const InputList list = listInputs(paths);
    if (!quietWarnings) {
        for (const InputListProblem &problem : list.problems)
            reportFileWarning(problem.path, problem.reason);
    }
    QVector<InputRequest> named;
    for (const ListedInput &input : list.inputs) {
        if (!input.standardInput)
            named.append(input.request());
    }
    QVector<InputLoad> loads = load_inputs(named);
    int next = 0;
    bool allLoaded = true;
    for (const ListedInput &input : list.inputs) {
        InputLoad load = input.standardInput ? loadStandardInput() : std::move(loads[next++]);
        if (input.foundInFolder() && !load.ok()) {
            // One bad file of a library does not block the others: it is named and left out.
            if (!quietWarnings)
                reportFileWarning(input.path, load_left_out_text(failureOf(load)));
            continue;
        }
        const QString failure = joinLoad(std::move(load), files);
        if (!failure.isEmpty()) {
            reportFileError(input.path, failure);
            allLoaded = false;
        }
    }
    return allLoaded;
}
