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

#include "esi/parallelload.h"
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
    FileReader reader; // a test's reader in place of the core load, one file at a time
    int filesAtOnce = 1;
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

// Where the batch that starts at `first` ends: ESI files in a row load together, as many as the cores take at once;
// any other file loads alone.
int batchEnd(const LoadRun &run, int first)
{
    int end = first + 1;
    if (run.requests.at(first).kind != LoadRequest::Esi)
        return end;
    while (end < run.requests.size() && end - first < run.filesAtOnce && run.requests.at(end).kind == LoadRequest::Esi)
        ++end;
    return end;
}

void readBatch(LoadRun &run, int first, int end)
{
    if (run.reader || run.requests.at(first).kind != LoadRequest::Esi) {
        for (int index = first; index < end; ++index)
            run.outcomes.append(run.reader ? run.reader(run.requests.at(index))
                                           : load_requested_file(run.requests.at(index)));
        return;
    }
    QStringList paths;
    for (int index = first; index < end; ++index)
        paths << run.requests.at(index).path;
    for (EsiLoadedFile &loaded : esi_load_files(paths)) {
        LoadOutcome outcome;
        outcome.esi = loaded.result;
        esi_join_loaded(loaded, outcome.files);
        run.outcomes.append(std::move(outcome));
    }
}

// With `stopAtFailure`, the outcomes after the first failed file are dropped; true when there was one.
bool dropAfterFailure(LoadRun &run, int first)
{
    for (int index = first; index < run.outcomes.size(); ++index) {
        if (!load_succeeded(run.requests.at(index), run.outcomes.at(index))) {
            run.outcomes.resize(index + 1);
            return true;
        }
    }
    return false;
}

void runRequests(LoadRun &run, QProgressDialog *dialog)
{
    const int count = run.requests.size();
    for (int first = 0; first < count && !run.cancelled;) {
        const int end = batchEnd(run, first);
        if (first > 0) {
            QMetaObject::invokeMethod(
                dialog,
                [dialog, first, end, count, path = run.requests.at(first).path] {
                    showProgress(dialog, first, end, count, path);
                },
                Qt::QueuedConnection);
        }
        readBatch(run, first, end);
        if (run.stopAtFailure && dropAfterFailure(run, first))
            break;
        first = end;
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
    // A load in one step (one file, or one batch) has nothing to count, so its bar only shows that it goes on.
    const bool oneStep = batchEnd(run, 0) == run.requests.size();
    dialog.setRange(0, oneStep ? 0 : run.requests.size());
    showProgress(&dialog, 0, batchEnd(run, 0), run.requests.size(), run.requests.first().path);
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
