// Opening, dropping and importing files: the files are read on a worker thread (ui/loadworker.*) and joined into
// the list of loaded files here, on the window's thread, once the load has ended.
#include "ui/loadworker.h"
#include "ui/mainwindow.h"

#include <QFileInfo>

void MainWindow::loadFiles(const QVector<LoadRequest> &requests, LoadFailureRule rule)
{
    QVector<LoadOutcome> outcomes = load_files_in_background(this, requests, rule == StopAtFirstFailure);
    bool allLoaded = true;
    for (int index = 0; index < outcomes.size(); ++index) {
        for (str_FilenameDevice &file : outcomes[index].files)
            g_xmlfiledevices.append(std::move(file));
        allLoaded = allLoaded && load_succeeded(requests.at(index), outcomes.at(index));
    }
    if (rule == ReportEveryFailure || allLoaded)
        DeviceDisplayUpdate();
    for (int index = 0; index < outcomes.size(); ++index) {
        if (!load_succeeded(requests.at(index), outcomes.at(index)))
            reportLoad(requests.at(index), outcomes.at(index));
    }
}

void MainWindow::openCommandLineFiles(const QStringList &arguments)
{
    // A drop names files by their full paths; the tree, the export's default name and the boxes expect those.
    QStringList paths;
    for (const QString &argument : arguments)
        paths << QFileInfo(argument).absoluteFilePath();
    openDroppedFiles(paths);
}
