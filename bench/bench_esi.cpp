// Times loading ESI files: Qt's DOM parse alone (the parse the DOM path makes, from the open file), the reading of the
// parsed document into a file record after it, the whole esi_load_file through the fast tree and through the DOM,
// and several copies of a file loaded at once against one after the other.
//
//   bench_esi [--file=PATH]... [benchmark options]   the given files and the largest file of the samples folder
//   bench_esi --ratios=PATH                          medians of 5 runs and the ratios: the whole load through
//                                                    esi_load_file against the DOM parse alone, the DOM path's
//                                                    load against it, 8 copies of PATH at once against one by one
//   bench_esi --memory=PATH [--dom]                  loads PATH once (through the DOM with --dom) and prints the
//                                                    peak and the after-load memory of the process (VmHWM, VmRSS)
//
// The figures are taken on a large ESI file of 40 MB with 1865 real devices, say /tmp/large.xml:
// bench_esi --ratios=/tmp/large.xml and bench_esi --memory=/tmp/large.xml; the parallel load is measured on
// "Beckhoff EL1xxx.xml".
#include "esi/documentparse.h"
#include "esi/fast/parallelload.h"
#include "esi/xmlparsing.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

QDomDocument parsed(const QString &path)
{
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !parse_esi_document(&file, document, nullptr, nullptr, nullptr))
        return QDomDocument();
    return document;
}

void parseOnly(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QDomDocument document = parsed(path);
        if (document.isNull())
            state.SkipWithError("the file does not parse");
        state.PauseTiming(); // releasing the document is not part of the parse
        document.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void readAfterParse(benchmark::State &state, const QString &path)
{
    const QDomDocument document = parsed(path);
    QVector<str_FilenameDevice> files;
    for (auto _ : state) {
        if (!read_xmldevice(document, path, files))
            state.SkipWithError("the file is no EtherCAT description");
        state.PauseTiming();
        state.counters["devices"] = files.isEmpty() ? 0 : files.last().device.size();
        files.clear();
        state.ResumeTiming();
    }
}

void loadFile(benchmark::State &state, const QString &path, EsiTree tree)
{
    QVector<str_FilenameDevice> files;
    for (auto _ : state) {
        if (esi_load_file(path, files, tree).status != EsiLoadResult::Loaded)
            state.SkipWithError("the file does not load");
        state.PauseTiming();
        files.clear();
        state.ResumeTiming();
    }
}

constexpr int parallelCopies = 8;

void loadCopies(benchmark::State &state, const QString &path, bool atOnce)
{
    const QStringList paths(QVector<QString>(parallelCopies, path).toList());
    for (auto _ : state) {
        QVector<str_FilenameDevice> files;
        if (atOnce) {
            QVector<EsiLoadedFile> loaded = esi_load_files(paths);
            for (EsiLoadedFile &file : loaded)
                esi_join_loaded(file, files);
        } else {
            for (const QString &copy : paths)
                esi_load_file(copy, files);
        }
        if (files.size() != parallelCopies)
            state.SkipWithError("the file does not load");
    }
}

QString largestSample()
{
    const QFileInfoList samples =
        QDir(QStringLiteral(OXL_ESI_SAMPLES_DIR)).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Size);
    return samples.isEmpty() ? QString() : samples.first().filePath();
}

void registerFile(const QString &path)
{
    const std::string name = QFileInfo(path).fileName().toStdString();
    benchmark::RegisterBenchmark(("parse/" + name).c_str(), parseOnly, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("read/" + name).c_str(), readAfterParse, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("load/" + name).c_str(), loadFile, path, EsiTree::Fast)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("load-dom/" + name).c_str(), loadFile, path, EsiTree::Dom)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("8-at-once/" + name).c_str(), loadCopies, path, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("8-one-by-one/" + name).c_str(), loadCopies, path, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

long statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).simplified().split(' ').value(0).toLong();
    }
    return -1;
}

int reportMemory(const QString &path, EsiTree tree)
{
    const long before = statusKilobytes("VmRSS:");
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(path, files, tree);
    const long peak = statusKilobytes("VmHWM:");
    const long after = statusKilobytes("VmRSS:");
    const double fileKilobytes = double(QFileInfo(path).size()) / 1024;
    std::printf("%s, status %d, devices %d\nVmRSS before load %ld kB\nVmHWM (peak) %ld kB, %.2f times the file\n"
                "VmRSS after load %ld kB, %ld kB more than before\n",
                tree == EsiTree::Fast ? "fast tree" : "DOM", int(result.status),
                files.isEmpty() ? 0 : files.first().device.size(), before, peak, double(peak) / fileKilobytes, after,
                after - before);
    return result.status == EsiLoadResult::Loaded ? 0 : 1;
}

// The median of five runs, in milliseconds; release, untimed, frees what a run left.
double medianMilliseconds(
    const std::function<void()> &run, const std::function<void()> &release = [] {})
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        release();
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

int reportRatios(const QString &path)
{
    QDomDocument document;
    const double parse = medianMilliseconds([&] { document = parsed(path); }, [&] { document.clear(); });
    QVector<str_FilenameDevice> files;
    const auto loadThrough = [&](EsiTree tree) {
        return medianMilliseconds([&] { esi_load_file(path, files, tree); }, [&] { files.clear(); });
    };
    const double fast = loadThrough(EsiTree::Fast);
    const double dom = loadThrough(EsiTree::Dom);
    const QStringList copies(QVector<QString>(parallelCopies, path).toList());
    QVector<EsiLoadedFile> loaded;
    const double atOnce = medianMilliseconds([&] { loaded = esi_load_files(copies); }, [&] { loaded.clear(); });
    const double oneByOne = medianMilliseconds(
        [&] {
            for (const QString &copy : copies)
                esi_load_file(copy, files);
        },
        [&] { files.clear(); });
    std::printf("DOM parse alone %.1f ms\nload through the fast tree %.1f ms, %.3f of the DOM parse\n"
                "load through the DOM %.1f ms, %.3f of the DOM parse (fast tree %.1f times faster)\n"
                "%d copies at once %.1f ms, one by one %.1f ms: %.2f times faster on %u cores\n",
                parse, fast, fast / parse, dom, dom / parse, dom / fast, parallelCopies, atOnce, oneByOne,
                oneByOne / atOnce, std::thread::hardware_concurrency());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> passOn{argv[0]};
    QStringList paths;
    const bool dom =
        std::find_if(argv + 1, argv + argc, [](const char *arg) { return !std::strcmp(arg, "--dom"); }) != argv + argc;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory=", 9) == 0)
            return reportMemory(QString::fromLocal8Bit(argv[i] + 9), dom ? EsiTree::Dom : EsiTree::Fast);
        if (std::strncmp(argv[i], "--ratios=", 9) == 0)
            return reportRatios(QString::fromLocal8Bit(argv[i] + 9));
        if (std::strncmp(argv[i], "--file=", 7) == 0)
            paths << QString::fromLocal8Bit(argv[i] + 7);
        else if (std::strcmp(argv[i], "--dom") != 0)
            passOn.push_back(argv[i]);
    }
    const QString largest = largestSample();
    if (!largest.isEmpty())
        paths << largest;
    for (const QString &path : paths)
        registerFile(path);

    int benchmarkArgc = int(passOn.size());
    benchmark::Initialize(&benchmarkArgc, passOn.data());
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, passOn.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
