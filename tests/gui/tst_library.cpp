// The window with a library of files and folders: a dropped folder, "Open folder(打开文件夹)", Recent and the
// reopening at the start, the folders the dialogs start in, and an export of chosen devices of a folder that gives
// the bytes oxltool writes for them.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"

namespace {

// A vendor package: a main file, another in a subfolder with a capital extension, two that do not load, and what is
// passed over (a hidden folder, a text file).
void makePackage(const QString &root)
{
    QDir(root).mkpath(QStringLiteral("sub"));
    QDir(root).mkpath(QStringLiteral(".git"));
    const auto copy = [&root](const char *fixture, const char *name) {
        QVERIFY(
            QFile::copy(gui::testData(QString::fromLatin1(fixture)), QDir(root).filePath(QString::fromLatin1(name))));
    };
    copy("gui/three_devices.xml", "main.xml");
    copy("gui/one_device.xml", "sub/One.XML");
    copy("gui/malformed.xml", "broken.xml");
    copy("gui/not_ethercat.xml", "sub/dictionary.xml");
    copy("gui/one_device.xml", ".git/one.xml");
    copy("gui/notes.txt", "notes.txt");
}

QStringList topLevelTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int index = 0; index < tree->topLevelItemCount(); ++index)
        texts << tree->topLevelItem(index)->text(0);
    return texts;
}

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void droppedFolderLoadsItsFiles();
    void openFolderCommand();
    void recentKeepsWhatWasOpened();
    void reopensTheLastFilesWhenAsked();
    void dialogsFollowOpenedFiles();
    void exportOfChosenDevicesMatchesOxltool();
    void largeTreeIsListedInPieces();
    void exportTakesTheFixedMoment();

private:
    QTreeWidget *tree() const { return window->findChild<QTreeWidget *>(QStringLiteral("DeviceTree")); }
    QMenu *recentMenu() const { return window->findChild<QMenu *>(QStringLiteral("menuRecent")); }
    QStringList recentEntries() const;
    // A program that keeps settings, in a folder of the test's own.
    void keepSettings();

    std::unique_ptr<QTemporaryDir> settingsDir;
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
};

void TestLibrary::init()
{
    gui::resetModel();
    dialogs = std::make_unique<FakeDialogs>();
    window = std::make_unique<MainWindow>();
    window->resize(1400, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestLibrary::cleanup()
{
    window.reset();
    dialogs.reset();
    QCoreApplication::setOrganizationName(QString());
    settingsDir.reset();
    gui::resetModel();
}

void TestLibrary::keepSettings()
{
    settingsDir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir->path());
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel library test"));
    // Windows keeps native settings in the registry, which no folder replaces: start each test without them.
    QSettings().clear();
}

QStringList TestLibrary::recentEntries() const
{
    QMetaObject::invokeMethod(recentMenu(), "aboutToShow");
    QStringList entries;
    for (QAction *action : recentMenu()->actions()) {
        if (!action->isSeparator() && action->objectName().isEmpty())
            entries << action->text();
    }
    return entries;
}

void TestLibrary::droppedFolderLoadsItsFiles()
{
    QTemporaryDir package;
    makePackage(package.path());
    gui::dropFiles(window.get(), {package.path()});
    // Each file under its path below the folder, in path order, the whole path in its tool tip.
    QCOMPARE(topLevelTexts(tree()), strings({"main.xml", "sub/One.XML"}));
    QCOMPARE(g_xmlfiledevices.size(), 2);
    QVERIFY(tree()->topLevelItem(1)->toolTip(0).startsWith(
        QDir::toNativeSeparators(package.filePath(QStringLiteral("sub/One.XML")))));
    QCOMPARE(tree()->topLevelItem(0)->childCount(), 3);
    // The two files that do not load are named in one box, the first in its text, both in its details.
    QCOMPARE(dialogs->shown.size(), 1);
    const FakeDialogs::Shown &box = dialogs->shown.first();
    QCOMPARE(box.title, QStringLiteral("xml parser"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Passed over in the folder:\n") +
                                 QDir::toNativeSeparators(package.filePath(QStringLiteral("broken.xml"))) +
                                 QStringLiteral(": not well-formed XML")),
             qPrintable(box.text));
    QCOMPARE(box.details.split(QLatin1Char('\n')).size(), 2);
    QVERIFY2(box.details.contains(QDir::toNativeSeparators(QStringLiteral("sub/dictionary.xml")) +
                                  QStringLiteral(": not an EtherCAT description")),
             qPrintable(box.details));

    // A file dropped on its own keeps its rule: a box of its own, and ".XML" is refused.
    dialogs->clear();
    gui::dropFiles(window.get(),
                   {package.filePath(QStringLiteral("broken.xml")), package.filePath(QStringLiteral("sub/One.XML"))});
    QCOMPARE(dialogs->shown.size(), 2);
    QCOMPARE(dialogs->shown.at(0).kind, QStringLiteral("information"));
    QVERIFY(dialogs->shown.at(1).text.startsWith(QStringLiteral("The file unsupport be read")));
    QCOMPARE(topLevelTexts(tree()), strings({"main.xml", "sub/One.XML"}));
}

void TestLibrary::openFolderCommand()
{
    QAction *open = window->findChild<QAction *>(QStringLiteral("actionOpenFolder"));
    QVERIFY(open);
    QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    // Cancelled: nothing happens, no box.
    open->trigger();
    QCOMPARE(dialogs->shown.size(), 1);
    QCOMPARE(dialogs->shown.first().kind, QStringLiteral("folder"));
    QCOMPARE(g_xmlfiledevices.size(), 0);

    QTemporaryDir package;
    makePackage(package.path());
    dialogs->clear();
    dialogs->folderAnswers << package.path();
    open->trigger();
    QCOMPARE(topLevelTexts(tree()), strings({"main.xml", "sub/One.XML"}));
    QCOMPARE(dialogs->messages().size(), 1); // the files left out
}

void TestLibrary::recentKeepsWhatWasOpened()
{
    keepSettings();
    QTemporaryDir package;
    makePackage(package.path());
    const QString file = package.filePath(QStringLiteral("main.xml"));
    dialogs->openAnswers << QStringList{file};
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
    gui::dropFiles(window.get(), {package.filePath(QStringLiteral("sub"))});
    window->openCommandLineFiles({file});
    // The latest first, each once.
    QCOMPARE(recentEntries(), QStringList({QDir::toNativeSeparators(file),
                                           QDir::toNativeSeparators(package.filePath(QStringLiteral("sub")))}));

    // An entry opens its file again; one whose file is gone is dropped when the menu opens.
    gui::resetModel();
    window->DeviceDisplayUpdate();
    recentMenu()->actions().at(1)->trigger();
    QCOMPARE(topLevelTexts(tree()), strings({"One.XML"}));
    QVERIFY(QFile::remove(file));
    QCOMPARE(recentEntries(), QStringList{QDir::toNativeSeparators(package.filePath(QStringLiteral("sub")))});

    // At most ten, the oldest leaves first.
    QTemporaryDir many;
    for (int index = 0; index < 12; ++index) {
        const QString path = many.filePath(QStringLiteral("f%1.xml").arg(index, 2, 10, QLatin1Char('0')));
        QVERIFY(QFile::copy(gui::testData(QStringLiteral("gui/one_device.xml")), path));
        window->openCommandLineFiles({path});
    }
    const QStringList entries = recentEntries();
    QCOMPARE(entries.size(), 10);
    QCOMPARE(entries.first(), QDir::toNativeSeparators(many.filePath(QStringLiteral("f11.xml"))));
    QCOMPARE(entries.last(), QDir::toNativeSeparators(many.filePath(QStringLiteral("f02.xml"))));
}

void TestLibrary::reopensTheLastFilesWhenAsked()
{
    keepSettings();
    QTemporaryDir package;
    makePackage(package.path());
    const QString single = gui::testData(QStringLiteral("gui/one_device.xml"));
    window->openCommandLineFiles({package.path(), single});
    dialogs->clear();
    QAction *reopen = window->findChild<QAction *>(QStringLiteral("actionReopenAtStart"));
    QVERIFY(reopen && reopen->isCheckable());
    QVERIFY(!reopen->isChecked()); // off by default
    window->close();

    // Off: the next start opens nothing.
    gui::resetModel();
    window = std::make_unique<MainWindow>();
    window->restoreSettings();
    QCoreApplication::processEvents();
    QCOMPARE(g_xmlfiledevices.size(), 0);

    // On: the folder and the file open again as they were, once the window runs.
    window->findChild<QAction *>(QStringLiteral("actionReopenAtStart"))->trigger();
    window->openCommandLineFiles({package.path(), single});
    window->close();
    gui::resetModel();
    window = std::make_unique<MainWindow>();
    QVERIFY(window->findChild<QAction *>(QStringLiteral("actionReopenAtStart"))->isChecked());
    window->restoreSettings();
    QCOMPARE(g_xmlfiledevices.size(), 0);
    QTRY_COMPARE(topLevelTexts(tree()), strings({"main.xml", "sub/One.XML", "one_device.xml"}));
}

void TestLibrary::dialogsFollowOpenedFiles()
{
    keepSettings();
    QTemporaryDir esiDir;
    QTemporaryDir oxlDir;
    const QString esi = esiDir.filePath(QStringLiteral("a.xml"));
    QVERIFY(QFile::copy(gui::testData(QStringLiteral("gui/three_devices.xml")), esi));
    const QString oxl = oxlDir.filePath(QStringLiteral("b.oxl"));
    QVERIFY(gui::writeOxl(oxl, QVector<struct_EtherCatDevice>(1)));
    // A file of the command line moves the Open dialog, a dropped OXL file the Import dialog.
    window->openCommandLineFiles({esi});
    gui::dropFiles(window.get(), {oxl});
    dialogs->clear();
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
    window->findChild<QAction *>(QStringLiteral("actionInPort_oxl"))->trigger();
    window->findChild<QAction *>(QStringLiteral("actionOpenFolder"))->trigger();
    // The export starts beside the first ticked file, under the name it proposes.
    tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    for (int index = 0; index < 3; ++index)
        tree()->topLevelItem(0)->child(index)->setCheckState(0, Qt::Unchecked);
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    QStringList starts;
    for (const FakeDialogs::Shown &shown : dialogs->shown) {
        if (!shown.dir.isEmpty())
            starts << shown.kind + QLatin1Char(' ') + shown.dir;
    }
    QCOMPARE(starts, QStringList({QStringLiteral("open ") + esiDir.path(), QStringLiteral("open ") + oxlDir.path(),
                                  QStringLiteral("folder ") + esiDir.path(),
                                  QStringLiteral("save ") + oxlDir.filePath(QStringLiteral("b-0x00"))}));
}

void TestLibrary::exportOfChosenDevicesMatchesOxltool()
{
    const QString samples = QStringLiteral(OXL_ESI_SAMPLES_DIR);
    if (!QFileInfo(samples).isDir())
        QSKIP("the vendor ESI files are not there");
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    const auto forget = qScopeGuard([] { qunsetenv("SOURCE_DATE_EPOCH"); });
    QTemporaryDir out;
    dialogs->folderAnswers << samples;
    window->findChild<QAction *>(QStringLiteral("actionOpenFolder"))->trigger();
    // The folder's dictionary-only file is named and left out.
    QCOMPARE(dialogs->messages().size(), 1);
    QVERIFY2(dialogs->messages().first().contains(QStringLiteral("Dict.xml: not an EtherCAT description")),
             qPrintable(dialogs->messages().first()));
    // Only the devices whose type is EL1008 ticked, as a user does it.
    int ticked = 0;
    for (int fileIndex = 0; fileIndex < tree()->topLevelItemCount(); ++fileIndex) {
        QTreeWidgetItem *fileItem = tree()->topLevelItem(fileIndex);
        fileItem->setCheckState(0, Qt::Unchecked);
        for (int deviceIndex = 0; deviceIndex < fileItem->childCount(); ++deviceIndex) {
            const bool wanted = g_xmlfiledevices.at(fileIndex).device.at(deviceIndex).TypeAttributes.type == "EL1008";
            fileItem->child(deviceIndex)->setCheckState(0, wanted ? Qt::Checked : Qt::Unchecked);
            if (wanted) {
                fileItem->setCheckState(0, Qt::PartiallyChecked);
                ++ticked;
            }
        }
    }
    QCOMPARE(ticked, 3);
    dialogs->saveAnswers << out.filePath(QStringLiteral("window.oxl"));
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();

    QProcess oxltool;
    oxltool.start(QStringLiteral(OXL_OXLTOOL),
                  {QStringLiteral("export"), QStringLiteral("-q"), QStringLiteral("--device"), QStringLiteral("EL1008"),
                   QStringLiteral("-o"), out.filePath(QStringLiteral("tool.oxl")), samples});
    QVERIFY(oxltool.waitForFinished(120000));
    QCOMPARE(oxltool.exitCode(), 0);
    for (const char *suffix : {".oxl", ".oxl.txt"}) {
        QFile window(out.filePath(QStringLiteral("window") + QLatin1String(suffix)));
        QFile tool(out.filePath(QStringLiteral("tool") + QLatin1String(suffix)));
        QVERIFY(window.open(QIODevice::ReadOnly) && tool.open(QIODevice::ReadOnly));
        const QByteArray bytes = window.readAll();
        QVERIFY(bytes.size() > 1000);
        QVERIFY2(bytes == tool.readAll(), suffix);
    }
}

// The window keeps repainting while a large library is listed: the event loop runs between pieces of a bounded
// number of items, counted here by the turns a zero timer is given, whatever the machine's speed. A load that ends
// meanwhile (here a file added by the timer) is listed as well.
void TestLibrary::largeTreeIsListedInPieces()
{
    constexpr int files = 40;
    constexpr int devicesPerFile = 150; // 6040 items: at least three pieces of 2000
    for (int file = 0; file < files; ++file) {
        struct_FilenameDevice record;
        record.xmlfilepath = "/library/f" + QByteArray::number(file) + ".xml";
        record.device.resize(devicesPerFile);
        g_xmlfiledevices.append(record);
    }
    int turns = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [this, &turns] {
        if (++turns == 1) {
            struct_FilenameDevice late;
            late.xmlfilepath = "/library/late.xml";
            late.device.resize(1);
            g_xmlfiledevices.append(late);
            window->DeviceDisplayUpdate();
        }
    });
    timer.start(0);
    window->DeviceDisplayUpdate();
    timer.stop();
    QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
    QCOMPARE(tree()->topLevelItemCount(), files + 1);
    QCOMPARE(tree()->topLevelItem(files)->text(0), QStringLiteral("late.xml"));
    QCOMPARE(tree()->topLevelItem(files - 1)->childCount(), devicesPerFile);
}

// SOURCE_DATE_EPOCH fixes the moment of the window's export as it fixes oxltool's, in its DeviceMoreInfo records.
void TestLibrary::exportTakesTheFixedMoment()
{
    qputenv("SOURCE_DATE_EPOCH", "1700000000"); // 2023-11-14 22:13:20 UTC
    const auto forget = qScopeGuard([] { qunsetenv("SOURCE_DATE_EPOCH"); });
    QTemporaryDir out;
    window->openCommandLineFiles({QStringLiteral(OXL_TEST_DATA_DIR "/cli/tiny.xml")});
    dialogs->saveAnswers << out.filePath(QStringLiteral("fixed.oxl"));
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    QFile written(out.filePath(QStringLiteral("fixed.oxl")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // m_iDate 20231114 and m_iTime 221320, little-endian, one after the other.
    QVERIFY(written.readAll().contains(QByteArray::fromHex("cab33401") + QByteArray::fromHex("88600300")));
}

QTEST_MAIN(TestLibrary)
#include "tst_library.moc"
