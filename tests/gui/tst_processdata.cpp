// The General tab's sync-manager and FMMU tables and the Process Data tab, on the real window.
#include "esi/xmlparsing.h"
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"
#include "ui/pdoeditwin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// Drives the real main window with a hand-built device and compares its table texts, labels and
// message boxes with expected values. init() builds a window and loads the fixture before a test;
// cleanup() destroys it and empties the global device list. Tests act through view signals and
// slots invoked by name, then read the views and the global device data behind them. Entry tests
// call clickPdo() first, because the entry list belongs to the PDO last clicked. Sizes and offsets
// read as bytes.bits: 2.10 is 2 bytes and 1 bit, or 17 bits.
class TestProcessData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void syncManagerTablesShowRecomputedLengths();
    void fmmuTable();
    void pdoListRowsAndCheckBoxes();
    void modulePdoRowsAreRed();
    void assignmentOfClickedSyncManager_data();
    void assignmentOfClickedSyncManager();
    void entriesOfClickedPdo();
    void entriesEndRowAddsInBits();
    void pdoWithoutEntriesListsNothing();
    void addOnEndRowInsertsNothing();
    void addOnLastEntryAppendsAndOpensEditor();
    void deleteRemovesOnlyFirstSelected();
    void modulePdoFlagBlocksAddAndDelete();
    void selectionWarnings();
    void contextMenusNeedCurrentRow();
    void withoutDeviceClicksAndFillsChangeNothing();
    void esiFixtureShowsWorkedExamples();

private:
    QTableView *view(const char *name) { return window->findChild<QTableView *>(QLatin1String(name)); }
    // Refers straight into the global list, so it is valid only while a file is loaded, and a
    // reference kept across loadAndSelect() may dangle. It ignores the current file and device
    // indexes, which lets a test reach the data after setting those to -1.
    struct_EtherCatDevice &device() { return g_xmlfiledevices[0].device[0]; }
    void clickPdo(int row);

    MainWindow *window = nullptr;
    FakeDialogs *dialogs = nullptr;
};

void TestProcessData::init()
{
    // The fake dialogs are created before the window and deleted after it, so they are in place
    // for its whole lifetime.
    dialogs = new FakeDialogs;
    window = new MainWindow;
    window->show();
    loadAndSelect(*window, tabsFixtureFile());
}

void TestProcessData::cleanup()
{
    delete window;
    delete dialogs;
    // This list is global and outlives the window; without the clear the next test would start
    // with this test's edited device.
    g_xmlfiledevices.clear();
}

// Selecting a row from code does not emit clicked(), which is a mouse signal, so it is emitted by
// hand after the row is selected. The window's reaction to that signal fills the entry list and
// the label.
void TestProcessData::clickPdo(int row)
{
    QTableView *pdos = view("PdoListView");
    selectRows(pdos, {row});
    emit pdos->clicked(pdos->model()->index(row, 0));
}

void TestProcessData::syncManagerTablesShowRecomputedLengths()
{
    // Outputs SM 2: 0x1600 (2.0) + 0x1601 (4.0); the transmit PDO 0x1a02 on it adds nothing.
    QCOMPARE(device().vSM[2].Length, 6.0f);
    QCOMPARE(rowTexts(view("SmView"), 2), strings({"2", "0x1100", "0x6", "0x10064", "0x22", "0x80", "0x80"}));
    // The same 6 bytes appear here as 6.00 and in SmView as 0x6, so both views have to follow a
    // change of the length.
    QCOMPARE(rowTexts(view("SyncManagerView"), 2), strings({"2", "6.00", "Outputs"}));
    // Inputs SM 3: 0x1a00 alone (17 bits); 0x1a01 has no Sm.
    QCOMPARE(rowTexts(view("SmView"), 3), strings({"3", "0x00", "0x2", "0x10000", "0x22", "0x80", "0x80"}));
    QCOMPARE(rowTexts(view("SyncManagerView"), 3), strings({"3", "2.10", "Inputs"}));
    // Mailboxes keep their length; a sync manager of another type ends at 0.
    QCOMPARE(cellText(view("SmView"), 0, 2), QStringLiteral("0x80"));
    QCOMPARE(cellText(view("SmView"), 0, 3), QStringLiteral("0x10026"));
    QCOMPARE(cellText(view("SyncManagerView"), 1, 1), QStringLiteral("128.00"));
    // The length has to be exactly 0 here: the fuzzy float comparison leaves no tolerance when one
    // side is 0.
    QCOMPARE(device().vSM[4].Length, 0.0f);
    QCOMPARE(cellText(view("SyncManagerView"), 4, 1), QStringLiteral("0.00"));
    QCOMPARE(view("SmView")->model()->rowCount(), 5);
}

void TestProcessData::fmmuTable()
{
    QTableView *fmmus = view("FmmuView");
    QCOMPARE(fmmus->model()->rowCount(), 2);
    QCOMPARE(rowTexts(fmmus, 0), strings({"Outputs", "0x2", "0x00", "0x1"}));
    QCOMPARE(rowTexts(fmmus, 1), strings({"Inputs", "0x3", "0x1", "0x00"}));
}

void TestProcessData::pdoListRowsAndCheckBoxes()
{
    QTableView *pdos = view("PdoListView");
    QCOMPARE(pdos->model()->rowCount(), 6);
    // Receive PDOs come first (rows 0 to 2), then transmit PDOs (rows 3 to 5). Later tests count
    // on this: list row 4 is TxPdo.vpdo[1], since 4 - 3 = 1.
    QCOMPARE(rowTexts(pdos, 0), strings({"0x1600", "2.00", "Outputs A", "FM", "2", "0"}));
    QCOMPARE(rowTexts(pdos, 1), strings({"0x1601", "4.00", "Outputs B", "M", "2", "0"}));
    // A PDO without a sync manager leaves the fifth cell empty rather than showing a number.
    QCOMPARE(rowTexts(pdos, 2), strings({"0x1602", "0.00", "Empty", "", "", "0"}));
    QCOMPARE(rowTexts(pdos, 3), strings({"0x1a00", "2.10", "Inputs A", "", "3", "0"}));
    QCOMPARE(rowTexts(pdos, 5), strings({"0x1a02", "1.00", "Inputs C", "", "2", "1"}));
    auto *model = qobject_cast<QStandardItemModel *>(pdos->model());
    // A default brush means that no colour was set; module PDO rows are the ones painted red.
    QCOMPARE(model->item(0, 0)->foreground(), QBrush());
    QVERIFY(window->findChild<QCheckBox *>(QStringLiteral("SdocheckBox"))->isChecked());
    QVERIFY(window->findChild<QCheckBox *>(QStringLiteral("PdocheckBoxA"))->isChecked());
    QVERIFY(!window->findChild<QCheckBox *>(QStringLiteral("PdocheckBoxC"))->isChecked());
}

void TestProcessData::modulePdoRowsAreRed()
{
    modulePdo mpdo;
    mpdo.indexAttributes.index = 0x1a10;
    // -1 stands for no sync manager, which is why the fifth cell of the expected row is empty.
    mpdo.Attributes.SM = -1;
    mpdo.size = 1.0f;
    mpdo.Name = "Module input";
    device().mTxPdo.mpdo = {mpdo};
    // The PDO is put into the data behind the window's back, so the list has to be refilled before
    // it can show. The module row then follows the six device rows, as row 6.
    runSlot(*window, "device_pdo_display");
    QTableView *pdos = view("PdoListView");
    QCOMPARE(pdos->model()->rowCount(), 7);
    QCOMPARE(rowTexts(pdos, 6), strings({"0x1a10", "1.00", "Module input", "", "", "0"}));
    auto *model = qobject_cast<QStandardItemModel *>(pdos->model());
    for (int column = 0; column < 6; ++column)
        QCOMPARE(model->item(6, column)->foreground().color(), QColor(255, 0, 0));
}

// The label is 0x1c10 plus the sync manager's number, so row 2 gives 0x1c12 and row 4 gives
// 0x1c14. A row text is the PDO index, a space and the mark, so an unassigned PDO ends in a bare
// space.
void TestProcessData::assignmentOfClickedSyncManager_data()
{
    QTest::addColumn<int>("smRow");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("mailbox") << 0 << QStringLiteral("(0x1c10)") << QStringList();
    // All three receive PDOs are listed and the two on sync manager 2 are marked. The transmit PDO
    // 0x1a02 also names sync manager 2 but stays out, because the direction decides what is
    // listed.
    QTest::newRow("outputs") << 2 << QStringLiteral("(0x1c12)") << strings({"0x1600 1", "0x1601 1", "0x1602 "});
    // 0x1a02 is listed for its direction but unmarked, as it names sync manager 2; 0x1a01 is
    // unmarked because it names none.
    QTest::newRow("inputs") << 3 << QStringLiteral("(0x1c13)") << strings({"0x1a00 1", "0x1a01 ", "0x1a02 "});
    QTest::newRow("other type") << 4 << QStringLiteral("(0x1c14)") << QStringList();
}

void TestProcessData::assignmentOfClickedSyncManager()
{
    QFETCH(int, smRow);
    QFETCH(QString, label);
    QFETCH(QStringList, rows);
    QTableView *sync = view("SyncManagerView");
    // The click lands in column 1 here and in column 0 in
    // withoutDeviceClicksAndFillsChangeNothing(): the sync manager follows from the row, whichever
    // cell is hit.
    emit sync->clicked(sync->model()->index(smRow, 1));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_18"))->text(), label);
    QTableView *assign = view("PdoAssignView");
    QStringList shown;
    for (int row = 0; row < assign->model()->rowCount(); ++row)
        shown << cellText(assign, row, 0) + QLatin1Char(' ') + cellText(assign, row, 1);
    QCOMPARE(shown, rows);
}

void TestProcessData::entriesOfClickedPdo()
{
    clickPdo(3); // 0x1a00
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_17"))->text(), QStringLiteral("(0x1a00)"));
    QTableView *entries = view("PdoContentView");
    // Three entries and one end row, which shows where a further entry would start.
    QCOMPARE(entries->model()->rowCount(), 4);
    QCOMPARE(rowTexts(entries, 0), strings({"0x6000:1", "0.10", "0.00", "Input 1", "BOOL", "DIN Type", "0"}));
    QCOMPARE(rowTexts(entries, 1), strings({"0x6000:2", "1.40", "0.10", "Value", "UINT12", "-3", "0"}));
    // The offset is the sum of the sizes before it: 1 + 12 = 13 bits, or 1 byte and 5 bits, shown
    // as 1.50. The gap is an entry with index 0 and no name.
    QCOMPARE(rowTexts(entries, 2), strings({"0x00:0", "0.40", "1.50", "", "", "5", "0"}));

    clickPdo(4); // 0x1a01: entries at 0.0 and 2.0 of 2.0 and 4.0 bytes
    QCOMPARE(entries->model()->rowCount(), 3);
    QCOMPARE(cellText(entries, 0, 1), QStringLiteral("2.00"));
    // The end row carries just an offset, written with six decimals where entry rows have two; the
    // other cells hold a placeholder.
    QCOMPARE(rowTexts(entries, 2), strings({"<none>", "<none>", "6.000000", "<none>", "<none>", "<none>", "<none>"}));
}

void TestProcessData::entriesEndRowAddsInBits()
{
    // 0x1a00 ends with a 4-bit gap at 1.5 (13 bits): the next entry would start at 17 bits, 2.1, not at 1.9.
    clickPdo(3);
    QCOMPARE(cellText(view("PdoContentView"), 3, 2), QStringLiteral("2.100000"));
}

// An empty PDO gets no end row either, so the list has no row to select. The label still changes,
// which shows that the click was handled.
void TestProcessData::pdoWithoutEntriesListsNothing()
{
    clickPdo(2); // 0x1602
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_17"))->text(), QStringLiteral("(0x1602)"));
    QCOMPARE(view("PdoContentView")->model()->rowCount(), 0);
}

void TestProcessData::addOnEndRowInsertsNothing()
{
    clickPdo(4);
    selectRows(view("PdoContentView"), {2}); // the end row
    runSlot(*window, "on_pdoContect_add");
    // List row 4 is the second transmit PDO, hence vpdo[1]. Its two entries are still there, so
    // the end row counted as no selection.
    QCOMPARE(device().TxPdo.vpdo[1].Entry.vPdo_c.size(), 2);
    QCOMPARE(boxes(*dialogs), strings({"warning|Please select a pdo content\n"}));
    QVERIFY(!openEditor<PdoEditWin>(window));
}

void TestProcessData::addOnLastEntryAppendsAndOpensEditor()
{
    clickPdo(4);
    selectRows(view("PdoContentView"), {1});
    runSlot(*window, "on_pdoContect_add");
    QCOMPARE(boxes(*dialogs), QStringList());
    const QVector<struct_EntryPDOContent> &entries = device().TxPdo.vpdo[1].Entry.vPdo_c;
    // The new entry goes in directly behind the selected one: row 1 was selected, so it lands at
    // index 2 and "Position" keeps index 1.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[1].Name, QByteArray("Position"));
    // The inserted entry equals a default-constructed one, so a new field's default value becomes
    // part of what Add inserts.
    QCOMPARE(entries[2], struct_EntryPDOContent());
    // The refilled list shows the new entry, current, and the editor opened on it.
    QTableView *content = view("PdoContentView");
    QCOMPARE(content->model()->rowCount(), 4);
    QCOMPARE(content->currentIndex().row(), 2);
    QCOMPARE(cellText(content, 2, 0), QStringLiteral("0x00:0"));
    PdoEditWin *editor = openEditor<PdoEditWin>(window);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Pdo editor"));
    QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("Index"))->text(), QStringLiteral("0x00"));
    // The flag has to be off when the editor is opened on a single entry.
    QVERIFY(!g_bpdoMultiplechoice);
}

void TestProcessData::deleteRemovesOnlyFirstSelected()
{
    clickPdo(3);
    selectRows(view("PdoContentView"), {0, 1, 2});
    runSlot(*window, "on_pdoContect_delete");
    const QVector<struct_EntryPDOContent> &entries = device().TxPdo.vpdo[0].Entry.vPdo_c;
    // Three rows were selected and one entry is gone: the first, "Input 1". "Value" moves up to
    // index 0.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].Name, QByteArray("Value"));
    // The entry list is refilled for the same PDO; nothing else is recomputed.
    QCOMPARE(view("PdoContentView")->model()->rowCount(), 3);
    QCOMPARE(cellText(view("PdoContentView"), 0, 3), QStringLiteral("Value"));
    // The remaining entries add up to 12 + 4 = 16 bits, which would be 2.0, but Size keeps the 2.1
    // it had before the delete.
    QCOMPARE(device().TxPdo.vpdo[0].Size, 2.1f);
    QVERIFY(!openEditor<PdoEditWin>(window));
}

void TestProcessData::modulePdoFlagBlocksAddAndDelete()
{
    // The Module tab's entry editor leaves this flag set.
    g_bpdoormodulepdo = true;
    clickPdo(0);
    selectRows(view("PdoContentView"), {0});
    runSlot(*window, "on_pdoContect_add");
    runSlot(*window, "on_pdoContect_delete");
    // One box for Add and one for Delete, and the entry count stays at 1, so both slots stop
    // before touching the data.
    QCOMPARE(boxes(*dialogs),
             strings({"warning|Please select no modulepdo\n", "warning|Please select no modulepdo\n"}));
    QCOMPARE(device().RxPdo.vpdo[0].Entry.vPdo_c.size(), 1);

    // A double-click here opens this tab's editor, which clears the flag; after closing it Add works again.
    emit view("PdoContentView")->doubleClicked(view("PdoContentView")->currentIndex());
    PdoEditWin *editor = openEditor<PdoEditWin>(window);
    QVERIFY(editor);
    QVERIFY(!g_bpdoormodulepdo);
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("CancelButton")), Qt::LeftButton);
    // Drops the two recorded warnings, so that the next comparison sees just the boxes raised by
    // the second Add.
    dialogs->clear();
    // The PDO is clicked and its entry selected again, so Add starts from a known selection
    // whatever closing the editor did to the views.
    clickPdo(0);
    selectRows(view("PdoContentView"), {0});
    runSlot(*window, "on_pdoContect_add");
    QCOMPARE(boxes(*dialogs), QStringList());
    QCOMPARE(device().RxPdo.vpdo[0].Entry.vPdo_c.size(), 2);
}

void TestProcessData::selectionWarnings()
{
    // No current PDO.
    view("PdoListView")->setCurrentIndex(QModelIndex());
    runSlot(*window, "on_pdoContect_modify");
    runSlot(*window, "on_pdoContect_add");
    emit view("PdoContentView")->doubleClicked(QModelIndex());
    // A current PDO but no entry selected or current.
    clickPdo(0);
    runSlot(*window, "on_pdoContect_modify");
    runSlot(*window, "on_pdoContect_delete");
    emit view("PdoContentView")->doubleClicked(QModelIndex());
    // No current sync manager.
    runSlot(*window, "on_SmView_modify");
    // The boxes are compared in call order, so moving a call above means moving its text here.
    // Spacing counts: modify and delete produce two spaces before "pdo content", the double-click
    // one.
    QCOMPARE(boxes(*dialogs),
             strings({"warning|Please select a pdo\n", "warning|Please select a pdo\n", "warning|Please select a pdo\n",
                      "warning|Please select a  pdo content\n", "warning|Please select a  pdo content\n",
                      "warning|Please select a pdo content\n", "warning|Please select a pdo\n"}));
    QVERIFY(!openEditor<PdoEditWin>(window));
}

void TestProcessData::contextMenusNeedCurrentRow()
{
    // Collects the action texts of menus that are visible now. Closed menus can remain as children
    // of the window, so without the visibility check old texts would be counted too.
    auto menus = [this] {
        QStringList texts;
        for (QMenu *menu : window->findChildren<QMenu *>())
            if (menu->isVisible())
                for (QAction *action : menu->actions())
                    texts << action->text();
        return texts;
    };
    QMetaObject::invokeMethod(window, "PdoContentViewCustomMenu", Q_ARG(QPoint, QPoint()));
    QMetaObject::invokeMethod(window, "SmViewCustomMenu", Q_ARG(QPoint, QPoint()));
    // An empty result would also come from a mistyped slot name, since invokeMethod() then just
    // warns. The same names opening menus below rule that out.
    QCOMPARE(menus(), QStringList());

    clickPdo(0);
    selectRows(view("PdoContentView"), {0});
    QMetaObject::invokeMethod(window, "PdoContentViewCustomMenu", Q_ARG(QPoint, QPoint()));
    QCOMPARE(menus(), strings({"Modify", "Add", "Delete"}));
    // The entry menu is still open after the slot returns; left open, its three texts would turn
    // up in the next comparison.
    for (QMenu *menu : window->findChildren<QMenu *>())
        menu->close();
    selectRows(view("SmView"), {2});
    QMetaObject::invokeMethod(window, "SmViewCustomMenu", Q_ARG(QPoint, QPoint()));
    QCOMPARE(menus(), strings({"modify"}));
}

void TestProcessData::withoutDeviceClicksAndFillsChangeNothing()
{
    clickPdo(3); // 0x1a00: three entries and the end row
    QTableView *sync = view("SyncManagerView");
    emit sync->clicked(sync->model()->index(2, 0));
    // With both indexes at -1 no device is selected, although the device itself is still in the
    // global list.
    currentfileindex = -1;
    currentdeviceindex = -1;
    device().RxPdo.vpdo.clear(); // would show if anything were refilled
    // With a device selected, these clicks would change label_17 to (0x1600) and label_18 to
    // (0x1c13). Both must keep the values from the clicks made before the indexes were reset.
    clickPdo(0);
    emit sync->clicked(sync->model()->index(3, 0));
    for (const char *fill : {"device_sm_display", "device_pdo_display", "device_fmmu_display"})
        runSlot(*window, fill);
    QCOMPARE(view("PdoContentView")->model()->rowCount(), 4);
    QCOMPARE(cellText(view("PdoContentView"), 0, 3), QStringLiteral("Input 1"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_17"))->text(), QStringLiteral("(0x1a00)"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_18"))->text(), QStringLiteral("(0x1c12)"));
    QCOMPARE(view("PdoAssignView")->model()->rowCount(), 3);
    // Six rows although the receive PDOs are gone from the data: a refill would have left the
    // three transmit PDOs.
    QCOMPARE(view("PdoListView")->model()->rowCount(), 6);
    QCOMPARE(view("SmView")->model()->rowCount(), 5);
    QCOMPARE(view("FmmuView")->model()->rowCount(), 2);
    QCOMPARE(boxes(*dialogs), QStringList());
}

void TestProcessData::esiFixtureShowsWorkedExamples()
{
    // The same examples, read by the reader from an ESI file rather than built by hand.
    QVector<str_FilenameDevice> files;
    QCOMPARE(esi_load_file(gui::testData(QStringLiteral("tabs/tabs-device.xml")), files).status, EsiLoadResult::Loaded);
    // Replaces the device that init() loaded, so row numbers from here on are those of the ESI
    // file: 0x1a00 is list row 2 here, not 3.
    loadAndSelect(*window, files.first());
    QCOMPARE(cellText(view("SmView"), 0, 1), QStringLiteral("0x1000"));
    QCOMPARE(cellText(view("SmView"), 0, 3), QStringLiteral("0x10026"));
    // Just the first four cells are compared; the rest of the row is left open for this file.
    QCOMPARE(rowTexts(view("SmView"), 2).mid(0, 4), strings({"2", "0x1100", "0x6", "0x10064"}));
    QCOMPARE(rowTexts(view("SmView"), 3).mid(0, 4), strings({"3", "0x00", "0x2", "0x10000"}));
    QCOMPARE(cellText(view("SyncManagerView"), 2, 1), QStringLiteral("6.00"));
    QCOMPARE(cellText(view("SyncManagerView"), 3, 1), QStringLiteral("2.10"));
    QCOMPARE(rowTexts(view("FmmuView"), 2), strings({"Outputs", "0x2", "0x00", "0x1"}));

    clickPdo(2); // 0x1a00: 1, 12 and a 4-bit gap
    QCOMPARE(rowTexts(view("PdoContentView"), 1),
             strings({"0x6000:2", "1.40", "0.10", "Value", "UINT12", "NONE Type", "0"}));
    QCOMPARE(rowTexts(view("PdoContentView"), 2).mid(0, 3), strings({"0x00:0", "0.40", "1.50"}));
    QCOMPARE(cellText(view("PdoContentView"), 3, 2), QStringLiteral("2.100000"));
    clickPdo(3); // 0x1a01: 16 and 32 bits
    QCOMPARE(cellText(view("PdoContentView"), 1, 2), QStringLiteral("2.00"));
    // Two entries of 16 and 32 bits end at 48 bits, so the end row, row 2, shows 6 whole bytes.
    QCOMPARE(cellText(view("PdoContentView"), 2, 2), QStringLiteral("6.000000"));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestProcessData)
#include "tst_processdata.moc"
