#include "ui/loadworker.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <memory>

#include "oxl/oxlimport.h"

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
    FileReader reader;
    QVector<LoadOutcome> outcomes;
    std::atomic<bool> cancelled{false};
};

// Shows that file `index` of the load is being read.
void showProgress(QProgressDialog *dialog, int index, int count, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (count > 1) {
        dialog->setValue(index);
        dialog->setLabelText(QObject::tr("Loading file %1 of %2:\n%3").arg(index + 1).arg(count).arg(name));
    } else {
        dialog->setLabelText(QObject::tr("Loading %1").arg(name));
    }
}

void runRequests(LoadRun &run, QProgressDialog *dialog)
{
    const int count = run.requests.size();
    for (int index = 0; index < count && !run.cancelled; ++index) {
        const LoadRequest &request = run.requests.at(index);
        if (index > 0) {
            QMetaObject::invokeMethod(
                dialog, [dialog, index, count, path = request.path] { showProgress(dialog, index, count, path); },
                Qt::QueuedConnection);
        }
        run.outcomes.append(run.reader(request));
        if (run.stopAtFailure && !load_succeeded(request, run.outcomes.last()))
            break;
    }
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
    // One file gives no steps to count, so its bar only shows that the load goes on.
    dialog.setRange(0, run.requests.size() > 1 ? run.requests.size() : 0);
    showProgress(&dialog, 0, run.requests.size(), run.requests.first().path);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&dialog, &run] {
        run.cancelled = true;
        dialog.setLabelText(QObject::tr("Cancelled: the file being read is finished first."));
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
    const QString extension = path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), -1);
    if (extension.contains(QLatin1String("xml")))
        return LoadRequest::Esi;
    if (extension.contains(QLatin1String("oxl")))
        return LoadRequest::Oxl;
    return LoadRequest::Unsupported;
}

LoadOutcome load_requested_file(const LoadRequest &request)
{
    LoadOutcome outcome;
    switch (request.kind) {
    case LoadRequest::Esi:
        outcome.esi = esi_load_file(request.path, outcome.files);
        break;
    case LoadRequest::Oxl:
        outcome.oxl = OXL_import_file(request.path, outcome.files);
        break;
    case LoadRequest::Unsupported:
        break;
    }
    return outcome;
}

bool load_succeeded(const LoadRequest &request, const LoadOutcome &outcome)
{
    switch (request.kind) {
    case LoadRequest::Esi:
        return outcome.esi.status == EsiLoadResult::Loaded;
    case LoadRequest::Oxl:
        return outcome.oxl.ok();
    case LoadRequest::Unsupported:
        return false;
    }
    return false;
}

void install_file_reader(FileReader reader)
{
    installedReader() = std::move(reader);
}

QVector<LoadOutcome> load_files_in_background(QWidget *parent, const QVector<LoadRequest> &requests, bool stopAtFailure)
{
    if (requests.isEmpty())
        return {};
    LoadRun run;
    run.requests = requests;
    run.stopAtFailure = stopAtFailure;
    run.reader = installedReader() ? installedReader() : FileReader(load_requested_file);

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
