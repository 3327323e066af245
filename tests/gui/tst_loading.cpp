// Loading on the worker thread: the window keeps running its event loop while a file is read, a modal progress
// dialog shows which file, cancel takes effect between files, and the boxes of failed files come after the load,
// in file order. A test reader stands in for the load where a test must act while a file is being read.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <memory>

#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "tests/testsupport_addressspacelimit.h"
#include "ui/loadworker.h"
#include "ui/mainwindow.h"

namespace {

// Long enough for any machine to answer, short enough that a broken load fails the test instead of hanging it.
constexpr int kAnswerWithinMs = 10000;

QString fixture(const char *name)
{
    return gui::testData(QStringLiteral("gui/") + QLatin1String(name));
}

QStringList fileItems(QTreeWidget *tree)
{
    QStringList names;
    for (int index = 0; index < tree->topLevelItemCount(); ++index)
        names << tree->topLevelItem(index)->text(0);
    return names;
}

// Runs `action` on the window's thread and waits, on the worker, until it has run.
bool runOnWindowThread(const std::function<void()> &action)
{
    QSemaphore done;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            action();
            done.release();
        },
        Qt::QueuedConnection);
    return done.tryAcquire(1, kAnswerWithinMs);
}

// Records, for every box, how many files the tree listed and how many were loaded when it appeared.
class OrderDialogs : public FakeDialogs
{
public:
    QTreeWidget *tree = nullptr;
    QStringList seen;
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        note(text);
        FakeDialogs::warning(parent, title, text);
    }
    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        note(text);
        FakeDialogs::information(parent, title, text);
    }

private:
    void note(const QString &text)
    {
        seen << QStringLiteral("%1 listed, %2 loaded: %3")
                    .arg(tree->topLevelItemCount())
                    .arg(g_xmlfiledevices.size())
                    .arg(text.section(QLatin1Char(' '), 0, 2));
    }
};

} // namespace

class TestLoading : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowRunsWhileAFileLoads();
    void progressNamesFileKOfN();
    void cancelKeepsTheFilesLoadedSoFar();
    void cancelDuringAFileOfManyNamespaces();
    void failureBoxesFollowTheLoadInFileOrder();
    void openCommandStillStopsAtTheFirstFailure();
    void commandLineFilesOpenAsDropped();
    void fileBeyondMemoryKeepsTheWindowAsItWas();

private:
    QProgressDialog *progress() const { return window->findChild<QProgressDialog *>(); }
    QTreeWidget *tree() const { return window->findChild<QTreeWidget *>(QStringLiteral("DeviceTree")); }

    std::unique_ptr<OrderDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
};

void TestLoading::init()
{
    gui::resetModel();
    dialogs = std::make_unique<OrderDialogs>();
    window = std::make_unique<MainWindow>();
    dialogs->tree = tree();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestLoading::cleanup()
{
    install_file_reader(nullptr);
    window.reset();
    dialogs.reset();
    gui::resetModel();
}

void TestLoading::windowRunsWhileAFileLoads()
{
    // The reader has read its file and then waits for the window's timer: it ticks only while the window's event
    // loop runs during the load, and the record read must not have reached the global list yet.
    QTimer timer;
    timer.setInterval(5);
    QSemaphore ticked;
    std::atomic<bool> joinedEarly{false};
    bool dialogShown = false;
    bool waitCursor = false;
    connect(&timer, &QTimer::timeout, [&] {
        joinedEarly = joinedEarly || !g_xmlfiledevices.isEmpty();
        dialogShown = dialogShown || (progress() && progress()->isVisible());
        waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        ticked.release();
    });
    timer.start();
    bool sawTick = false;
    install_file_reader([&](const LoadRequest &request) {
        LoadOutcome outcome = load_requested_file(request);
        sawTick = ticked.tryAcquire(3, kAnswerWithinMs);
        return outcome;
    });

    window->openDroppedFiles({fixture("three_devices.xml")});
    QVERIFY(sawTick);
    QVERIFY(!joinedEarly);
    QVERIFY(dialogShown);
    QVERIFY(waitCursor);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(fileItems(tree()), QStringList{QStringLiteral("three_devices.xml")});
    QCOMPARE(tree()->topLevelItem(0)->childCount(), 3);
}

void TestLoading::progressNamesFileKOfN()
{
    QStringList labels;
    QList<int> maxima;
    bool modal = true;
    install_file_reader([&](const LoadRequest &request) {
        runOnWindowThread([&] {
            labels << progress()->labelText();
            maxima << progress()->findChild<QProgressBar *>()->maximum();
            modal = modal && progress()->isModal();
        });
        return load_requested_file(request);
    });
    window->openDroppedFiles({fixture("one_device.xml"), fixture("three_devices.xml")});
    window->openDroppedFiles({fixture("three_devices.xml")});
    QCOMPARE(labels, strings({"Loading file 1 of 2:\none_device.xml", "Loading file 2 of 2:\nthree_devices.xml",
                              "Loading three_devices.xml"}));
    QCOMPARE(maxima, (QList<int>{2, 2, 0})); // a single file gets a busy bar
    QVERIFY(modal);
    QVERIFY(!progress()); // gone with the load
    QCOMPARE(fileItems(tree()), strings({"one_device.xml", "three_devices.xml", "three_devices.xml"}));
}

void TestLoading::cancelKeepsTheFilesLoadedSoFar()
{
    QStringList read;
    install_file_reader([&](const LoadRequest &request) {
        read << QFileInfo(request.path).fileName();
        if (read.size() == 2) {
            // Cancel while the second file is read: it is finished and kept, the third is not read.
            runOnWindowThread([&] { QTest::mouseClick(progress()->findChild<QPushButton *>(), Qt::LeftButton); });
        }
        return load_requested_file(request);
    });
    window->openDroppedFiles({fixture("one_device.xml"), fixture("three_devices.xml"), fixture("one_device.xml")});
    QCOMPARE(read, strings({"one_device.xml", "three_devices.xml"}));
    QCOMPARE(fileItems(tree()), strings({"one_device.xml", "three_devices.xml"}));
    QVERIFY(dialogs->messages().isEmpty());
}

void TestLoading::cancelDuringAFileOfManyNamespaces()
{
    // 1024 namespace prefixes on the root of 4000 empty elements took Qt's parser seconds: a cancel waited for it. The
    // parse stops at the first declaration beyond the limit, so the cancel ends the load right there, with its box.
    QTemporaryDir folder;
    const QString hostile = folder.filePath(QStringLiteral("namespaces.xml"));
    QFile file(hostile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<EtherCATInfo");
    for (int i = 0; i < 1024; ++i)
        file.write(QStringLiteral(" xmlns:p%1=\"urn:%1\"").arg(i).toLatin1());
    file.write("><Vendor><Id>2</Id></Vendor>" + QByteArray("<c/>").repeated(4000) + "</EtherCATInfo>\n");
    file.close();
    QStringList read;
    install_file_reader([&](const LoadRequest &request) {
        read << QFileInfo(request.path).fileName();
        runOnWindowThread([&] { QTest::mouseClick(progress()->findChild<QPushButton *>(), Qt::LeftButton); });
        return load_requested_file(request);
    });
    window->openDroppedFiles({hostile, fixture("one_device.xml")});
    QCOMPARE(read, strings({"namespaces.xml"}));
    QVERIFY(fileItems(tree()).isEmpty());
    QCOMPARE(dialogs->messages().size(), 1);
    QVERIFY2(dialogs->messages().first().contains(QLatin1String("an element with more than 8 namespace declarations")),
             qPrintable(dialogs->messages().first()));
}

void TestLoading::failureBoxesFollowTheLoadInFileOrder()
{
    const QString missing = QDir::temp().filePath(QStringLiteral("no such file.oxl"));
    // An OXL file without bytes is imported as nothing, without a box.
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.oxl"));
    QFile emptyFile(empty);
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    window->openDroppedFiles({fixture("malformed.xml"), fixture("one_device.xml"), fixture("notes.txt"), missing, empty,
                              fixture("not_ethercat.xml"), fixture("three_devices.xml")});
    // Every box comes once both good files are loaded and listed.
    QCOMPARE(dialogs->seen, strings({"2 listed, 2 loaded: XML Field format", "2 listed, 2 loaded: The file unsupport",
                                     "2 listed, 2 loaded: File open failure", "2 listed, 2 loaded: this xml file"}));
    QCOMPARE(fileItems(tree()), strings({"one_device.xml", "three_devices.xml"}));
}

void TestLoading::openCommandStillStopsAtTheFirstFailure()
{
    QStringList read;
    install_file_reader([&](const LoadRequest &request) {
        read << QFileInfo(request.path).fileName();
        return load_requested_file(request);
    });
    dialogs->openAnswers << QStringList{fixture("one_device.xml"), fixture("not_ethercat.xml"),
                                        fixture("three_devices.xml")};
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
    QCOMPARE(read, strings({"one_device.xml", "not_ethercat.xml"}));
    QCOMPARE(dialogs->seen, strings({"0 listed, 1 loaded: this xml file"}));
}

void TestLoading::commandLineFilesOpenAsDropped()
{
    // Relative paths on the command line name files in the current folder, and join the list as full paths.
    const QString folder = gui::testData(QStringLiteral("gui"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    window->openCommandLineFiles({QStringLiteral("one_device.xml"), QStringLiteral("notes.txt")});
    QDir::setCurrent(before);
    QCOMPARE(fileItems(tree()), strings({"one_device.xml"}));
    QCOMPARE(QString::fromUtf8(g_xmlfiledevices.first().xmlfilepath),
             QFileInfo(QDir(folder).filePath(QStringLiteral("one_device.xml"))).absoluteFilePath());
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral("The file unsupport be read %1:\n")
                             .arg(QDir::toNativeSeparators(
                                 QFileInfo(QDir(folder).filePath(QStringLiteral("notes.txt"))).absoluteFilePath()))});
}

void TestLoading::fileBeyondMemoryKeepsTheWindowAsItWas()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit that would leave the load short");
#else
    if (!AddressSpaceLimit::available)
        QSKIP("this system has no address-space limit to leave the load short");
    window->openDroppedFiles({fixture("three_devices.xml")});
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(1));
    auto *deviceType = window->findChild<QComboBox *>(QStringLiteral("comboBox_DeviceType"));
    deviceType->setCurrentIndex(3); // an edit that was never exported
    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("large.xml"));
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gui::esiWithPdos(200000)); // 23 MB, whose tree and model need far more than the limit leaves
    file.close();
    {
        const AddressSpaceLimit limit(48ul << 20);
        window->openDroppedFiles({large});
    }
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("The file cannot be read %1:\nfile too large to load.")
                                                  .arg(QDir::toNativeSeparators(large))});
    QCOMPARE(fileItems(tree()), strings({"three_devices.xml"}));
    QCOMPARE(g_xmlfiledevices.size(), 1);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(1).m_iDeviceType), 3);
    QCOMPARE(deviceType->currentIndex(), 3);
#endif
}

QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
