// The Startup tab on the real window: the list's rows, add, modify and delete.
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"
#include "ui/startupeditwin.h"

#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// Checks the startup command list of the real window and the add, modify and delete slots working
// on it. The list joins three sources in a fixed order: the device's CoE commands (rows 0 to 3 in
// the fixture), its EoE commands (rows 4 and 5), then the module commands. Tests turn a row number
// into a position in one of these lists, so a change to the fixture's counts shifts the rows.
// init() and cleanup() give each test a new window and an empty global device list.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsInListOrder_data();
    void rowsInListOrder();
    void completeAccessMarksPdoDownloads();
    void moduleCommandsOtherThanAssignmentAreRed();
    void addAfterLastCoeCommandOpensEditorOnIt();
    void addOnModuleCommandAndDeleteEoeCommand();
    void editorTitles();
    void withoutCurrentRowWarnsAndOpensNoMenu();

private:
    QTableView *startupView() { return window->findChild<QTableView *>(QStringLiteral("StartupView")); }
    // Looks the device up in the global list on each call, so it follows a reload; a reference
    // kept from before a reload may dangle.
    struct_EtherCatDevice &device() { return g_xmlfiledevices[0].device[0]; }
    void setModuleCommands();

    MainWindow *window = nullptr;
    FakeDialogs *dialogs = nullptr;
};

void TestStartup::init()
{
    // Created before the window and deleted after it, so the fake dialogs cover the window's whole
    // lifetime.
    dialogs = new FakeDialogs;
    window = new MainWindow;
    window->show();
    loadAndSelect(*window, tabsFixtureFile());
}

void TestStartup::cleanup()
{
    delete window;
    delete dialogs;
    g_xmlfiledevices.clear();
}

// The module list is rebuilt from the slots whenever the device is shown; set it afterwards and refill.
void TestStartup::setModuleCommands()
{
    struct_moduleInitCmd assignment;
    assignment.Transition = PS;
    assignment.indexAttributes.index = 0x1c12;
    assignment.SubIndex = 1;
    assignment.DataBytes = 2;
    assignment.strData = "1016";
    assignment.Comment = "download mpdo 0x1c12";
    // Copied from the first command, so the transition, length and data are the same and the two
    // differ in index, subindex and comment. A colour difference between their rows cannot come
    // from the copied fields.
    struct_moduleInitCmd mode = assignment;
    mode.indexAttributes.index = 0x6060;
    mode.SubIndex = 0;
    mode.Comment = "module mode";
    // Replaces the list instead of appending, so there are exactly two module commands, at rows 6
    // and 7.
    device().mMailbox.COE.vinitcmd = {assignment, mode};
    runSlot(*window, "device_startup_display");
}

// Rows 2 and 7 have no entry here; completeAccessMarksPdoDownloads() and
// moduleCommandsOtherThanAssignmentAreRed() look at them.
void TestStartup::rowsInListOrder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("CoE clear pdo") << 0
                                   << strings({"PS", "COE", "0x1c12:0", "0x1", "00", "clear pdo 0x1c12 entry", "0x00"});
    QTest::newRow("CoE download pdo") << 1
                                      << strings({"PS", "COE", "0x1c12:0", "0x4", "00160000",
                                                  "download pdo 0x1c12 index", "0x00"});
    QTest::newRow("CoE other") << 3 << strings({"SP", "COE", "0x6060:0", "0x1", "08", "Mode of operation", "0x1"});
    QTest::newRow("EoE empty comment") << 4 << strings({"IP", "EOE", "0x00 C 0", "0x00", "", "", "0x00"});
    QTest::newRow("EoE download pdo") << 5 << strings({"IP", "EOE", "0x00:0", "0x2", "", "download pdo eoe", "0x00"});
    QTest::newRow("module") << 6 << strings({"PS", "COE", "0x1c12:1", "0x2", "1016", "download mpdo 0x1c12", "0x00"});
}

void TestStartup::rowsInListOrder()
{
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    setModuleCommands();
    // 4 CoE, 2 EoE and 2 module commands.
    QCOMPARE(startupView()->model()->rowCount(), 8);
    QCOMPARE(rowTexts(startupView(), row), cells);
}

void TestStartup::completeAccessMarksPdoDownloads()
{
    device().Mailbox.COE.Attributes.CompleteAccess = true;
    // The attribute was changed directly in the data, so the list must be refilled. Without the
    // attribute row 0 reads 0x1c12:0, as rowsInListOrder() checks.
    runSlot(*window, "device_startup_display");
    QCOMPARE(cellText(startupView(), 0, 2), QStringLiteral("0x1c12 C 0")); // clear pdo
    QCOMPARE(cellText(startupView(), 1, 2), QStringLiteral("0x1c12 C 0")); // download pdo
    QCOMPARE(cellText(startupView(), 2, 2), QStringLiteral("0x1c13:0"));   // the words in capitals do not count
    QCOMPARE(cellText(startupView(), 3, 2), QStringLiteral("0x6060:0"));
}

void TestStartup::moduleCommandsOtherThanAssignmentAreRed()
{
    setModuleCommands();
    auto *model = qobject_cast<QStandardItemModel *>(startupView()->model());
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(model->item(6, column)->foreground(), QBrush());                  // 0x1c12
        QCOMPARE(model->item(7, column)->foreground().color(), QColor(255, 0, 0)); // 0x6060
        // Row 3 has the same index, 0x6060, as the red row 7. The index alone does not decide the
        // colour; the command must come from a module too.
        QCOMPARE(model->item(3, column)->foreground(), QBrush());                  // a device command
    }
}

void TestStartup::addAfterLastCoeCommandOpensEditorOnIt()
{
    // Row 3 is the last CoE command, the border case: the new command must go to the end of the
    // CoE list, not to the front of the EoE list that follows it.
    selectRows(startupView(), {3});
    runSlot(*window, "on_StartupView_add");
    const QVector<struct_InitCmd> &coe = device().Mailbox.COE.InitCmd.vinitcmd;
    QCOMPARE(coe.size(), 5);
    // A new command is a default-constructed one with the transition set to PS, so changed
    // defaults in the struct change what Add inserts.
    struct_InitCmd fresh;
    fresh.Transition = PS;
    QCOMPARE(coe[4], fresh);
    QCOMPARE(device().Mailbox.EOE.InitCmd.vinitcmd.size(), 2);
    QCOMPARE(rowTexts(startupView(), 4), strings({"PS", "COE", "0x00:0", "0x00", "", "", "0x00"}));
    // The first EoE command has moved down from row 4 to row 5.
    QCOMPARE(cellText(startupView(), 5, 1), QStringLiteral("EOE"));
    Startupeditwin *editor = openEditor<Startupeditwin>(window);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("startup editor"));
    // The editor shows the transition as its number, 2, where the list shows the text PS.
    QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("Transition"))->text(), QStringLiteral("2"));
    QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("Index"))->text(), QStringLiteral("0x00"));
    QCOMPARE(boxes(*dialogs), QStringList());
}

void TestStartup::addOnModuleCommandAndDeleteEoeCommand()
{
    setModuleCommands();
    // Row 6 less 4 CoE and 2 EoE commands is module command 0, so the new one lands at index 1 and
    // 0x6060 moves to index 2.
    selectRows(startupView(), {6});
    runSlot(*window, "on_StartupView_add");
    QCOMPARE(device().mMailbox.COE.vinitcmd.size(), 3);
    QCOMPARE(device().mMailbox.COE.vinitcmd[1].Transition, PS);
    QCOMPARE(int(device().mMailbox.COE.vinitcmd[2].indexAttributes.index), 0x6060);
    QCOMPARE(device().Mailbox.COE.InitCmd.vinitcmd.size(), 4);
    openEditor<Startupeditwin>(window)->close();

    // The device's CoE list still has 4 commands, so row 4 is the first EoE command.
    selectRows(startupView(), {4});
    runSlot(*window, "on_StartupView_delete");
    QCOMPARE(device().Mailbox.EOE.InitCmd.vinitcmd.size(), 1);
    QCOMPARE(device().Mailbox.EOE.InitCmd.vinitcmd[0].Comment, QByteArray("download pdo eoe"));
    // 4 CoE, 1 EoE and 3 module commands: one added and one deleted leave the total at 8.
    QCOMPARE(startupView()->model()->rowCount(), 8);
    // Delete leaves no current row, so a second delete needs a new selection first.
    QVERIFY(!startupView()->currentIndex().isValid());
}

void TestStartup::editorTitles()
{
    selectRows(startupView(), {1});
    runSlot(*window, "on_StartupView_modify");
    Startupeditwin *editor = openEditor<Startupeditwin>(window);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("startup editor"));
    // Closed before the second editor opens, so that the next lookup does not find this one.
    editor->close();
    selectRows(startupView(), {1});
    emit startupView()->doubleClicked(startupView()->currentIndex());
    editor = openEditor<Startupeditwin>(window);
    QVERIFY(editor);
    // The titles differ in their first letter: the modify slot gives "startup editor", a
    // double-click "Startup editor". The comparison is case-sensitive.
    QCOMPARE(editor->windowTitle(), QStringLiteral("Startup editor"));
}

void TestStartup::withoutCurrentRowWarnsAndOpensNoMenu()
{
    startupView()->setCurrentIndex(QModelIndex());
    runSlot(*window, "on_StartupView_add");
    runSlot(*window, "on_StartupView_modify");
    runSlot(*window, "on_StartupView_delete");
    emit startupView()->doubleClicked(QModelIndex());
    // One identical warning for each of the four calls above.
    QCOMPARE(boxes(*dialogs), QVector<QString>(4, QStringLiteral("warning|Please select a startup\n")).toList());
    QCOMPARE(device().Mailbox.COE.InitCmd.vinitcmd.size(), 4);

    // A device without startup commands: no row can be current, so no menu opens.
    struct_FilenameDevice file = tabsFixtureFile();
    // Edits a local copy of the fixture, so the reload below gets the full command lists again.
    file.device[0].Mailbox.COE.InitCmd.vinitcmd.clear();
    file.device[0].Mailbox.EOE.InitCmd.vinitcmd.clear();
    loadAndSelect(*window, file);
    QCOMPARE(startupView()->model()->rowCount(), 0);
    QMetaObject::invokeMethod(window, "StartupViewCustomMenu", Q_ARG(QPoint, QPoint()));
    for (QMenu *menu : window->findChildren<QMenu *>())
        QVERIFY(!menu->isVisible());

    // The same slot with a row to select does open a menu, which shows that the empty list was the
    // reason for its absence above.
    loadAndSelect(*window, tabsFixtureFile());
    selectRows(startupView(), {0});
    QMetaObject::invokeMethod(window, "StartupViewCustomMenu", Q_ARG(QPoint, QPoint()));
    QStringList texts;
    for (QMenu *menu : window->findChildren<QMenu *>())
        if (menu->isVisible())
            for (QAction *action : menu->actions())
                texts << action->text();
    QCOMPARE(texts, strings({"add", "modify", "delete"}));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
