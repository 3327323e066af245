// OXL speed: exporting every device of the largest sample file and importing the result, and exporting a large ESI
// file (the figures are taken on one of 40 MB with 1865 real devices) against that file's XML parse (export must stay
// well under a tenth of it).
//   OXL_LARGE_ESI=/tmp/large.xml bench_oxl    (default /tmp/large.xml; its benchmarks skip when it is missing)
#include "esi/xmlparsing.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlimport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString largeEsi()
{
    const QByteArray path = qgetenv("OXL_LARGE_ESI");
    return path.isEmpty() ? QStringLiteral("/tmp/large.xml") : QString::fromLocal8Bit(path);
}

QString largestSample()
{
    const QFileInfoList files =
        QDir(QStringLiteral(OXL_ESI_SAMPLES_DIR)).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Size);
    return files.isEmpty() ? QString() : files.first().filePath();
}

// Loaded once per path: the benchmarks measure the OXL code, not the reader.
const QVector<str_FilenameDevice> &loaded(const QString &path)
{
    static QHash<QString, QVector<str_FilenameDevice>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QVector<str_FilenameDevice> files;
        esi_load_file(path, files);
        it = cache.insert(path, files);
    }
    return *it;
}

// Exports every device into a temporary file, rewritten from its start each round; returns the bytes per export.
void exportEvery(benchmark::State &state, const QVector<str_FilenameDevice> &files)
{
    const auto positions = OXL_every_device(files);
    FILE *stream = std::tmpfile();
    long bytes = 0;
    for (auto _ : state) {
        std::rewind(stream);
        int error = 0;
        if (!OXL_write_devices(stream, files, positions, QDateTime::currentDateTime(), &error))
            state.SkipWithError("write failed");
        bytes = std::ftell(stream);
    }
    std::fclose(stream);
    state.counters["devices"] = double(positions.size());
    state.counters["oxl_bytes"] = double(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ExportLargestSample(benchmark::State &state)
{
    const QString path = largestSample();
    if (path.isEmpty())
        return state.SkipWithError("no sample files");
    exportEvery(state, loaded(path));
}
BENCHMARK(BM_ExportLargestSample)->Unit(benchmark::kMillisecond);

void BM_ImportLargestSampleExport(benchmark::State &state)
{
    const QString path = largestSample();
    if (path.isEmpty())
        return state.SkipWithError("no sample files");
    const auto &files = loaded(path);
    FILE *stream = std::tmpfile();
    int error = 0;
    OXL_write_devices(stream, files, OXL_every_device(files), QDateTime::currentDateTime(), &error);
    for (auto _ : state) {
        QVector<str_FilenameDevice> imported;
        device_writeoxltodevices(stream, path, imported, &error);
        benchmark::DoNotOptimize(imported);
    }
    state.SetBytesProcessed(state.iterations() * std::ftell(stream));
    std::fclose(stream);
}
BENCHMARK(BM_ImportLargestSampleExport)->Unit(benchmark::kMillisecond);

void BM_ExportLargeEsi(benchmark::State &state)
{
    if (!QFile::exists(largeEsi()))
        return state.SkipWithError("no large ESI file at OXL_LARGE_ESI (default /tmp/large.xml)");
    exportEvery(state, loaded(largeEsi()));
}
BENCHMARK(BM_ExportLargeEsi)->Unit(benchmark::kMillisecond);

// The yardstick: the DOM parse of the same 40 MB file, from bytes already in memory.
void BM_ParseLargeEsi(benchmark::State &state)
{
    QFile file(largeEsi());
    if (!file.open(QIODevice::ReadOnly))
        return state.SkipWithError("no large ESI file at OXL_LARGE_ESI (default /tmp/large.xml)");
    const QByteArray xml = file.readAll();
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(xml, true));
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_ParseLargeEsi)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
