// Times the window with a large library: the device tree rebuilt over 50,000 devices, and the filter line's answer
// to a text (what a keystroke costs), so that the filter keeps within 100 ms at that size.
//
//   bench_window [--devices=N]    medians of 5 runs, in milliseconds
//
// Runs without a display (the offscreen platform) unless QT_QPA_PLATFORM says otherwise.
#include "model/globals.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A device as a vendor library names it: the kept German name, English and Chinese ones, a type text.
struct_EtherCatDevice libraryDevice(int number)
{
    struct_EtherCatDevice device;
    const QByteArray type = "EL" + QByteArray::number(1000 + number % 9000);
    device.TypeAttributes.type = type;
    device.TypeAttributes.Product_Code = std::uint32_t(0x3f00000 + number);
    device.TypeAttributes.Revision_No = std::uint32_t(0x100000 + (number % 3) * 0x10000);
    device.Name = type + " 8K. Dig. Eingang 24V, 3ms";
    device.vName = {{1033, type + " 8Ch. Dig. Input 24V, 3ms"},
                    {2052, type + QByteArray(" 8通道数字量输入 24V, 3ms")},
                    {1031, device.Name}};
    return device;
}

QVector<struct_FilenameDevice> library(int devices)
{
    constexpr int perFile = 100;
    QVector<struct_FilenameDevice> files;
    for (int first = 0; first < devices; first += perFile) {
        struct_FilenameDevice file;
        file.xmlfilepath = "/library/vendor" + QByteArray::number(first / perFile) + ".xml";
        file.Vendor_Id = 2;
        for (int number = first; number < std::min(devices, first + perFile); ++number)
            file.device.append(libraryDevice(number));
        files.append(file);
    }
    return files;
}

// The median of 5 runs of `run`, each after an untimed `prepare`.
double medianMs(
    const std::function<void()> &run, const std::function<void()> &prepare = [] {})
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char **argv)
{
    int devices = 50000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--devices=", 10) == 0)
            devices = std::atoi(argv[i] + 10);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    MainWindow window;
    window.resize(1400, 800);
    window.show();
    g_xmlfiledevices = library(devices);
    QLineEdit *filter = window.findChild<QLineEdit *>(QStringLiteral("DeviceFilter"));
    const double rebuild = medianMs([&] { window.DeviceDisplayUpdate(); });
    // The longest the event loop waits during a rebuild: a zero timer notes every turn of it.
    QElapsedTimer sinceTurn;
    qint64 longestWait = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, sinceTurn.nsecsElapsed());
        sinceTurn.restart();
    });
    turns.start(0);
    QCoreApplication::processEvents();
    sinceTurn.start();
    window.DeviceDisplayUpdate();
    longestWait = std::max(longestWait, sinceTurn.nsecsElapsed());
    turns.stop();
    const char *texts[] = {"EL1008", "8通道", "0x3f0c350", "no such device"};
    std::printf("devices %d, files %d\n", devices, g_xmlfiledevices.size());
    std::printf("tree rebuilt: %.1f ms, the event loop waiting at most %.1f ms\n", rebuild, double(longestWait) / 1e6);
    for (const char *text : texts) {
        const QString wanted = QString::fromUtf8(text);
        // Typed into a clear line, then cleared again: the two ways a keystroke goes.
        const double typed = medianMs([&] { filter->setText(wanted); }, [&] { filter->clear(); });
        const double cleared = medianMs([&] { filter->clear(); }, [&] { filter->setText(wanted); });
        std::printf("filter \"%s\": %.1f ms, cleared again: %.1f ms\n", text, typed, cleared);
    }
    return 0;
}
