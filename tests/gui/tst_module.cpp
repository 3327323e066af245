// The Module tab on the real window: the catalogue, the slot table and its row numbering, refused modules,
// inserting, replacing and deleting modules with the rebuilt module data, and the PDO entry editor on a
// catalogue module.
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"
#include "ui/pdoeditwin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

namespace {

struct_moduleEntry moduleEntry(std::uint16_t index, std::uint16_t subIndex, int bits, float offs, const char *name,
                               bool dependOnSlot, bool dependOnGroup = false)
{
    struct_moduleEntry entry;
    entry.indexAttributes.index = index;
    entry.indexAttributes.DependOnSlot = dependOnSlot;
    entry.indexAttributes.m_DependOnSlotGroup = dependOnGroup;
    entry.SubIndex = subIndex;
    entry.BitLen = bits;
    entry.Offs = offs;
    entry.Name = name;
    entry.DataType = bits == 1 ? "BOOL" : "USINT";
    return entry;
}

// Bundles entries into a module PDO. The PDO and its entries carry separate dependency flags, so a
// test can shift the PDO index while an entry inside it stays where it is. Fixed and Mandatory are
// left to the caller.
modulePdo modulePdoOf(std::uint16_t index, const char *name, int sm, float size, QVector<struct_moduleEntry> entries,
                      bool dependOnSlot, bool dependOnGroup = false)
{
    modulePdo pdo;
    pdo.indexAttributes.index = index;
    pdo.indexAttributes.DependOnSlot = dependOnSlot;
    pdo.indexAttributes.DependOnSlotGroup = dependOnGroup;
    pdo.Name = name;
    pdo.Attributes.SM = sm;
    pdo.size = size;
    pdo.vEntry = entries;
    return pdo;
}

// The type name is derived from the module name ("DO8" becomes "DO8 module"), so the name and
// description columns of the tree show different texts and cannot be mixed up unnoticed.
struct_module catalogueModule(const char *name, std::uint32_t ident)
{
    struct_module module;
    module.Name = name;
    module.TypeAttributes.ModuleIdent = ident;
    module.TypeAttributes.Name = QByteArray(name) + " module";
    return module;
}

// An empty ident list means that the slot accepts every module. The default group of -1 marks a
// slot whose modules are shifted by slot steps; Tail passes 1 and is shifted by group steps
// instead.
str_Slot slotOf(const char *name, std::uint32_t maxInstances, QVector<std::uint32_t> idents, int group = -1)
{
    str_Slot slot;
    slot.Name = name;
    slot.Attributes.MaxInstances = maxInstances;
    slot.Attributes.m_SlotGroup = group;
    for (std::uint32_t ident : idents) {
        str_ModuleIdent accepted;
        accepted.ModuleIdent = ident;
        slot.ModuleIdent.append(accepted);
    }
    return slot;
}

// The type arrives as a plain number and is cast unchecked to the enumeration, so callers must
// pass a value the enumeration knows.
struct_SM syncManager(std::uint8_t number, std::uint8_t type, const char *name)
{
    struct_SM sm;
    sm.SM = number;
    sm.Smtype = enum_OXL_SMFMMU_TYPE(type);
    sm.Name = name;
    return sm;
}

// A coupler of type 6 (data 5) with three slots:
//   rows 0-2 "Term" (3 instances, accepts every module), rows 3-4 "Bank" (2 instances, accepts every module),
//   row 5 "Tail" (1 instance, slot group 1, accepts only 0x10 and 0x30).
// Slot steps (from the device): PDO 1, index 0x10. Group steps of Tail: PDO 0x10, index 0x100.
// Catalogue: "Digital" {DI8 0x10: TxPdo 0x1a00 on Sm 3, DO8 0x20: RxPdo 0x1600 on Sm 2 and an own command},
//            "Grouped" {GRP 0x30: RxPdo 0x1600 depending on the slot group}.
struct_FilenameDevice modularFile()
{
    struct_module di8 = catalogueModule("DI8", 0x10);
    di8.TxPdo.vpdo = {
        modulePdoOf(0x1a00, "DI8 inputs", 3, 1.0f, {moduleEntry(0x6000, 1, 8, 0.0f, "Inputs", true)}, true)};
    struct_module do8 = catalogueModule("DO8", 0x20);
    // One entry depends on the slot and the other does not, which lets the insert test tell a
    // moved entry from a kept one. Their 1 and 7 bits fill exactly the one byte given as the PDO
    // size.
    do8.RxPdo.vpdo = {modulePdoOf(
        0x1600, "DO8 outputs", 2, 1.0f,
        {moduleEntry(0x7000, 1, 1, 0.0f, "Out 1", true), moduleEntry(0x7000, 2, 7, 0.1f, "Out rest", false)}, true)};
    // The module's own startup command. It depends on the slot as the PDO does, so at row 4 its
    // index becomes 0x8000 + 4 * 0x10 = 0x8040.
    str_moduleInitCmd own;
    own.Transition = PS;
    own.indexAttributes.index = 0x8000;
    own.indexAttributes.DependOnSlot = true;
    own.SubIndex = 1;
    own.DataBytes = 1;
    own.Data = 5;
    do8.Mailbox.COE.vinitcmd = {own};
    struct_module grp = catalogueModule("GRP", 0x30);
    // Depends on the slot group only, for both the PDO and the entry. In Tail, which has group 1,
    // this gives 0x1600 + 1 * 0x10 = 0x1610 and 0x7000 + 1 * 0x100 = 0x7100.
    grp.RxPdo.vpdo = {modulePdoOf(0x1600, "GRP outputs", 2, 2.0f,
                                  {moduleEntry(0x7000, 1, 16, 0.0f, "Group out", false, true)}, false, true)};
    // Fixed and Mandatory together produce the "FM" text in the module PDO list; the PDOs of the
    // other modules leave that column empty.
    grp.RxPdo.vpdo[0].Attributes.Fixed = true;
    grp.RxPdo.vpdo[0].Attributes.Mandatory = true;

    struct_commentmodule digital;
    digital.comment = "Digital";
    // The order here fixes the (group, module) pairs the tests pass around: DI8 is (0, 0), DO8 is
    // (0, 1) and GRP below is (1, 0).
    digital.vmodule = {di8, do8};
    struct_commentmodule grouped;
    grouped.comment = "Grouped";
    grouped.vmodule = {grp};

    struct_EtherCatDevice device;
    device.Name = "Modular coupler";
    device.m_iDeviceType = OXL_DEVICE_TYPE_ManualIOBlock;
    device.vSM = {syncManager(0, 1, "MBoxOut"), syncManager(1, 2, "MBoxIn"), syncManager(2, 3, "Outputs"),
                  syncManager(3, 4, "Inputs")};
    // PdoConfig stands for downloading the PDO mapping and PdoAssign for downloading the Sync
    // Manager assignment. The command list expected after an insert contains both parts.
    device.Mailbox.COE.Attributes.PdoAssign = true;
    device.Mailbox.COE.Attributes.PdoConfig = true;
    auto &slots_ = device.Slots;
    slots_.Attributes.SlotPdoIncrement = 1;
    slots_.Attributes.SlotIndexIncrement = 0x10;
    slots_.Attributes.m_MaxSlotGroupCount = 2;
    slots_.Attributes.m_DownloadModuleListTransition = PS;
    slots_.vslot = {slotOf("Term", 3, {}), slotOf("Bank", 2, {}), slotOf("Tail", 1, {0x10, 0x30}, 1)};
    // The group steps belong to the slot itself, while the slot steps above belong to the whole
    // device. Index 2 is Tail, so this must follow the slot list.
    slots_.vslot[2].Attributes.m_SlotGroupPdoIncrement = 0x10;
    slots_.vslot[2].Attributes.m_SlotGroupIndexIncrement = 0x100;

    struct_FilenameDevice file;
    file.xmlfilepath = "/fixtures/module/modular.xml";
    file.Vendor_Id = 0x9a;
    file.device = {device};
    file.vcommentmodule = {digital, grouped};
    return file;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, also for
// each row of a _data slot. Every test therefore starts with a fresh window showing modularFile().
// Tests act through the widgets and then compare both the views and the global device data. Tests
// that need another device change a copy of the fixture and load it again.
class TestModule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void catalogueAndSlotTable();
    void slotFlagsShowTheDevice_data();
    void slotFlagsShowTheDevice();
    void slotBeyondTheRowLimitIsWarnedAndSkipped();
    void insertAtRowFourLandsInSecondSlot();
    void insertReplacesAndKeepsOrder();
    void insertIntoGroupSlotShiftsByGroup();
    void refusedModuleIsWarnedAndMarked();
    void deleteRemovesOnlyThatRow();
    void deviceTypeRefusals_data();
    void deviceTypeRefusals();
    void downloadFlagWarnsThenInserts();
    void missingSelectionsAreWarned();
    void modulePdoListsFollowTheTree();
    void longNamesLeaveIdentitiesReadable();
    void entryEditorChangesTheCatalogue();
    void editorOpeningsNeedSelections();
    void unsupportedCommandsWarn();

private:
    // Refers to the loaded global data, not to the local copy a test has prepared. Tests that load
    // a second file rely on that file being found at position 0 again.
    struct_EtherCatDevice &device() { return g_xmlfiledevices[0].device[0]; }
    // Looks the widget up by its object name at run time. An unknown name yields a null pointer,
    // and callers use the result directly, so renaming a widget in the form means changing the
    // string here too.
    QTableView *view(const char *name) { return window->findChild<QTableView *>(QLatin1String(name)); }
    QTreeWidget *moduleTree() { return window->findChild<QTreeWidget *>(QStringLiteral("ModuleTree")); }
    QPushButton *button(const char *name) { return window->findChild<QPushButton *>(QLatin1String(name)); }
    void chooseModule(int group, int module);
    void chooseSlotRow(int row);
    void insert(int row, int group, int module);
    QStringList slotColumn(int column);

    FakeDialogs *dialogs = nullptr;
    MainWindow *window = nullptr;
};

void TestModule::init()
{
    // The fake dialogs exist before the window, so they are in place for messages raised while the
    // file is loading.
    dialogs = new FakeDialogs;
    window = new MainWindow;
    // Shown before loading because the column width test compares against real viewport widths.
    window->show();
    loadAndSelect(*window, modularFile());
}

void TestModule::cleanup()
{
    // The window goes first, while the dialogs and the global data it was showing still exist.
    delete window;
    delete dialogs;
    // These globals outlive the window. Without the reset, a loaded file or an editor mode set by
    // one test would leak into the next.
    g_xmlfiledevices.clear();
    g_bpdoormodulepdo = false;
    g_bpdoMultiplechoice = false;
}

// A negative module number selects the group item itself. Setting the current item in code does
// not emit itemClicked, so the signal is emitted by hand to imitate a user's click.
void TestModule::chooseModule(int group, int module)
{
    QTreeWidgetItem *item = moduleTree()->topLevelItem(group);
    if (module >= 0)
        item = item->child(module);
    moduleTree()->setCurrentItem(item);
    emit moduleTree()->itemClicked(item, 0);
}

// As with the tree, the current index alone is not a click, so clicked is emitted as well. The row
// counts through all slots: row 4 is the second instance of Bank.
void TestModule::chooseSlotRow(int row)
{
    QTableView *slotsView = view("ModuleView");
    const QModelIndex index = slotsView->model()->index(row, 0);
    slotsView->setCurrentIndex(index);
    emit slotsView->clicked(index);
}

// Choosing the module comes first because it enables the insert button, and click() on a disabled
// button does nothing. The slot click that follows also marks the modules this slot refuses.
void TestModule::insert(int row, int group, int module)
{
    chooseModule(group, module);
    chooseSlotRow(row);
    button("InsertModule")->click();
}

// Reads one column from top to bottom as the table shows it: column 0 holds the slot names and
// column 1 the names of the placed modules.
QStringList TestModule::slotColumn(int column)
{
    QStringList texts;
    for (int row = 0; row < view("ModuleView")->model()->rowCount(); ++row)
        texts << cellText(view("ModuleView"), row, column);
    return texts;
}

void TestModule::catalogueAndSlotTable()
{
    QTreeWidget *tree = moduleTree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Digital"));
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QTreeWidgetItem *do8 = tree->topLevelItem(0)->child(1);
    QCOMPARE((QStringList{do8->text(0), do8->text(1), do8->text(2)}), strings({"DO8", "0x20", "DO8 module"}));
    QCOMPARE(tree->topLevelItem(1)->child(0)->text(1), QStringLiteral("0x30"));

    // A slot of one instance shows its bare name, the others count their instances from 0.
    QCOMPARE(slotColumn(0), strings({"Term-0", "Term-1", "Term-2", "Bank-0", "Bank-1", "Tail"}));
    QCOMPARE(slotColumn(1), strings({"", "", "", "", "", ""}));
    // Both buttons start disabled. Selecting a module enables inserting, and selecting a slot row
    // enables deleting.
    QVERIFY(!button("InsertModule")->isEnabled());
    QVERIFY(!button("DeleteModule")->isEnabled());
    chooseModule(0, 0);
    QVERIFY(button("InsertModule")->isEnabled());
    chooseSlotRow(1);
    QVERIFY(button("DeleteModule")->isEnabled());
}

void TestModule::slotFlagsShowTheDevice_data()
{
    QTest::addColumn<bool>("download");
    // The enumeration travels as int, which Qt Test can store without registering a type, and is
    // cast back when the device is built.
    QTest::addColumn<int>("transition");
    QTest::addColumn<bool>("transitionChecked");
    QTest::newRow("PS transition, no download") << false << int(PS) << false;
    QTest::newRow("IP transition, download") << true << int(IP) << true;
    // An unknown transition is shown checked, just like IP. Of the three rows, only PS leaves the
    // box unchecked.
    QTest::newRow("no transition") << false << int(UnknownType) << true;
}

void TestModule::slotFlagsShowTheDevice()
{
    QFETCH(bool, download);
    QFETCH(int, transition);
    QFETCH(bool, transitionChecked);
    struct_FilenameDevice file = modularFile();
    file.device[0].Slots.Attributes.DownloadModuleIdentList = download;
    file.device[0].Slots.Attributes.m_DownloadModuleListTransition = NMTOKEN(transition);
    loadAndSelect(*window, file);
    QCOMPARE(window->findChild<QCheckBox *>(QStringLiteral("DownlaodCfg"))->isChecked(), download);
    QCOMPARE(window->findChild<QCheckBox *>(QStringLiteral("CfgTransition"))->isChecked(), transitionChecked);
    // Showing the flag in the check box must not write a different value back into the device.
    QCOMPARE(device().Slots.Attributes.DownloadModuleIdentList, download);
}

void TestModule::slotBeyondTheRowLimitIsWarnedAndSkipped()
{
    struct_FilenameDevice file = modularFile();
    // Put in front on purpose: Huge becomes slot 0 and gets no rows, so the slot positions in the
    // data no longer match what the table alone would suggest.
    file.device[0].Slots.vslot.prepend(slotOf("Huge", 120, {}));
    loadAndSelect(*window, file);
    QCOMPARE(boxes(*dialogs), strings({"slot sum overflow|Please check xml file"}));
    QCOMPARE(slotColumn(0), strings({"Term-0", "Term-1", "Term-2", "Bank-0", "Bank-1", "Tail"}));
    // The rows still address the slots they show: row 0 is Term's first instance.
    dialogs->clear();
    insert(0, 0, 1);
    // Row 0 must resolve to Term, now at position 1. Counting the 120 skipped instances, or taking
    // the first slot blindly, would put the module into Huge.
    QCOMPARE(device().Slots.vslot[0].slotmodule.size(), 0);
    QCOMPARE(device().Slots.vslot[1].slotmodule.size(), 1);
    QCOMPARE(device().Slots.vslot[1].slotmodule[0].Instances, 0);
    QCOMPARE(cellText(view("ModuleView"), 0, 1), QStringLiteral("DO8"));
}

void TestModule::insertAtRowFourLandsInSecondSlot()
{
    // Term takes rows 0 to 2, so Bank starts at row 3 and row 4 is its second instance, Bank-1.
    insert(4, 0, 1);
    QCOMPARE(boxes(*dialogs), QStringList());
    const str_Slot &bank = device().Slots.vslot[1];
    QCOMPARE(bank.slotmodule.size(), 1);
    // Instances holds the row in the whole table, here 4, and not the instance number within the
    // slot, which would be 1.
    QCOMPARE(bank.slotmodule[0].Instances, 4);
    // The placed module still equals its catalogue entry. The shifted indexes appear in the
    // rebuilt device lists checked below.
    QCOMPARE(bank.slotmodule[0].module, g_xmlfiledevices[0].vcommentmodule[0].vmodule[1]);
    QCOMPARE(rowTexts(view("ModuleView"), 4), strings({"Bank-1", "DO8", "0x20"}));
    // Rebuilding the table after an insert must keep the current row.
    QCOMPARE(view("ModuleView")->currentIndex().row(), 4);

    // Rebuilt module data: the PDO and its slot-dependent entry moved by 4 slot steps, the other entry kept.
    QCOMPARE(device().mRxPdo.mpdo.size(), 1);
    const modulePdo &placed = device().mRxPdo.mpdo[0];
    // 0x1600 + 4 * 1 = 0x1604 for the PDO, and 0x7000 + 4 * 0x10 = 0x7040 for its first entry.
    QCOMPARE(placed.indexAttributes.index, std::uint16_t(0x1604));
    QCOMPARE(placed.Instances, 4);
    QCOMPARE(placed.vEntry[0].indexAttributes.index, std::uint16_t(0x7040));
    QCOMPARE(placed.vEntry[1].indexAttributes.index, std::uint16_t(0x7000));

    // Module commands: the module's own command (moved), the mapping of 0x1604, then the assignment of Sm 2.
    struct Expected
    {
        std::uint16_t index;
        std::uint16_t subIndex;
        std::uint32_t data;
    };
    // The order matters. A mapping is written by setting subindex 0 to 0, writing the entries and
    // then setting subindex 0 to their number. Each mapping value packs index, subindex and bit
    // length: 0x70400101 is 0x7040, subindex 1, 1 bit, and 0x70000207 is 0x7000, subindex 2, 7
    // bits. Index 0x1c12 is the assignment object of Sm 2, 0x1c10 + 2.
    const Expected expected[] = {{0x8040, 1, 5}, {0x1604, 0, 0},      {0x1604, 1, 0x70400101}, {0x1604, 2, 0x70000207},
                                 {0x1604, 0, 2}, {0x1c12, 1, 0x1604}, {0x1c12, 0, 1}};
    const QVector<str_moduleInitCmd> &commands = device().mMailbox.COE.vinitcmd;
    QCOMPARE(commands.size(), int(std::size(expected)));
    for (int i = 0; i < commands.size(); ++i) {
        QCOMPARE(commands[i].indexAttributes.index, expected[i].index);
        QCOMPARE(commands[i].SubIndex, expected[i].subIndex);
        QCOMPARE(commands[i].Data, expected[i].data);
    }
    // The PDO list and the startup list show the module rows.
    QCOMPARE(view("PdoListView")->model()->rowCount(), 1);
    QCOMPARE(cellText(view("PdoListView"), 0, 0), QStringLiteral("0x1604"));
    QCOMPARE(view("StartupView")->model()->rowCount(), commands.size());
}

void TestModule::insertReplacesAndKeepsOrder()
{
    // The higher row is filled first, so the ascending order checked below cannot come from the
    // order of insertion.
    insert(2, 0, 1);
    insert(1, 0, 0);
    QVector<int> rows;
    for (const struct_slotmodule &placed : device().Slots.vslot[0].slotmodule)
        rows << placed.Instances;
    QCOMPARE(rows, (QVector<int>{1, 2}));

    // Inserting at a row that holds a module replaces it and keeps its place.
    insert(2, 0, 0);
    const QVector<struct_slotmodule> &term = device().Slots.vslot[0].slotmodule;
    QCOMPARE(term.size(), 2);
    QCOMPARE(term[1].Instances, 2);
    QCOMPARE(term[1].module.Name, QByteArray("DI8"));
    QCOMPARE(slotColumn(1), strings({"", "DI8", "DI8", "", "", ""}));
    // The device lists are rebuilt from the modules now placed: the outputs of the replaced DO8
    // are gone, and the two DI8 give 0x1a00 + 1 and 0x1a00 + 2.
    QCOMPARE(device().mRxPdo.mpdo.size(), 0);
    QCOMPARE(device().mTxPdo.mpdo.size(), 2);
    QCOMPARE(device().mTxPdo.mpdo[1].indexAttributes.index, std::uint16_t(0x1a02));
}

void TestModule::insertIntoGroupSlotShiftsByGroup()
{
    insert(5, 1, 0);
    insert(5, 0, 0);
    // The second insert replaced the first: Tail holds DI8, whose slot-dependent PDO keeps its index, as group
    // placement takes no slot steps.
    QCOMPARE(device().mTxPdo.mpdo.size(), 1);
    // Slot steps at row 5 would have given 0x1a05 here and 0x6050 for the entry.
    QCOMPARE(device().mTxPdo.mpdo[0].indexAttributes.index, std::uint16_t(0x1a00));
    QCOMPARE(device().mTxPdo.mpdo[0].vEntry[0].indexAttributes.index, std::uint16_t(0x6000));
    QCOMPARE(device().mTxPdo.mpdo[0].Instances, 5);

    insert(5, 1, 0);
    QCOMPARE(device().mRxPdo.mpdo.size(), 1);
    // The factor is the slot group 1, not the row 5, which would have given 0x1650.
    QCOMPARE(device().mRxPdo.mpdo[0].indexAttributes.index, std::uint16_t(0x1610));
    QCOMPARE(device().mRxPdo.mpdo[0].vEntry[0].indexAttributes.index, std::uint16_t(0x7100));
}

void TestModule::refusedModuleIsWarnedAndMarked()
{
    // Tail lists only 0x10 and 0x30, so DO8 with ident 0x20 is refused: a warning names it and the
    // slot stays empty.
    insert(5, 0, 1);
    QCOMPARE(boxes(*dialogs), strings({"操作警告|当前模块不能插入模块到当前槽 DO8:\n"}));
    QVERIFY(device().Slots.vslot[2].slotmodule.isEmpty());

    // The click on Tail's row marked the modules it refuses.
    QTreeWidgetItem *digital = moduleTree()->topLevelItem(0);
    const QColor red(255, 0, 0), black(0, 0, 0);
    for (int column = 0; column < 3; ++column) {
        QCOMPARE(digital->child(1)->foreground(column).color(), red);
        QVERIFY(digital->child(1)->font(column).strikeOut());
        QCOMPARE(digital->child(0)->foreground(column).color(), black);
        QVERIFY(!digital->child(0)->font(column).strikeOut());
    }
    // GRP has ident 0x30, which Tail lists, so it stays black although it sits in another group of
    // the tree.
    QCOMPARE(moduleTree()->topLevelItem(1)->child(0)->foreground(0).color(), black);

    // A slot that accepts every module turns every module black again.
    chooseSlotRow(0);
    QCOMPARE(digital->child(1)->foreground(2).color(), black);
    QVERIFY(!digital->child(1)->font(2).strikeOut());
}

void TestModule::deleteRemovesOnlyThatRow()
{
    // Both instances of Bank are filled, so deleting row 3 has to pick the module by its row and
    // not simply empty the slot.
    insert(3, 0, 0);
    insert(4, 0, 1);
    chooseSlotRow(3);
    button("DeleteModule")->click();
    QCOMPARE(slotColumn(1), strings({"", "", "", "", "DO8", ""}));
    QCOMPARE(device().Slots.vslot[1].slotmodule.size(), 1);
    QCOMPARE(device().mTxPdo.mpdo.size(), 0);
    QCOMPARE(device().mRxPdo.mpdo.size(), 1);

    // A row without a module changes nothing, but the views are refreshed.
    const QVector<str_Slot> before = device().Slots.vslot;
    chooseSlotRow(0);
    // The list is emptied by hand. Its single row for DO8 can come back only if the delete button
    // refreshes the views even when there is nothing to delete.
    view("PdoListView")->model()->removeRows(0, view("PdoListView")->model()->rowCount());
    button("DeleteModule")->click();
    QCOMPARE(device().Slots.vslot, before);
    QCOMPARE(view("PdoListView")->model()->rowCount(), 1);
    QCOMPARE(boxes(*dialogs), QStringList());
}

void TestModule::deviceTypeRefusals_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("warning");
    const QString noModules =
        QString::fromUtf8("操作警告|当前设备配置成类型1或类型2，此设备类型不存在模块，请检查设备类型配置是否正确");
    // The numbers in the data are one lower than the type numbers in the messages: 0 and 1 are
    // types 1 and 2, and 3 is type 4.
    QTest::newRow("I/O block") << 0 << noModules;
    QTest::newRow("single drive") << 1 << noModules;
    QTest::newRow("coupler that identifies its modules")
        << 3
        << QString::fromUtf8(
               "操作警告|当前设备配置成类型4，不需要手动插入模块预配置，如果需要预配置模块信息，请配置成类型6");
}

void TestModule::deviceTypeRefusals()
{
    QFETCH(int, type);
    QFETCH(QString, warning);
    struct_FilenameDevice file = modularFile();
    file.device[0].m_iDeviceType = enum_OXL_DEVICE_TYPE(type);
    // A module is already placed at row 0, so the delete below has something it could remove.
    file.device[0].Slots.vslot[0].slotmodule = {{0, file.vcommentmodule[0].vmodule[0]}};
    loadAndSelect(*window, file);
    // Drops whatever loading may have reported, so that only the refusals are compared.
    dialogs->clear();
    // Row 1 is free. An accepted insert would raise the module count to 2 and an accepted delete
    // would lower it; the final count of 1, together with the two warnings, shows that both were
    // refused.
    insert(1, 0, 0);
    QCOMPARE(boxes(*dialogs), QStringList{warning});
    chooseSlotRow(0);
    button("DeleteModule")->click();
    QCOMPARE(boxes(*dialogs), (QStringList{warning, warning}));
    QCOMPARE(device().Slots.vslot[0].slotmodule.size(), 1);
}

void TestModule::downloadFlagWarnsThenInserts()
{
    struct_FilenameDevice file = modularFile();
    file.device[0].m_iDeviceType = OXL_DEVICE_TYPE_MultiDriver;
    file.device[0].Slots.Attributes.DownloadModuleIdentList = true;
    loadAndSelect(*window, file);
    dialogs->clear();
    insert(0, 0, 0);
    // Unlike the refusals above, this warning does not stop the insert: the module is placed and
    // its PDO reaches the device list.
    QCOMPARE(boxes(*dialogs),
             strings({"操作警告|当前设备支持写F030，建议配置设备类型为类型4。请谨慎操作 Modular coupler:\n"}));
    QCOMPARE(device().Slots.vslot[0].slotmodule.size(), 1);
    QCOMPARE(device().mTxPdo.mpdo.size(), 1);
}

void TestModule::missingSelectionsAreWarned()
{
    // No slot row yet.
    view("ModuleView")->setCurrentIndex(QModelIndex());
    // Selecting a module enables the insert button; without that, the click would be ignored and
    // no warning would appear.
    chooseModule(0, 0);
    button("InsertModule")->click();
    // A group designates no module.
    chooseModule(0, -1);
    chooseSlotRow(0);
    button("InsertModule")->click();
    QCOMPARE(boxes(*dialogs), strings({"warning|Select valid slot\n", "warning|Select valid module\n"}));
    QVERIFY(device().Slots.vslot[0].slotmodule.isEmpty());

    // Deleting without a current slot row.
    dialogs->clear();
    view("ModuleView")->setCurrentIndex(QModelIndex());
    // The button is still enabled by the slot click further up, so the click reaches the check for
    // a current row.
    button("DeleteModule")->click();
    QCOMPARE(boxes(*dialogs), strings({"warning|Select valid slot\n"}));
}

void TestModule::modulePdoListsFollowTheTree()
{
    chooseModule(0, 1);
    QCOMPARE(rowTexts(view("mPdoListView"), 0), strings({"0x1600", "1.00", "DO8 outputs", "", "2", "0"}));
    chooseModule(1, 0);
    QCOMPARE(rowTexts(view("mPdoListView"), 0), strings({"0x1600", "2.00", "GRP outputs", "FM", "2", "0"}));

    chooseModule(0, 1);
    // The entry table is filled by a click on a PDO row, so the signal is emitted by hand.
    emit view("mPdoListView")->clicked(view("mPdoListView")->model()->index(0, 0));
    QTableView *entries = view("mPdoContentView");
    // Two entries plus a closing row that shows the total size.
    QCOMPARE(entries->model()->rowCount(), 3);
    // Size and offset are in byte.bit notation: "0.10" as a size is 1 bit, and "0.70" in the next
    // row is 7 bits starting at byte 0, bit 1.
    QCOMPARE(rowTexts(entries, 0), strings({"0x7000:1", "0.10", "0.00", "Out 1", "BOOL", "NONE Type", "0"}));
    QCOMPARE(rowTexts(entries, 1), strings({"0x7000:2", "0.70", "0.10", "Out rest", "USINT", "NONE Type", "0"}));
    // The end row: 0.1 plus 7 bits is one byte.
    QCOMPARE(cellText(entries, 2, 2), QStringLiteral("1.000000"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_17"))->text(), QStringLiteral("(0x1600)"));

    // A group empties both lists.
    chooseModule(0, -1);
    QCOMPARE(view("mPdoListView")->model()->rowCount(), 0);
    QCOMPARE(entries->model()->rowCount(), 0);
}

void TestModule::longNamesLeaveIdentitiesReadable()
{
    // Real catalogues name modules by whole sentences; the short columns must still show their texts whole.
    struct_FilenameDevice file = modularFile();
    // The text must be wider than the name column can become, since the test also checks that the
    // column does not grow to fit it.
    const QByteArray longName = "Position Mode including Homing and Touch Probe Functionality; slot-dependent PDOs";
    file.vcommentmodule[0].vmodule[1].Name = longName;
    file.vcommentmodule[0].vmodule[1].TypeAttributes.ModuleIdent = 0x12345678;
    file.vcommentmodule[0].vmodule[1].RxPdo.vpdo[0].indexAttributes.index = 0x1a2b;
    loadAndSelect(*window, file);
    // Compares the bare text width in the view's own font with the column width; cell margins are
    // not counted.
    const auto fits = [](QAbstractItemView *view, int width, const QString &text) {
        return width >= view->fontMetrics().horizontalAdvance(text);
    };

    QTreeWidget *tree = moduleTree();
    QTreeWidgetItem *item = tree->topLevelItem(0)->child(1);
    QCOMPARE(item->text(1), QStringLiteral("0x12345678"));
    QVERIFY(fits(tree, tree->columnWidth(1), QStringLiteral("0x12345678")));
    QVERIFY(fits(tree, tree->columnWidth(1), QStringLiteral("ModuleIdent")));
    // The name column grows into what the ident column and the description's header leave, no further; the whole
    // name stays its tool tip.
    QCOMPARE(tree->columnWidth(0),
             qMax(200, tree->viewport()->width() - tree->columnWidth(1) - tree->header()->sectionSizeHint(2)));
    QVERIFY(!fits(tree, tree->columnWidth(0), QString::fromUtf8(longName)));
    QCOMPARE(item->toolTip(0), QString::fromUtf8(longName));

    insert(0, 0, 1);
    QCOMPARE(cellText(view("ModuleView"), 0, 1), QString::fromUtf8(longName));
    QCOMPARE(view("ModuleView")->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QString::fromUtf8(longName));
    QTableView *slotView = view("ModuleView");
    QCOMPARE(slotView->columnWidth(1), qMax(150, slotView->viewport()->width() - slotView->columnWidth(0) -
                                                     slotView->horizontalHeader()->sectionSizeHint(2)));

    chooseModule(0, 1);
    QTableView *pdos = view("mPdoListView");
    QCOMPARE(cellText(pdos, 0, 0), QStringLiteral("0x1a2b"));
    QVERIFY(fits(pdos, pdos->columnWidth(0), QStringLiteral("0x1a2b")));
    emit pdos->clicked(pdos->model()->index(0, 0));
    QTableView *entries = view("mPdoContentView");
    QVERIFY(fits(entries, entries->columnWidth(5), QStringLiteral("NONE Type")));
}

void TestModule::entryEditorChangesTheCatalogue()
{
    chooseModule(0, 1);
    QTableView *pdos = view("mPdoListView");
    // The editor needs a selected module, PDO and entry. The PDO is therefore made current and
    // also clicked, which fills the entry table before a row is picked there.
    pdos->setCurrentIndex(pdos->model()->index(0, 0));
    emit pdos->clicked(pdos->currentIndex());
    QTableView *entries = view("mPdoContentView");
    entries->setCurrentIndex(entries->model()->index(1, 0));
    emit entries->doubleClicked(entries->currentIndex());

    PdoEditWin *editor = openEditor<PdoEditWin>(window);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("module Pdo editor"));
    // Both flags are globals that describe how the editor was opened. A double click leaves
    // g_bpdoMultiplechoice false, while the "modify" command in the next test sets it.
    QVERIFY(g_bpdoormodulepdo);
    QVERIFY(!g_bpdoMultiplechoice);
    auto *linkTo = editor->findChild<QComboBox *>(QStringLiteral("LinkTo"));
    linkTo->setCurrentIndex(linkTo->findText(QStringLiteral("DOUT Type")));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("PdoSavebutton")), Qt::LeftButton);

    // "DOUT Type" is stored as -2 and "NONE Type" as 0. Only the edited entry changes; its
    // neighbour keeps its value.
    QCOMPARE(g_xmlfiledevices[0].vcommentmodule[0].vmodule[1].RxPdo.vpdo[0].vEntry[1].Linkto, -2);
    QCOMPARE(g_xmlfiledevices[0].vcommentmodule[0].vmodule[1].RxPdo.vpdo[0].vEntry[0].Linkto, 0);
    QCOMPARE(cellText(entries, 1, 5), QStringLiteral("DOUT Type"));
    // A module placed afterwards carries the edited description.
    insert(0, 0, 1);
    QCOMPARE(device().mRxPdo.mpdo[0].vEntry[1].Linkto, -2);
}

void TestModule::editorOpeningsNeedSelections()
{
    QTableView *entries = view("mPdoContentView");
    // Each of the three attempts fulfils one more condition, so the warnings reveal the order of
    // the checks: module, then PDO, then entry.
    chooseModule(0, -1);
    emit entries->doubleClicked(QModelIndex());
    chooseModule(0, 1);
    emit entries->doubleClicked(QModelIndex());
    QTableView *pdos = view("mPdoListView");
    pdos->setCurrentIndex(pdos->model()->index(0, 0));
    emit pdos->clicked(pdos->currentIndex());
    emit entries->doubleClicked(QModelIndex());
    QCOMPARE(boxes(*dialogs), strings({"warning|Please select a module\n", "warning|Please select a module pdo\n",
                                       "warning|Please select a module pdo content\n"}));

    // "modify" asks for a selection in the tree first.
    dialogs->clear();
    // Clearing the selection does not clear the current item, so this shows that "modify" goes by
    // the selection in the tree. Making the group current afterwards selects it again and leads to
    // the other warning.
    moduleTree()->clearSelection();
    runSlot(*window, "on_mpdoContect_modify");
    moduleTree()->setCurrentItem(moduleTree()->topLevelItem(0));
    runSlot(*window, "on_mpdoContect_modify");
    QCOMPARE(boxes(*dialogs),
             strings({"warning|Please select a module pdo content\n", "warning|Please select a module\n"}));
    // Neither the double clicks nor the two refused commands may have opened an editor; otherwise
    // the check after the successful command would prove nothing.
    QVERIFY(!openEditor<PdoEditWin>(window));

    moduleTree()->setCurrentItem(moduleTree()->topLevelItem(0)->child(1));
    entries->setCurrentIndex(entries->model()->index(0, 0));
    runSlot(*window, "on_mpdoContect_modify");
    PdoEditWin *editor = openEditor<PdoEditWin>(window);
    QVERIFY(editor);
    QVERIFY(g_bpdoMultiplechoice);
    editor->close();
}

void TestModule::unsupportedCommandsWarn()
{
    // The slots are called by name, so a renamed slot shows up only when the test runs. Nothing is
    // selected beforehand, and all three commands answer with the same warning.
    runSlot(*window, "on_mpdoContect_add");
    runSlot(*window, "on_mpdoContect_delete");
    runSlot(*window, "on_ModuleTree_delete");
    const QString text = QStringLiteral("warning|This function is not supported temporarily\n");
    QCOMPARE(boxes(*dialogs), (QStringList{text, text, text}));
}

// Creates the application object that widgets need and runs all test slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestModule)
#include "tst_module.moc"
