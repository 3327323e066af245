// Opening, dropping and importing files: the files are read on a worker thread (ui/loadworker.*) and joined into
// the list of loaded files here, on the window's thread, once the load has ended.
#include "oxl/inputlist.h"
#include "ui/loadworker.h"
#include "ui/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include "oxl/modulereferences.h"

namespace {

QString fileNameOf(const str_FilenameDevice &file)
{
    return QFileInfo(QString::fromUtf8(file.xmlfilepath)).fileName();
}

// What the files loaded from `first` on tell about module descriptions: the references that gave no modules, and
// for a module description the files loaded before that reference it and still lack its modules.
QStringList moduleReferenceNews(const QVector<str_FilenameDevice> &files, int first)
{
    QStringList news;
    for (int index = first; index < files.size(); ++index) {
        const str_FilenameDevice &file = files.at(index);
        for (const QString &warning : module_reference_warnings(file))
            news << QStringLiteral("%1: %2").arg(fileNameOf(file), warning);
        if (!file.moduleLinks.isModuleDescription)
            continue;
        QStringList referencing;
        for (int before = 0; before < first; ++before) {
            if (module_reference_awaits(files.at(before), file))
                referencing << fileNameOf(files.at(before));
        }
        if (!referencing.isEmpty())
            news << QObject::tr("%1 is referenced by %2: open them again to take its modules")
                        .arg(fileNameOf(file), referencing.join(QStringLiteral(", ")));
    }
    return news;
}

} // namespace

void MainWindow::loadFiles(const QVector<LoadRequest> &requests, LoadFailureRule rule)
{
    InputList inputs;
    for (const LoadRequest &request : requests)
        inputs.inputs.append({request.path, QString(), request.kind, false});
    loadInputList(inputs, rule);
}

void MainWindow::loadInputList(const InputList &inputs, LoadFailureRule rule)
{
    QVector<LoadRequest> requests;
    for (const ListedInput &input : inputs.inputs)
        requests.append({input.path, input.kind});
    const int first = g_xmlfiledevices.size();
    QVector<LoadOutcome> outcomes =
        load_files_in_background(this, requests, rule == StopAtFirstFailure, g_xmlfiledevices);
    bool allLoaded = true;
    QStringList leftOut;
    for (const InputListProblem &problem : inputs.problems)
        leftOut << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(problem.path), problem.reason);
    for (int index = 0; index < outcomes.size(); ++index) {
        const ListedInput &input = inputs.inputs.at(index);
        const bool loaded = load_succeeded(requests.at(index), outcomes.at(index));
        // A file of a folder that does not load is left out, so that one bad file does not block a library.
        if (input.foundInFolder() && !loaded) {
            leftOut << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(input.path), outcomes.at(index).reason());
            continue;
        }
        for (str_FilenameDevice &file : outcomes[index].files) {
            file.m_sourceFolder = input.folder.toUtf8();
            g_xmlfiledevices.append(std::move(file));
        }
        allLoaded = allLoaded && loaded;
    }
    if (rule == ReportEveryFailure || allLoaded)
        DeviceDisplayUpdate();
    // Each load tells its own news; what an earlier load told (a module file still to open) would mislead now.
    statusBar()->showMessage(moduleReferenceNews(g_xmlfiledevices, first).join(QStringLiteral("; ")));
    for (int index = 0; index < outcomes.size(); ++index) {
        if (!inputs.inputs.at(index).foundInFolder() && !load_succeeded(requests.at(index), outcomes.at(index)))
            reportLoad(requests.at(index), outcomes.at(index));
    }
    warnLeftOut(leftOut);
}

void MainWindow::openCommandLineFiles(const QStringList &arguments)
{
    // A drop names files by their full paths; the tree, the export's default name and the boxes expect those.
    QStringList paths;
    for (const QString &argument : arguments)
        paths << QFileInfo(argument).absoluteFilePath();
    openDroppedFiles(paths);
}
