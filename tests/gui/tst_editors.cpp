// The three editor windows, opened from the real window and driven through their widgets.
#include "esi/xmlparsing.h"
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"
#include "ui/pdoeditwin.h"
#include "ui/smeditwin.h"
#include "ui/startupeditwin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

// Each test starts with a new window and the tabs fixture as the first file of the global model,
// opens an editor through the signal or slot the window listens to, types into its fields by
// object name and then saves or cancels. The result is read twice: from g_xmlfiledevices, and from
// the cells of the window's tables, which show it only if the window refilled them.
class TestEditors : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editorsAreFramelessWindowModal();
    void smEditorShowsDecimalFields();
    void smEditorStoresMinSizeOnly_data();
    void smEditorStoresMinSizeOnly();
    void smEditorCancelStoresNothingAndRefills();
    void pdoEditorLinkListPerDirection_data();
    void pdoEditorLinkListPerDirection();
    void pdoEditorLinkValueTheListLacks();
    void pdoEditorSavesChosenLinkOnly();
    void pdoEditorTypedLinkTextStoresNone();
    void pdoEditorModifyStoresAllSelected();
    void pdoEditorSkipsEndRowInSelection();
    void pdoEditorCancelStoresNothingAndRefills();
    void pdoEditorModuleModeNeedsModule();
    void moduleTabEditorLinksCatalogueEntryAndBlocksAdd();
    void startupEditorShowsCommand();
    void startupEditorSaves_data();
    void startupEditorSaves();
    void startupEditorCancelStoresNothingAndRefills();

private:
    // The name must be the object name of a table in the window, since callers use the result
    // unchecked.
    QTableView *view(const char *name) { return window->findChild<QTableView *>(QLatin1String(name)); }
    // Refers to the device in the model, not to a copy, so tests can both read what an editor
    // stored and change data behind an open editor.
    struct_EtherCatDevice &device() { return g_xmlfiledevices[0].device[0]; }
    // Returns the editor that is open now. qFail is used because QVERIFY holds a plain return and
    // does not compile in a function with a result; it records the failure, and the null pointer
    // still goes back to the caller.
    template <typename Editor> Editor *editor()
    {
        Editor *open = openEditor<Editor>(window);
        if (!open)
            QTest::qFail("no editor is open", __FILE__, __LINE__);
        return open;
    }
    QLineEdit *field(QWidget *editor, const char *name) { return editor->findChild<QLineEdit *>(QLatin1String(name)); }
    void click(QWidget *editor, const char *button)
    {
        QTest::mouseClick(editor->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    // Selects the old text first so that the keys replace it. Typing goes through the line edit as
    // a user's input would, unlike setText.
    void retype(QWidget *editor, const char *name, const QString &text)
    {
        QLineEdit *edit = field(editor, name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QComboBox *linkBox(PdoEditWin *editor) { return editor->findChild<QComboBox *>(QStringLiteral("LinkTo")); }
    // The text must match an item in full. One that the list lacks gives index -1, which leaves
    // the box without a current item.
    void chooseLink(PdoEditWin *editor, const QString &text)
    {
        QComboBox *box = linkBox(editor);
        box->setCurrentIndex(box->findText(text));
    }
    void openSmEditor(int row);
    void openPdoEditorOnEntry(int pdoRow, int entryRow);
    void openPdoEditorOnSelection(int pdoRow, const QList<int> &entryRows);
    void openStartupEditor(int row);

    // Plain pointers, made in init and deleted in cleanup for each test.
    MainWindow *window = nullptr;
    FakeDialogs *dialogs = nullptr;
};

void TestEditors::init()
{
    // Made before the window, so that the fake dialogs are in place for whatever the window asks.
    dialogs = new FakeDialogs;
    window = new MainWindow;
    window->show();
    // The fixture is loaded anew for each test, so a test may change the model freely. Expected
    // values can be taken from another call of tabsFixtureFile().
    loadAndSelect(*window, tabsFixtureFile());
}

void TestEditors::cleanup()
{
    // The window is deleted before the dialogs and before the model is emptied, the reverse of the
    // order in init. Some tests end with an editor still open.
    delete window;
    delete dialogs;
    g_xmlfiledevices.clear();
}

void TestEditors::openSmEditor(int row)
{
    selectRows(view("SmView"), {row});
    // The signal is emitted directly, so the table's tab need not be the visible one. It carries
    // the current index, so selectRows has to come first.
    emit view("SmView")->doubleClicked(view("SmView")->currentIndex());
}

void TestEditors::openPdoEditorOnEntry(int pdoRow, int entryRow)
{
    selectRows(view("PdoListView"), {pdoRow});
    // The click fills the entry table from the chosen PDO; before it, the table holds no rows of
    // that PDO to select.
    emit view("PdoListView")->clicked(view("PdoListView")->currentIndex());
    selectRows(view("PdoContentView"), {entryRow});
    emit view("PdoContentView")->doubleClicked(view("PdoContentView")->currentIndex());
}

void TestEditors::openPdoEditorOnSelection(int pdoRow, const QList<int> &entryRows)
{
    selectRows(view("PdoListView"), {pdoRow});
    emit view("PdoListView")->clicked(view("PdoListView")->currentIndex());
    selectRows(view("PdoContentView"), entryRows);
    // The slot is called by its name, which must be spelled as the window declares it. Unlike a
    // double-click, it works on all selected rows.
    runSlot(*window, "on_pdoContect_modify");
}

void TestEditors::openStartupEditor(int row)
{
    selectRows(view("StartupView"), {row});
    emit view("StartupView")->doubleClicked(view("StartupView")->currentIndex());
}

void TestEditors::editorsAreFramelessWindowModal()
{
    openSmEditor(0);
    Smeditwin *sm = editor<Smeditwin>();
    QCOMPARE(sm->windowTitle(), QStringLiteral("Sm editor"));
    QVERIFY(sm->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(sm->windowType(), Qt::Dialog);
    QCOMPARE(sm->windowModality(), Qt::WindowModal);
    // Closes this editor before the next one is opened from the same window.
    click(sm, "SmCancelButton");

    openPdoEditorOnEntry(0, 0);
    PdoEditWin *pdo = editor<PdoEditWin>();
    QCOMPARE(pdo->windowTitle(), QStringLiteral("Pdo editor"));
    QVERIFY(pdo->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(pdo->windowModality(), Qt::WindowModal);
    // The editor is placed relative to the window's top left corner on the screen, so the check
    // holds wherever the window manager has put the window.
    QCOMPARE(pdo->pos(), window->mapToGlobal(QPoint(0, 0)) + QPoint(500, 150));
    click(pdo, "CancelButton");

    openStartupEditor(0);
    Startupeditwin *startup = editor<Startupeditwin>();
    QVERIFY(startup->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(startup->windowModality(), Qt::WindowModal);
}

void TestEditors::smEditorShowsDecimalFields()
{
    openSmEditor(0); // start 0x1000, control byte 0x26
    Smeditwin *sm = editor<Smeditwin>();
    QStringList shown;
    for (const char *name : {"Sm", "StartAddress", "Length", "Data", "MinSize", "MaxSize", "DefaultSize"})
        shown << field(sm, name)->text();
    // Addresses and bytes are shown as decimal numbers: 0x1000 as 4096 and 0x26 as 38. The length
    // is a floating-point value and appears with six decimals.
    QCOMPARE(shown, strings({"0", "4096", "128.000000", "38", "34", "128", "128"}));
    click(sm, "SmCancelButton");
    openSmEditor(2);
    QCOMPARE(field(editor<Smeditwin>(), "Length")->text(), QStringLiteral("6.000000"));
}

void TestEditors::smEditorStoresMinSizeOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("decimal") << QStringLiteral("128") << 128 << QStringLiteral("0x80");
    // The field is read as a decimal number. Text that is none, such as "0x80", is stored as 0 and
    // not refused.
    QTest::newRow("hex text is no decimal") << QStringLiteral("0x80") << 0 << QStringLiteral("0x00");
    // Only the low 16 bits are kept: 70000 - 65536 = 4464, which the table shows as 0x1170.
    QTest::newRow("beyond 16 bits") << QStringLiteral("70000") << 4464 << QStringLiteral("0x1170");
}

void TestEditors::smEditorStoresMinSizeOnly()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    openSmEditor(2);
    Smeditwin *sm = editor<Smeditwin>();
    retype(sm, "MinSize", typed);
    // These two fields accept typing too, but Save has to ignore them; the checks below expect the
    // fixture's 128 and 6.0.
    retype(sm, "DefaultSize", QStringLiteral("7"));
    retype(sm, "Length", QStringLiteral("9.0"));
    click(sm, "SmSavebutton");
    // Save closes the editor as well as storing the value.
    QVERIFY(!openEditor<Smeditwin>(window));
    QCOMPARE(int(device().vSM[2].Attributes.MinSize), stored);
    QCOMPARE(int(device().vSM[2].Attributes.DefaultSize), 128);
    QCOMPARE(device().vSM[2].Length, 6.0f);
    // Column 4 of the table shows the minimum size in hexadecimal, column 5 the maximum size.
    QCOMPARE(cellText(view("SmView"), 2, 4), shown);
}

void TestEditors::smEditorCancelStoresNothingAndRefills()
{
    openSmEditor(2);
    Smeditwin *sm = editor<Smeditwin>();
    retype(sm, "MinSize", QStringLiteral("99"));
    device().vSM[2].Attributes.MaxSize = 0x40; // shows up only if the views are refilled
    click(sm, "SmCancelButton");
    // 34 is the fixture's value, so the typed 99 was dropped.
    QCOMPARE(int(device().vSM[2].Attributes.MinSize), 34);
    QCOMPARE(cellText(view("SmView"), 2, 5), QStringLiteral("0x40"));
    // The refill after a cancel also leaves the table without a current row.
    QVERIFY(!view("SmView")->currentIndex().isValid());
}

void TestEditors::pdoEditorLinkListPerDirection_data()
{
    // The table lists the three receive PDOs of the fixture first and the transmit PDOs after
    // them, so row 3 is TxPdo.vpdo[0] and row 4 is TxPdo.vpdo[1].
    QTest::addColumn<int>("pdoRow");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("receive PDO: outputs")
        << 0 << strings({"NONE Type 0", "DOUT Type -2", "AOUT16 Type -7", "AOUT32 Type -8", "FAOUT Type -9"});
    QTest::newRow("transmit PDO: inputs") << 3
                                          << strings({"NONE Type 0", "DIN Type -1", "AIN16 Type -4", "AIN32 Type -5",
                                                      "FAIN Type -6", "ENCODER32 Type -10"});
}

void TestEditors::pdoEditorLinkListPerDirection()
{
    QFETCH(int, pdoRow);
    QFETCH(QStringList, items);
    openPdoEditorOnEntry(pdoRow, 0);
    QComboBox *box = linkBox(editor<PdoEditWin>());
    QStringList shown;
    // Joins each item's text with the number kept as its data, as in "DOUT Type -2". That number
    // is what Save writes into Linkto, with 0 for NONE.
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i) + QLatin1Char(' ') + box->itemData(i).toString();
    QCOMPARE(shown, items);
}

void TestEditors::pdoEditorLinkValueTheListLacks()
{
    // 0x1601's entry links to -1 (DIN), which the output list lacks: no current item, and Save stores NONE.
    openPdoEditorOnEntry(1, 0);
    PdoEditWin *pdo = editor<PdoEditWin>();
    // The box shows nothing rather than a wrong choice. Saving without touching it therefore
    // changes the stored -1 to 0.
    QCOMPARE(linkBox(pdo)->currentIndex(), -1);
    QCOMPARE(linkBox(pdo)->currentText(), QString());
    click(pdo, "PdoSavebutton");
    QCOMPARE(device().RxPdo.vpdo[1].Entry.vPdo_c[0].Linkto, 0);
}

void TestEditors::pdoEditorSavesChosenLinkOnly()
{
    openPdoEditorOnEntry(3, 1); // 0x6000:2, 12 bits, linked to -3
    PdoEditWin *pdo = editor<PdoEditWin>();
    QStringList shown;
    for (const char *name : {"Index", "Subindex", "Size", "Name", "Type", "Default"})
        shown << field(pdo, name)->text();
    // The size is given in bytes and bits: 12 bits are one byte and four bits, shown as 1.40.
    QCOMPARE(shown, strings({"0x6000", "2", "1.40", "Value", "UINT12", "0"}));
    // None of these three edits may reach the model. Only the link chosen after them counts.
    retype(pdo, "Index", QStringLiteral("0x7000"));
    retype(pdo, "Name", QStringLiteral("Renamed"));
    retype(pdo, "Default", QStringLiteral("12"));
    chooseLink(pdo, QStringLiteral("AIN32 Type"));
    click(pdo, "PdoSavebutton");

    // A fresh copy of the fixture's entry with the new link alone. Comparing the whole entry
    // catches a change to any field that its comparison covers.
    struct_EntryPDOContent expected = tabsFixtureFile().device[0].TxPdo.vpdo[0].Entry.vPdo_c[1];
    expected.Linkto = -5;
    QCOMPARE(device().TxPdo.vpdo[0].Entry.vPdo_c[1], expected);
    QCOMPARE(device().TxPdo.vpdo[0].Entry.vPdo_c[0].Linkto, -1); // the neighbour keeps its link
    // The entry list is refilled and shows the new link.
    QCOMPARE(cellText(view("PdoContentView"), 1, 5), QStringLiteral("AIN32 Type"));
    QVERIFY(!openEditor<PdoEditWin>(window));
}

void TestEditors::pdoEditorTypedLinkTextStoresNone()
{
    openPdoEditorOnEntry(3, 0); // linked to DIN
    PdoEditWin *pdo = editor<PdoEditWin>();
    // The box can be edited, so its text may be one that no item has and that has no link number
    // behind it. Such a text is stored as 0; the earlier link -1 is not kept.
    QComboBox *box = linkBox(pdo);
    QCOMPARE(box->currentText(), QStringLiteral("DIN Type"));
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Custom"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(box->currentText(), QStringLiteral("Custom"));
    click(pdo, "PdoSavebutton");
    QCOMPARE(device().TxPdo.vpdo[0].Entry.vPdo_c[0].Linkto, 0);
}

void TestEditors::pdoEditorModifyStoresAllSelected()
{
    openPdoEditorOnSelection(3, {0, 1, 2});
    PdoEditWin *pdo = editor<PdoEditWin>();
    QCOMPARE(field(pdo, "Name")->text(), QStringLiteral("Input 1")); // the first selected entry
    chooseLink(pdo, QStringLiteral("ENCODER32 Type"));
    click(pdo, "PdoSavebutton");
    // The form was filled from the first entry only, yet the link goes to all three selected ones.
    for (const struct_EntryPDOContent &entry : device().TxPdo.vpdo[0].Entry.vPdo_c)
        QCOMPARE(entry.Linkto, -10);

    // Opened by a double-click, only that entry changes.
    openPdoEditorOnEntry(3, 1);
    chooseLink(editor<PdoEditWin>(), QStringLiteral("DIN Type"));
    click(editor<PdoEditWin>(), "PdoSavebutton");
    QCOMPARE(device().TxPdo.vpdo[0].Entry.vPdo_c[0].Linkto, -10);
    QCOMPARE(device().TxPdo.vpdo[0].Entry.vPdo_c[1].Linkto, -1);
    QCOMPARE(device().TxPdo.vpdo[0].Entry.vPdo_c[2].Linkto, -10);
}

void TestEditors::pdoEditorSkipsEndRowInSelection()
{
    // The end row first: the form stays empty, and Save still sets the two entries.
    openPdoEditorOnSelection(4, {2, 0, 1});
    PdoEditWin *pdo = editor<PdoEditWin>();
    QCOMPARE(field(pdo, "Index")->text(), QString());
    QCOMPARE(linkBox(pdo)->count(), 0);
    click(pdo, "PdoSavebutton");
    // Two entries as before: the end row was skipped and did not become an entry.
    QCOMPARE(device().TxPdo.vpdo[1].Entry.vPdo_c.size(), 2);
    QCOMPARE(device().TxPdo.vpdo[1].Entry.vPdo_c[0].Linkto, 0);

    // With a real entry first, the form and the link list are filled. The end row at the end of
    // the selection is passed over, and both entries get -6.
    openPdoEditorOnSelection(4, {0, 1, 2});
    chooseLink(editor<PdoEditWin>(), QStringLiteral("FAIN Type"));
    click(editor<PdoEditWin>(), "PdoSavebutton");
    QCOMPARE(device().TxPdo.vpdo[1].Entry.vPdo_c[0].Linkto, -6);
    QCOMPARE(device().TxPdo.vpdo[1].Entry.vPdo_c[1].Linkto, -6);
    QCOMPARE(device().TxPdo.vpdo[1].Entry.vPdo_c.size(), 2);
}

void TestEditors::pdoEditorCancelStoresNothingAndRefills()
{
    openPdoEditorOnEntry(0, 0);
    PdoEditWin *pdo = editor<PdoEditWin>();
    chooseLink(pdo, QStringLiteral("DOUT Type"));
    device().RxPdo.vpdo[0].Entry.vPdo_c[0].Name = "Changed"; // shows up only if the list is refilled
    click(pdo, "CancelButton");
    // The link chosen in the box was dropped; the fixture's 0 is still there.
    QCOMPARE(device().RxPdo.vpdo[0].Entry.vPdo_c[0].Linkto, 0);
    QCOMPARE(cellText(view("PdoContentView"), 0, 3), QStringLiteral("Changed"));
    QVERIFY(!view("PdoContentView")->currentIndex().isValid());
}

void TestEditors::pdoEditorModuleModeNeedsModule()
{
    // A stand-in for the Module tab: a catalogue module with one receive PDO, shown in views under a parent of the
    // editor's own that the editor is given.
    struct_moduleEntry moduleEntry;
    moduleEntry.indexAttributes.index = 0x7080;
    moduleEntry.SubIndex = 1;
    moduleEntry.BitLen = 16;
    moduleEntry.Name = "Module out";
    modulePdo mpdo;
    mpdo.indexAttributes.index = 0x1680;
    // Each level is copied into the next one, so an entry, PDO or module has to be complete before
    // it is put into its container.
    mpdo.vEntry = {moduleEntry};
    struct_module module;
    module.RxPdo.vpdo = {mpdo};
    struct_commentmodule group;
    group.vmodule = {module};
    g_xmlfiledevices[0].vcommentmodule = {group};

    QWidget moduleTab;
    auto *tree = new QTreeWidget(&moduleTab);
    // The tree has the shape of the model: a top-level item stands for a group in vcommentmodule,
    // its child for a module in vmodule. The editor finds the module by these positions.
    auto *groupItem = new QTreeWidgetItem(tree, {QStringLiteral("group")});
    auto *moduleItem = new QTreeWidgetItem(groupItem, {QStringLiteral("module")});
    // The cells stay empty because only the current rows matter. The entry table has one row more
    // than the PDO has entries, like the tables with an end row.
    QStandardItemModel pdoModel(1, 1), entryModel(2, 1);
    auto *pdoView = new QTableView(&moduleTab);
    pdoView->setModel(&pdoModel);
    pdoView->setCurrentIndex(pdoModel.index(0, 0));
    auto *entryView = new QTableView(&moduleTab);
    entryView->setModel(&entryModel);
    entryView->setCurrentIndex(entryModel.index(0, 0));
    PdoEditSetup setup;
    // Makes the editor work on the module catalogue instead of the device's own PDOs.
    setup.modulePdo = true;
    setup.moduleTree = tree;
    setup.pdoList = pdoView;
    setup.entryList = entryView;

    // A group current in the tree: the form stays empty and Save changes nothing.
    tree->setCurrentItem(groupItem);
    // The form is filled while the editor is constructed, so the current tree item has to be set
    // before this line. The same holds for the second editor below.
    auto *onGroup = new PdoEditWin(&moduleTab, setup);
    QCOMPARE(field(onGroup, "Index")->text(), QString());
    QTest::mouseClick(onGroup->findChild<QPushButton *>(QStringLiteral("PdoSavebutton")), Qt::LeftButton);
    QCOMPARE(g_xmlfiledevices[0].vcommentmodule[0].vmodule[0].RxPdo.vpdo[0].vEntry[0].Linkto, 0);

    // The module current: its receive PDO's entry, with the output list.
    tree->setCurrentItem(moduleItem);
    auto *onModule = new PdoEditWin(&moduleTab, setup);
    QCOMPARE(field(onModule, "Index")->text(), QStringLiteral("0x7080"));
    // 16 bits are two whole bytes and no bits left over, hence 2.00.
    QCOMPARE(field(onModule, "Size")->text(), QStringLiteral("2.00"));
    QComboBox *box = onModule->findChild<QComboBox *>(QStringLiteral("LinkTo"));
    box->setCurrentIndex(box->findText(QStringLiteral("AOUT16 Type")));
    QTest::mouseClick(onModule->findChild<QPushButton *>(QStringLiteral("PdoSavebutton")), Qt::LeftButton);
    QCOMPARE(g_xmlfiledevices[0].vcommentmodule[0].vmodule[0].RxPdo.vpdo[0].vEntry[0].Linkto, -7);
    // Carries out pending deleteLater calls now, while the parent widget, the views and the models
    // on the stack still exist. No event loop runs before they go out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEditors::moduleTabEditorLinksCatalogueEntryAndBlocksAdd()
{
    QVector<str_FilenameDevice> files;
    QCOMPARE(esi_load_file(gui::testData(QStringLiteral("module/modular.xml")), files).status, EsiLoadResult::Loaded);
    loadAndSelect(*window, files.first());
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("ModuleTree"));
    // The search has to be recursive because the modules lie below their groups. The check for a
    // parent makes sure that the hit is a module and not a group with the same beginning.
    const QList<QTreeWidgetItem *> found =
        tree->findItems(QStringLiteral("DI8"), Qt::MatchStartsWith | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty() && found.first()->parent());
    gui::clickItem(tree, found.first());
    selectRows(view("mPdoListView"), {0});
    // As on the Process Data tab, the click on the PDO fills the entry table, and only then can an
    // entry be selected and opened.
    emit view("mPdoListView")->clicked(view("mPdoListView")->currentIndex());
    selectRows(view("mPdoContentView"), {0});
    emit view("mPdoContentView")->doubleClicked(view("mPdoContentView")->currentIndex());

    // The catalogue module's transmit PDO: the input list, stored into the catalogue entry.
    PdoEditWin *pdo = editor<PdoEditWin>();
    // The global flag tells which kind of PDO is being worked on; it is set while the Module tab
    // is used.
    QVERIFY(g_bpdoormodulepdo);
    QCOMPARE(field(pdo, "Index")->text(), QStringLiteral("0x6000"));
    QCOMPARE(linkBox(pdo)->itemText(1), QStringLiteral("DIN Type"));
    chooseLink(pdo, QStringLiteral("DIN Type"));
    click(pdo, "PdoSavebutton");
    // Looks the module up by name, so the test does not depend on its place in the catalogue.
    // qAsConst keeps the loop from detaching the list, so the pointer stays within the model's own
    // data.
    const struct_module *module = nullptr;
    for (const struct_commentmodule &group : qAsConst(g_xmlfiledevices[0].vcommentmodule))
        for (const struct_module &candidate : group.vmodule)
            if (candidate.Name == "DI8")
                module = &candidate;
    QVERIFY(module);
    QCOMPARE(module->TxPdo.vpdo[0].vEntry[0].Linkto, -1);
    // The Module tab's entry list is refilled with the new link.
    QCOMPARE(cellText(view("mPdoContentView"), 0, 5), QStringLiteral("DIN Type"));

    // The flag stays set, so the Process Data tab refuses to add entries.
    selectRows(view("PdoListView"), {0});
    // Going back to a device PDO does not clear the flag. The add slot therefore stops with a
    // warning, which the fake dialogs record as kind and text.
    emit view("PdoListView")->clicked(view("PdoListView")->currentIndex());
    selectRows(view("PdoContentView"), {0});
    runSlot(*window, "on_pdoContect_add");
    QCOMPARE(boxes(*dialogs), strings({"warning|Please select no modulepdo\n"}));
}

void TestEditors::startupEditorShowsCommand()
{
    openStartupEditor(1); // PS, 0x1c12:0, 4 bytes, 0x1600
    Startupeditwin *startup = editor<Startupeditwin>();
    QStringList shown;
    for (const char *name : {"Transition", "Index", "SubIndex", "Datalen", "Data", "Comment", "bIfCA"})
        shown << field(startup, name)->text();
    // The transition PS appears as its number 2, and the data as the decimal 5632, which is
    // 0x1600.
    QCOMPARE(shown, strings({"2", "0x1c12", "0", "4", "5632", "download pdo 0x1c12 index", "0"}));
}

void TestEditors::startupEditorSaves_data()
{
    QTest::addColumn<int>("row");
    // The object name of the field to type into; an empty one means that the command is saved
    // without an edit.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("subIndex");
    QTest::addColumn<int>("dataBytes");
    QTest::addColumn<uint>("data");
    QTest::addColumn<QByteArray>("strData");
    // Saving unchanged rewrites the data text from the number.
    QTest::newRow("unchanged") << 1 << QString() << QString() << 0x1c12 << 0 << 4 << 5632u << QByteArray("0x1600");
    // The index may be typed in hexadecimal or, as in the next row, as a decimal number: 4096 is
    // stored as 0x1000.
    QTest::newRow("hex index") << 1 << QStringLiteral("Index") << QStringLiteral("0x1C13") << 0x1c13 << 0 << 4 << 5632u
                               << QByteArray("0x1600");
    QTest::newRow("decimal index") << 1 << QStringLiteral("Index") << QStringLiteral("4096") << 0x1000 << 0 << 4
                                   << 5632u << QByteArray("0x1600");
    // The data field takes decimal numbers only, so hexadecimal text is stored as 0 and the data
    // text becomes 0x00.
    QTest::newRow("hex data is no decimal")
        << 1 << QStringLiteral("Data") << QStringLiteral("0x1C13") << 0x1c12 << 0 << 4 << 0u << QByteArray("0x00");
    // Only the low 8 bits are kept: 300 - 256 = 44.
    QTest::newRow("subindex cut to 8 bits") << 1 << QStringLiteral("SubIndex") << QStringLiteral("300") << 0x1c12 << 44
                                            << 4 << 5632u << QByteArray("0x1600");
    // A shorter length does not change the number. The data text is written anew without padding,
    // so 8 becomes 0x8.
    QTest::newRow("data length") << 3 << QStringLiteral("Datalen") << QStringLiteral("2") << 0x6060 << 0 << 2 << 8u
                                 << QByteArray("0x8");
}

void TestEditors::startupEditorSaves()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(int, subIndex);
    QFETCH(int, dataBytes);
    QFETCH(uint, data);
    QFETCH(QByteArray, strData);
    openStartupEditor(row);
    Startupeditwin *startup = editor<Startupeditwin>();
    // Skipped for the "unchanged" row, where there is no field to edit.
    if (!field.isEmpty())
        retype(startup, field.toLatin1().constData(), typed);
    // Shown only: typing there changes nothing.
    retype(startup, "Transition", QStringLiteral("9"));
    retype(startup, "Comment", QStringLiteral("edited"));
    retype(startup, "bIfCA", QStringLiteral("1"));
    click(startup, "StartupSavebutton");

    // The command as it was, from a fresh copy of the fixture. The one below refers to the model
    // after the save.
    const struct_InitCmd before = tabsFixtureFile().device[0].Mailbox.COE.InitCmd.vinitcmd[row];
    const struct_InitCmd &command = device().Mailbox.COE.InitCmd.vinitcmd[row];
    QCOMPARE(int(command.Index), index);
    QCOMPARE(int(command.SubIndex), subIndex);
    QCOMPARE(int(command.DataBytes), dataBytes);
    QCOMPARE(command.Data, data);
    QCOMPARE(command.strData, strData);
    QCOMPARE(command.Transition, before.Transition);
    QCOMPARE(command.Comment, before.Comment);
    QCOMPARE(command.bIfCA, before.bIfCA);
    // The list is refilled.
    QCOMPARE(cellText(view("StartupView"), row, 4), QString::fromLatin1(strData));
    QVERIFY(!openEditor<Startupeditwin>(window));
}

void TestEditors::startupEditorCancelStoresNothingAndRefills()
{
    openStartupEditor(1);
    Startupeditwin *startup = editor<Startupeditwin>();
    // Typed and then dropped: the comparison with the fixture's whole command would show it if
    // Cancel had stored it.
    retype(startup, "Index", QStringLiteral("0x1000"));
    // The edit goes to another row than the one open in the editor, so it proves a refill of the
    // whole list, and row 1 can still be compared with the fixture.
    device().Mailbox.COE.InitCmd.vinitcmd[0].Comment = "changed"; // shows up only if the list is refilled
    click(startup, "StartupCancelButton");
    QCOMPARE(device().Mailbox.COE.InitCmd.vinitcmd[1], tabsFixtureFile().device[0].Mailbox.COE.InitCmd.vinitcmd[1]);
    QCOMPARE(cellText(view("StartupView"), 0, 5), QStringLiteral("changed"));
}

// Supplies the main function with a QApplication and runs the private slots. The moc output has to
// be included after the class, as the class exists only in this source file.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
