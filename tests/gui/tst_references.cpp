// Head stations in the window that take their modules from the module description they reference: a type-6
// coupler (5 inside) takes a referenced module into a slot and exports it, the tool tips and the status bar tell
// where the modules came from or that they were not found, and a module file opened after its head station leaves
// that one as it was.
#include "oxl/oxlimport.h"
#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Absolute as the program resolves a reference (on Windows with the drive), so that the tool tips compare whole.
QString headStation()
{
    return QFileInfo(gui::testData(QStringLiteral("module/coupler_head.xml"))).absoluteFilePath();
}

QString moduleFile()
{
    return QFileInfo(gui::testData(QStringLiteral("module/coupler_modules/CouplerModules.xml"))).absoluteFilePath();
}

int catalogueSize(const str_FilenameDevice &file)
{
    int modules = 0;
    for (const str_commentmodule &group : file.vcommentmodule)
        modules += group.vmodule.size();
    return modules;
}

} // namespace

class TestReferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void referencedModuleIsInsertedAndExported();
    void moduleFileOpenedAfterItsHeadStation();
    void droppedTogether();

private:
    void open(const QString &path);
    QString statusText() const { return window->statusBar()->currentMessage(); }
    QTreeWidget *deviceTree() const { return window->findChild<QTreeWidget *>(QStringLiteral("DeviceTree")); }

    FakeDialogs *dialogs = nullptr;
    MainWindow *window = nullptr;
    QTemporaryDir *dir = nullptr;
};

void TestReferences::init()
{
    gui::resetModel();
    dir = new QTemporaryDir;
    dialogs = new FakeDialogs;
    window = new MainWindow;
    window->show();
}

void TestReferences::cleanup()
{
    delete window;
    delete dialogs;
    delete dir;
    gui::resetModel();
}

void TestReferences::open(const QString &path)
{
    dialogs->openAnswers << QStringList{path};
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
}

void TestReferences::referencedModuleIsInsertedAndExported()
{
    open(headStation());
    QCOMPARE(g_xmlfiledevices.size(), 1);
    QCOMPARE(deviceTree()->topLevelItem(0)->toolTip(0), QDir::toNativeSeparators(headStation()) +
                                                            QStringLiteral("\n1 device\nModules from:\n") +
                                                            QDir::toNativeSeparators(moduleFile()));
    QCOMPARE(statusText(), QString());
    gui::clickItem(deviceTree(), deviceTree()->topLevelItem(0)->child(0));
    struct_EtherCatDevice &device = g_xmlfiledevices[0].device[0];

    // Type "6:..." (data 5): the modules are placed by hand, from the whole catalogue.
    auto *types = window->findChild<QComboBox *>(QStringLiteral("comboBox_DeviceType"));
    types->setCurrentIndex(types->findData(5));
    auto *moduleTree = window->findChild<QTreeWidget *>(QStringLiteral("ModuleTree"));
    QCOMPARE(moduleTree->topLevelItemCount(), 2);
    QTreeWidgetItem *ao2 = moduleTree->topLevelItem(1)->child(1);
    QCOMPARE(ao2->text(0), QStringLiteral("AO2"));
    moduleTree->setCurrentItem(ao2);
    auto *slotView = window->findChild<QTableView *>(QStringLiteral("ModuleView"));
    slotView->setCurrentIndex(slotView->model()->index(1, 0)); // Term-0
    window->findChild<QPushButton *>(QStringLiteral("InsertModule"))->click();
    QCOMPARE(device.Slots.vslot[1].slotmodule.value(0).module.Name, QByteArray("AO2"));
    QCOMPARE(device.mRxPdo.mpdo.value(0).indexAttributes.index, std::uint16_t(0x1603));

    const QString oxl = dir->filePath(QStringLiteral("coupler.oxl"));
    dialogs->saveAnswers << oxl;
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    QVector<str_FilenameDevice> imported;
    QVERIFY(OXL_import_file(oxl, imported).ok());
    const str_EtherCatDevice &back = imported.value(0).device.value(0);
    QCOMPARE(int(back.m_iDeviceType), 5);
    QVERIFY(std::any_of(back.Mailbox.COE.InitCmd.vinitcmd.cbegin(), back.Mailbox.COE.InitCmd.vinitcmd.cend(),
                        [](const str_InitCmd &command) { return command.Index == 0x1603; }));
    QCOMPARE(catalogueSize(imported.value(0)), 3); // its own DI8, the referenced AI2 and AO2
    QCOMPARE(dialogs->messages(), QStringList());
}

void TestReferences::moduleFileOpenedAfterItsHeadStation()
{
    const QString alone = dir->filePath(QStringLiteral("coupler_head.xml"));
    QVERIFY(QFile::copy(headStation(), alone));
    const QString missing = QStringLiteral("modules of coupler_modules\\CouplerModules.xml not found beside the file");
    open(alone);
    QCOMPARE(statusText(), QStringLiteral("coupler_head.xml: ") + missing);
    QVERIFY(deviceTree()->topLevelItem(0)->child(0)->toolTip(0).endsWith(QLatin1Char('\n') + missing));
    QCOMPARE(catalogueSize(g_xmlfiledevices[0]), 1);

    // The module file opened later leaves the head station as it was and says so.
    open(moduleFile());
    QCOMPARE(g_xmlfiledevices.size(), 2);
    QCOMPARE(statusText(), QStringLiteral("CouplerModules.xml is referenced by coupler_head.xml: open them again to "
                                          "take its modules"));
    QCOMPARE(catalogueSize(g_xmlfiledevices[0]), 1);

    // Opened again, the head station takes the modules of the module file loaded before it.
    open(alone);
    QCOMPARE(catalogueSize(g_xmlfiledevices[2]), 3);
    QCOMPARE(statusText(), QString());
    QVERIFY(deviceTree()->topLevelItem(2)->toolTip(0).endsWith(QStringLiteral("\nModules from:\n") +
                                                               QDir::toNativeSeparators(moduleFile())));
    QCOMPARE(dialogs->messages(), QStringList());
}

void TestReferences::droppedTogether()
{
    const QString alone = dir->filePath(QStringLiteral("coupler_head.xml"));
    QVERIFY(QFile::copy(headStation(), alone));
    gui::dropFiles(window, {alone, moduleFile()});
    QCOMPARE(g_xmlfiledevices.size(), 2);
    QCOMPARE(catalogueSize(g_xmlfiledevices[0]), 3);
    QCOMPARE(statusText(), QString());
}

QTEST_MAIN(TestReferences)
#include "tst_references.moc"
