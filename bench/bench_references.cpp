// Times a head station that takes its modules from the module description it references, against the two files
// loaded each on its own: "Beckhoff BKxxxx MDP.xml" (2 devices, no module of its own) and "BKxxxxModules.xml" (166
// modules) of the samples folder.
//
//   bench_references [benchmark options]   the loads below as Google benchmarks
//   bench_references --ratios              medians of 15 runs and the ratios, in one run: the head station found with
//                                          its module file beside it against the sum of the two files' separate
//                                          loads (the head station derived with the catalogue it has, the module
//                                          file alone), and the two named together against the same two loaded
//                                          together when the head station references nothing (a copy without its
//                                          InfoReference), which leaves out what loading two files at once costs
#include "oxl/inputload.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const QString head = QStringLiteral(OXL_ESI_SAMPLES_DIR "/Beckhoff BKxxxx MDP.xml");
const QString modules = QStringLiteral(OXL_ESI_SAMPLES_DIR "/BKxxxxModules.xml");

// The two files each on its own: the head station derived with the catalogue it has, the module file alone.
int loadSeparately()
{
    QVector<str_FilenameDevice> files;
    esi_load_file(head, files);
    esi_load_file(modules, files);
    return files.size();
}

// The head station, which finds its module file beside it and reads it.
int loadBeside()
{
    return load_input({head, InputKind::Esi}).files.size();
}

// Both named on one command line: the module file is read once, as an input, and serves the head station.
int loadTogether()
{
    return load_inputs({{head, InputKind::Esi}, {modules, InputKind::Esi}}).size();
}

// Copies of the two files in a folder of their own, the head station without its InfoReference.
struct Unreferenced
{
    QTemporaryDir dir;
    QString head = dir.filePath(QStringLiteral("head.xml"));
    QString modules = dir.filePath(QStringLiteral("modules.xml"));

    Unreferenced()
    {
        QFile source(::head);
        QFile copy(head);
        if (source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(source.readAll().replace("<InfoReference>", "<!--").replace("</InfoReference>", "-->"));
        QFile::copy(::modules, modules);
    }
};

// The same two files together, the head station referencing nothing.
int loadUnreferencedTogether()
{
    static const Unreferenced files;
    return load_inputs({{files.head, InputKind::Esi}, {files.modules, InputKind::Esi}}).size();
}

void timeLoad(benchmark::State &state, int (*load)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(load());
}

double medianMilliseconds(const std::function<int()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(run());
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int reportRatios()
{
    loadSeparately(); // warms the file cache for all three
    const double separately = medianMilliseconds(loadSeparately);
    const double beside = medianMilliseconds(loadBeside);
    loadUnreferencedTogether();
    const double unreferenced = medianMilliseconds(loadUnreferencedTogether);
    const double together = medianMilliseconds(loadTogether);
    std::printf("the two files loaded separately %.2f ms\nthe head station with its module file beside it %.2f ms, "
                "%.3f of that\nthe two loaded together, the head station referencing nothing %.2f ms\n"
                "both named together %.2f ms, %.3f of that\n",
                separately, beside, beside / separately, unreferenced, together, together / unreferenced);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!QFile::exists(head) || !QFile::exists(modules)) {
        std::fprintf(stderr, "bench_references: the sample ESI files are not in %s\n", OXL_ESI_SAMPLES_DIR);
        return 1;
    }
    if (std::find_if(argv + 1, argv + argc, [](const char *arg) { return !std::strcmp(arg, "--ratios"); }) !=
        argv + argc)
        return reportRatios();
    benchmark::RegisterBenchmark("separately", timeLoad, loadSeparately)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("beside", timeLoad, loadBeside)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("together", timeLoad, loadTogether)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("together-unreferenced", timeLoad, loadUnreferencedTogether)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
