#include "ui/loadworker.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

#include "oxl/inputload.h"

namespace {

FileReader &installedReader()
{
    static FileReader reader;
    return reader;
}

// A load quick enough to finish within this never shows the dialog, so small files do not make it flash; the
// window is then unresponsive for no longer than a repaint takes anyway.
constexpr unsigned long kQuietLoadMs = 50;

// What the worker and the window share during one load. The worker writes `outcomes` alone while it runs; the
// window reads them only after the thread has finished.
struct LoadRun
{
    QVector<LoadRequest> requests;
    bool stopAtFailure = false;
    FileReader reader; // a test's reader in place of the core load, one file at a time
    int filesAtOnce = 1;
    QVector<str_FilenameDevice> loadedBefore; // the module descriptions loaded earlier, shared with the window's
    QVector<LoadOutcome> outcomes;
    std::atomic<bool> cancelled{false};
};

// Shows that files first to end - 1 of the load are being read.
void showProgress(QProgressDialog *dialog, int first, int end, int count, const QString &firstPath)
{
    dialog->setValue(first);
    if (count == 1)
        dialog->setLabelText(QObject::tr("Loading %1").arg(QFileInfo(firstPath).fileName()));
    else if (end - first == 1)
        dialog->setLabelText(
            QObject::tr("Loading file %1 of %2:\n%3").arg(first + 1).arg(count).arg(QFileInfo(firstPath).fileName()));
    else
        dialog->setLabelText(QObject::tr("Loading files %1 to %2 of %3").arg(first + 1).arg(end).arg(count));
}

void runRequests(LoadRun &run, QProgressDialog *dialog)
{
    const QVector<InputRequest> requests(run.requests.cbegin(), run.requests.cend());
    InputLoadControl control;
    control.filesAtOnce = run.filesAtOnce;
    control.stopAtFailure = run.stopAtFailure;
    control.cancelled = &run.cancelled;
    control.loadedBefore = module_descriptions_among(run.loadedBefore);
    const int count = requests.size();
    control.reading = [dialog, count, &requests](int first, int end) {
        QMetaObject::invokeMethod(
            dialog,
            [dialog, first, end, count, path = requests.at(first).path] {
                showProgress(dialog, first, end, count, path);
            },
            Qt::QueuedConnection);
    };
    if (run.reader) {
        control.reader = [&run](const InputRequest &request) -> InputLoad {
            return run.reader({request.path, request.kind});
        };
    }
    for (InputLoad &load : load_inputs(requests, control))
        run.outcomes.append(std::move(load));
}

void prepareDialog(QProgressDialog &dialog, LoadRun &run)
{
    dialog.setWindowTitle(QStringLiteral("Ostrel Xml Parser"));
    // The label names the file; a percentage of files on the bar would say less than "file k of n".
    auto *bar = new QProgressBar(&dialog);
    bar->setTextVisible(false);
    dialog.setBar(bar);
    dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 50);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // A load in one step (one file, or as many as are read at once) has nothing to count, so its bar only shows that
    // it goes on.
    const int firstEnd = std::min(run.filesAtOnce, run.requests.size());
    dialog.setRange(0, firstEnd == run.requests.size() ? 0 : run.requests.size());
    showProgress(&dialog, 0, firstEnd, run.requests.size(), run.requests.first().path);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&dialog, &run] {
        run.cancelled = true;
        dialog.setLabelText(QObject::tr("Cancelled: the files being read are finished first."));
    });
}

} // namespace

QVector<LoadRequest> load_requests(const QStringList &paths, LoadRequest::Kind kind)
{
    QVector<LoadRequest> requests;
    for (const QString &path : paths) {
        if (!path.isEmpty())
            requests.append({path, kind});
    }
    return requests;
}

LoadRequest::Kind dropped_file_kind(const QString &path)
{
    return input_kind_of_name(path);
}

LoadOutcome load_requested_file(const LoadRequest &request)
{
    return load_input(request);
}

bool load_succeeded(const LoadRequest &, const LoadOutcome &outcome)
{
    return outcome.ok();
}

void install_file_reader(FileReader reader)
{
    installedReader() = std::move(reader);
}

QVector<LoadOutcome> load_files_in_background(QWidget *parent, const QVector<LoadRequest> &requests, bool stopAtFailure,
                                              const QVector<str_FilenameDevice> &loadedBefore)
{
    if (requests.isEmpty())
        return {};
    LoadRun run;
    run.requests = requests;
    run.stopAtFailure = stopAtFailure;
    // The copies share their data with the window's records until either side changes it, so the worker reads them
    // whatever the window does meanwhile.
    for (const str_FilenameDevice &file : loadedBefore) {
        if (file.moduleLinks.isModuleDescription)
            run.loadedBefore.append(file);
    }
    run.reader = installedReader();
    run.filesAtOnce = run.reader ? 1 : std::max(1, QThread::idealThreadCount());

    QProgressDialog dialog(parent);
    prepareDialog(dialog, run);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QThread> worker(QThread::create([&run, &dialog] { runRequests(run, &dialog); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->wait(kQuietLoadMs)) {
        dialog.show();
        loop.exec();
    }
    // The loop also ends when the application quits; the worker still holds the run then.
    run.cancelled = true;
    worker->wait();
    QApplication::restoreOverrideCursor();
    return run.outcomes;
}
