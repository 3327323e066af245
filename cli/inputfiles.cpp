#include "cli/inputfiles.h"

#include "cli/report.h"
#include "cli/standardinput.h"
#include "cli/textescape.h"
#include "model/loadtexts.h"
#include "oxl/modulereferences.h"
#include "platform/console.h"

#include <algorithm>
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

ModuleDescriptionList recordsOf(const QVector<InputLoad> &loads)
{
    ModuleDescriptionList records;
    for (const InputLoad &load : loads)
        for (const str_FilenameDevice &file : load.files)
            records.append(&file);
    return records;
}

// The records of a library are hundreds of thousands of small blocks: freeing them one by one when the command is
// done would take longer than reading the files on all cores did. oxltool ends right after its command and the
// system takes the whole process back at once, so a copy that shares the records keeps them until then.
void keepUntilExit(const QVector<struct_FilenameDevice> &files)
{
    static auto *const kept = new QVector<QVector<struct_FilenameDevice>>; // never freed, on purpose
    kept->append(files);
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
    // Standard input has no folder: a device description read there takes the modules it references from the files
    // named beside it, so it is read before they join the list.
    const bool readsStandardInput = std::any_of(list.inputs.cbegin(), list.inputs.cend(),
                                                [](const ListedInput &input) { return input.standardInput; });
    const InputLoad standardInput = readsStandardInput ? loadStandardInput(recordsOf(loads)) : InputLoad();
    int next = 0;
    bool allLoaded = true;
    for (const ListedInput &input : list.inputs) {
        InputLoad load = input.standardInput ? standardInput : std::move(loads[next++]);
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
    keepUntilExit(files);
    return allLoaded;
}

int printModuleReferenceWarnings(FILE *out, const QVector<struct_FilenameDevice> &files)
{
    int count = 0;
    for (const struct_FilenameDevice &file : files) {
        for (const QString &warning : module_reference_warnings(file)) {
            ++count;
            if (!out)
                continue;
            const QString line = QStringLiteral("%1: %2").arg(QString::fromUtf8(file.xmlfilepath), warning);
            // The reference is the file's text: its control characters are shown, not obeyed.
            std::fputs(printableText(platform::consoleText(line)).append('\n').constData(), out);
        }
    }
    return count;
}
