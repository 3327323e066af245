// Times a library of ESI files loaded in one oxltool call against the files loaded one at a time: the whole
// "oxltool list LIBRARY" should take at most 1.3 times the sum of the single-file loads divided by the cores.
//
//   bench_library [--files=N] [--samples=DIR]    N files (default 500) made from the vendor files of DIR
//
// The library is made in a temporary folder and removed afterwards: copies of the samples in turn, each with a
// comment of its own before its root element, spread over nested folders, some with the extension in capitals.
#include "oxl/inputload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QStringList samplesOf(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        paths << QDir(folder).filePath(name);
    return paths;
}

// Writes copy `number` of `sample` below `root`; returns its path.
QString writeCopy(const QString &root, const QString &sample, int number)
{
    QFile in(sample);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = in.readAll();
    const int declarationEnd = bytes.startsWith("<?xml") ? bytes.indexOf("?>") + 2 : 0;
    bytes.insert(declarationEnd, "\n<!-- library copy " + QByteArray::number(number) + " -->\n");
    const QString folder = QStringLiteral("vendor%1/series%2").arg(number % 7).arg(number % 3);
    QDir(root).mkpath(folder);
    const QString extension = number % 5 == 0 ? QStringLiteral("XML") : QStringLiteral("xml");
    const QString path = QDir(root).filePath(
        QStringLiteral("%1/%2-%3.%4").arg(folder, QFileInfo(sample).completeBaseName()).arg(number).arg(extension));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

double listSeconds(const QString &library)
{
    QProcess oxltool;
    oxltool.setStandardOutputFile(QProcess::nullDevice());
    oxltool.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    oxltool.start(QStringLiteral(OXL_OXLTOOL), {QStringLiteral("list"), library});
    oxltool.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

// How many cores the machine gives at the moment: a busy loop on every core, its CPU time against its wall time
// (on a shared machine fewer than there are).
double availableCores(int cores)
{
    const auto busyLoop = [] {
        volatile std::uint64_t sum = 0;
        for (std::uint64_t n = 0; n < 300000000u; ++n)
            sum = sum + n;
    };
    // Alone on a thread of its own too: the loop then runs the same code as on the threads below (inlined into this
    // function the compiler may keep its sum apart, and one loop would seem faster than each of the many).
    QElapsedTimer alone;
    alone.start();
    std::thread(busyLoop).join();
    const double one = double(alone.nsecsElapsed()) / 1e9;
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < cores; ++i)
        threads.emplace_back(busyLoop);
    for (std::thread &thread : threads)
        thread.join();
    // Each loop takes `one` on a core of its own: the wall time tells how many cores they had.
    return std::min(double(cores), cores * one / (double(wall.nsecsElapsed()) / 1e9));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    int count = 500;
    QString samples = QStringLiteral(OXL_ESI_SAMPLES_DIR);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--files=", 8) == 0)
            count = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "--samples=", 10) == 0)
            samples = QString::fromLocal8Bit(argv[i] + 10);
    }
    const QStringList sources = samplesOf(samples);
    QTemporaryDir library;
    if (sources.isEmpty() || !library.isValid()) {
        std::fprintf(stderr, "bench_library: no samples in %s\n", qPrintable(samples));
        return 1;
    }
    QStringList files;
    for (int number = 0; number < count; ++number)
        files << writeCopy(library.path(), sources.at(number % sources.size()), number);

    // Each file alone, one after the other, as a single-file load would read it.
    double single = 0;
    int devices = 0;
    for (const QString &path : files) {
        QElapsedTimer timer;
        timer.start();
        const InputLoad load = load_input({path, InputKind::Esi});
        single += double(timer.nsecsElapsed()) / 1e9;
        for (const str_FilenameDevice &file : load.files)
            devices += file.device.size();
    }
    std::vector<double> whole;
    for (int run = 0; run < 3; ++run)
        whole.push_back(listSeconds(library.path()));
    std::sort(whole.begin(), whole.end());
    const int cores = QThread::idealThreadCount();
    const double available = availableCores(cores);
    const double bound = single / cores;
    std::printf("library: %d files, %d devices\n", count, devices);
    std::printf("single-file loads, summed: %.2f s; cores %d; sum / cores %.3f s\n", single, cores, bound);
    std::printf("oxltool list LIBRARY (median of 3): %.3f s = %.2f x (sum / cores), target at most 1.3\n", whole[1],
                whole[1] / bound);
    // On a machine shared with other work the cores a busy loop gets at the moment tell what all cores can give.
    std::printf("cores available now (busy loops): %.1f; sum / available %.3f s: list = %.2f x that\n", available,
                single / available, whole[1] / (single / available));
    return 0;
}
