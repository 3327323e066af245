// Times loading ESI files: the XML parse alone (the parse esi_load_file makes, from the open file), the reading of the
// parsed document into a file record after it, and the whole esi_load_file.
//
//   bench_esi [--file=PATH]... [benchmark options]   the given files and the largest file of the samples folder
//   bench_esi --memory=PATH                          loads PATH once through esi_load_file and prints the peak and
//                                                    the after-load memory of the process (VmHWM, VmRSS)
//
// The 40 MB file of 1865 devices: /work/shared/tools/make-large-esi.py /tmp/large.xml, then
// bench_esi --file=/tmp/large.xml
#include "esi/documentparse.h"
#include "esi/xmlparsing.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <string>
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

void loadFile(benchmark::State &state, const QString &path)
{
    QVector<str_FilenameDevice> files;
    for (auto _ : state) {
        if (esi_load_file(path, files).status != EsiLoadResult::Loaded)
            state.SkipWithError("the file does not load");
        state.PauseTiming();
        files.clear();
        state.ResumeTiming();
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
    benchmark::RegisterBenchmark(("load/" + name).c_str(), loadFile, path)->Unit(benchmark::kMillisecond);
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

int reportMemory(const QString &path)
{
    const long before = statusKilobytes("VmRSS:");
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(path, files);
    std::printf("status %d, devices %d\nVmRSS before load %ld kB\nVmHWM (peak) %ld kB\nVmRSS after load %ld kB\n",
                int(result.status), files.isEmpty() ? 0 : files.first().device.size(), before,
                statusKilobytes("VmHWM:"), statusKilobytes("VmRSS:"));
    return result.status == EsiLoadResult::Loaded ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> passOn{argv[0]};
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory=", 9) == 0)
            return reportMemory(QString::fromLocal8Bit(argv[i] + 9));
        if (std::strncmp(argv[i], "--file=", 7) == 0)
            paths << QString::fromLocal8Bit(argv[i] + 7);
        else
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
