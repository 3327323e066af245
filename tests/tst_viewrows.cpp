// Rows of the PDO list and the startup list turned back into the PDO or command they show.
#include "derive/viewrows.h"

#include <QtTest>

namespace {

// Entries count up from 0x7000 with subindex 1, 2, ..., so a test can tell by its index which
// entry was moved or removed.
struct_PDOList devicePdo(std::uint16_t index, int entries)
{
    struct_PDOList pdo;
    pdo.IndexAttributes.Index = index;
    for (int i = 0; i < entries; ++i) {
        struct_EntryPDOContent entry;
        entry.Index = std::uint16_t(0x7000 + i);
        entry.SubIndex = std::uint32_t(i + 1);
        pdo.Entry.vPdo_c.append(entry);
    }
    return pdo;
}

// The same for the module's record type, but counting from 0x6000, so that an entry from the wrong
// kind of list shows at once.
modulePdo moduleRecordPdo(std::uint16_t index, int entries)
{
    modulePdo pdo;
    pdo.indexAttributes.index = index;
    for (int i = 0; i < entries; ++i) {
        struct_moduleEntry entry;
        // The index sits in indexAttributes here, while a device entry has it directly. PdoRow has
        // to hide this difference.
        entry.indexAttributes.index = std::uint16_t(0x6000 + i);
        entry.SubIndex = std::uint16_t(i + 1);
        pdo.vEntry.append(entry);
    }
    return pdo;
}

// Two RxPdo, one TxPdo, one mRxPdo, two mTxPdo: rows 0..5.
struct_EtherCatDevice pdoDevice()
{
    struct_EtherCatDevice device;
    device.RxPdo.vpdo = {devicePdo(0x1600, 2), devicePdo(0x1601, 1)};
    device.TxPdo.vpdo = {devicePdo(0x1a00, 3)};
    device.mRxPdo.mpdo = {moduleRecordPdo(0x1610, 1)};
    device.mTxPdo.mpdo = {moduleRecordPdo(0x1a10, 0), moduleRecordPdo(0x1a11, 2)};
    return device;
}

// Only the index is set; it is what the row tests recognise a command by.
struct_InitCmd deviceCommand(std::uint16_t index)
{
    struct_InitCmd command;
    command.Index = index;
    return command;
}

struct_moduleInitCmd moduleCommand(std::uint16_t index)
{
    struct_moduleInitCmd command;
    command.indexAttributes.index = index;
    return command;
}

// Two CoE, one EoE, two module commands: rows 0..4.
struct_EtherCatDevice startupDevice()
{
    struct_EtherCatDevice device;
    device.Mailbox.COE.InitCmd.vinitcmd = {deviceCommand(0x1c12), deviceCommand(0x1c13)};
    device.Mailbox.EOE.InitCmd.vinitcmd = {deviceCommand(0x0)};
    device.mMailbox.COE.vinitcmd = {moduleCommand(0x1c12), moduleCommand(0x6060)};
    return device;
}

} // namespace

// Each test builds its own device, because several of them edit it through the rows.
class TestViewRows : public QObject
{
    Q_OBJECT
private slots:
    void pdoRowsFollowListOrder_data();
    void pdoRowsFollowListOrder();
    void pdoRowBeyondListsAddressesNothing();
    void catalogueModuleRowsAreRxThenTx();
    void pdoEntriesReadAndEditBothRecordKinds();
    void startupRowsFollowListOrder_data();
    void startupRowsFollowListOrder();
    void startupInsertAfterStaysInItsList();
    void startupRemoveAndStore();
    void linkTypesPerDirection();
    void linkTextNamesKnownValues_data();
    void linkTextNamesKnownValues();
};

// One line for the first and last row of each list, where an offset wrong by one would show. The
// enumerators travel as int, and QFETCH has to name the same type as the column.
void TestViewRows::pdoRowsFollowListOrder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("output");
    QTest::newRow("first RxPdo") << 0 << int(PdoRow::RxPdo) << 0 << 0x1600 << true;
    QTest::newRow("last RxPdo") << 1 << int(PdoRow::RxPdo) << 1 << 0x1601 << true;
    QTest::newRow("TxPdo") << 2 << int(PdoRow::TxPdo) << 0 << 0x1a00 << false;
    QTest::newRow("mRxPdo") << 3 << int(PdoRow::ModuleRxPdo) << 0 << 0x1610 << true;
    QTest::newRow("first mTxPdo") << 4 << int(PdoRow::ModuleTxPdo) << 0 << 0x1a10 << false;
    QTest::newRow("last mTxPdo") << 5 << int(PdoRow::ModuleTxPdo) << 1 << 0x1a11 << false;
}

// Rows run through the four lists without a gap, while the position starts again at 0 in each: row
// 3 lies behind two RxPdo and one TxPdo, so it is position 0 of mRxPdo.
void TestViewRows::pdoRowsFollowListOrder()
{
    QFETCH(int, row);
    QFETCH(int, group);
    QFETCH(int, position);
    QFETCH(int, index);
    QFETCH(bool, output);
    // Not const, since the rows hand out pointers for editing.
    struct_EtherCatDevice device = pdoDevice();
    QCOMPARE(pdo_row_count(device), 6);
    const PdoRow pdo = pdo_at_row(device, row);
    QVERIFY(pdo.isValid());
    QCOMPARE(int(pdo.group), group);
    QCOMPARE(pdo.position, position);
    QCOMPARE(int(pdo.index()), index);
    QCOMPARE(pdo.isOutput(), output);
    // Derived from the group, so the data needs no column for it.
    QCOMPARE(pdo.isModule(), group == PdoRow::ModuleRxPdo || group == PdoRow::ModuleTxPdo);
    // The row points into the device itself, not at a copy.
    if (group == PdoRow::RxPdo)
        QCOMPARE(pdo.pdo, &device.RxPdo.vpdo[position]);
    if (group == PdoRow::ModuleTxPdo)
        QCOMPARE(pdo.mpdo, &device.mTxPdo.mpdo[position]);
}

// Rows outside the lists give an invalid PdoRow that can still be asked for its entry count. Row 6
// is the first behind the six PDOs, and a device without PDOs has no valid row, not even 0.
void TestViewRows::pdoRowBeyondListsAddressesNothing()
{
    struct_EtherCatDevice device = pdoDevice();
    for (int row : {-1, 6, 100}) {
        const PdoRow pdo = pdo_at_row(device, row);
        QVERIFY(!pdo.isValid());
        QCOMPARE(pdo.entryCount(), 0);
    }
    struct_EtherCatDevice empty;
    QCOMPARE(pdo_row_count(empty), 0);
    QVERIFY(!pdo_at_row(empty, 0).isValid());
}

// A catalogue module has just two lists. With one RxPdo in front, row 2 is position 1 of the
// TxPdo, and row 3 is the first one outside.
void TestViewRows::catalogueModuleRowsAreRxThenTx()
{
    struct_module module;
    module.RxPdo.vpdo = {moduleRecordPdo(0x1600, 1)};
    module.TxPdo.vpdo = {moduleRecordPdo(0x1a00, 1), moduleRecordPdo(0x1a01, 1)};
    QCOMPARE(module_pdo_at_row(module, 0).mpdo, &module.RxPdo.vpdo[0]);
    QVERIFY(module_pdo_at_row(module, 0).isOutput());
    QCOMPARE(module_pdo_at_row(module, 2).mpdo, &module.TxPdo.vpdo[1]);
    QVERIFY(!module_pdo_at_row(module, 2).isOutput());
    QVERIFY(!module_pdo_at_row(module, 3).isValid());
}

// Reads and edits entries through a row and looks for the result in the device itself, first for a
// device PDO and then for a module PDO.
void TestViewRows::pdoEntriesReadAndEditBothRecordKinds()
{
    struct_EtherCatDevice device = pdoDevice();
    // The second entry gets values unlike the defaults, so that fields left uncopied would be
    // noticed.
    device.RxPdo.vpdo[0].Entry.vPdo_c[1].Bitlen = 12;
    device.RxPdo.vpdo[0].Entry.vPdo_c[1].Offs = 2.0f;
    device.RxPdo.vpdo[0].Entry.vPdo_c[1].Name = "Control";

    // The row keeps a pointer to the PDO inside the device's list. Changing the PDO's entries
    // leaves that pointer valid; adding or removing PDOs in the list may not, and the row must
    // then be fetched again.
    PdoRow rx = pdo_at_row(device, 0);
    const PdoEntryFields second = rx.entry(1);
    QCOMPARE(int(second.index), 0x7001);
    QCOMPARE(second.subIndex, 2u);
    QCOMPARE(second.bitLen, 12);
    QCOMPARE(second.offs, 2.0f);
    QCOMPARE(second.name, QByteArray("Control"));
    QCOMPARE(rx.entry(2).index, std::uint16_t(0)); // past the end: an empty entry

    rx.setEntryLinkto(1, -2);
    QCOMPARE(device.RxPdo.vpdo[0].Entry.vPdo_c[1].Linkto, -2);
    rx.setEntryLinkto(2, -7); // past the end: ignored
    rx.insertEmptyEntry(2);   // at the end
    // Two entries and the inserted one. A position equal to the size is allowed for inserting,
    // though not for reading or setting.
    QCOMPARE(device.RxPdo.vpdo[0].Entry.vPdo_c.size(), 3);
    // Also shows that the -7 written past the end was not kept anywhere.
    QCOMPARE(device.RxPdo.vpdo[0].Entry.vPdo_c[2], struct_EntryPDOContent());
    rx.removeEntry(0);
    QCOMPARE(device.RxPdo.vpdo[0].Entry.vPdo_c.size(), 2);
    // The former second entry has moved up to position 0, recognised by its -2.
    QCOMPARE(device.RxPdo.vpdo[0].Entry.vPdo_c[0].Linkto, -2);

    PdoRow module = pdo_at_row(device, 5); // mTxPdo 0x1a11
    QCOMPARE(int(module.entry(1).index), 0x6001);
    // Inserts before the entry at position 1, so 0x6001 moves on to position 2.
    module.insertEmptyEntry(1);
    QCOMPARE(device.mTxPdo.mpdo[1].vEntry.size(), 3);
    QCOMPARE(device.mTxPdo.mpdo[1].vEntry[1], struct_moduleEntry());
    QCOMPARE(int(device.mTxPdo.mpdo[1].vEntry[2].indexAttributes.index), 0x6001);
    // Position 2 now means the moved 0x6001, not the empty entry.
    module.setEntryLinkto(2, -10);
    QCOMPARE(device.mTxPdo.mpdo[1].vEntry[2].Linkto, -10);
    module.removeEntry(5); // past the end: ignored
    QCOMPARE(device.mTxPdo.mpdo[1].vEntry.size(), 3);
}

// The EoE command has index 0, as a row outside the lists also reports, so only list and position
// tell the two apart. Such a row has list None and position -1.
void TestViewRows::startupRowsFollowListOrder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("index");
    QTest::newRow("first CoE") << 0 << int(StartupRow::DeviceCoe) << 0 << 0x1c12;
    QTest::newRow("last CoE") << 1 << int(StartupRow::DeviceCoe) << 1 << 0x1c13;
    QTest::newRow("EoE") << 2 << int(StartupRow::DeviceEoe) << 0 << 0x0;
    QTest::newRow("first module") << 3 << int(StartupRow::Module) << 0 << 0x1c12;
    QTest::newRow("last module") << 4 << int(StartupRow::Module) << 1 << 0x6060;
    QTest::newRow("beyond") << 5 << int(StartupRow::None) << -1 << 0;
    QTest::newRow("negative") << -1 << int(StartupRow::None) << -1 << 0;
}

// fields() is called for the two outside rows as well, and has to give index 0 there instead of
// reaching into a list.
void TestViewRows::startupRowsFollowListOrder()
{
    QFETCH(int, row);
    QFETCH(int, list);
    QFETCH(int, position);
    QFETCH(int, index);
    struct_EtherCatDevice device = startupDevice();
    QCOMPARE(startup_row_count(device), 5);
    const StartupRow command = startup_at_row(device, row);
    QCOMPARE(int(command.list), list);
    QCOMPARE(command.position, position);
    QCOMPARE(int(command.fields().index), index);
}

// The new command goes into the same list as the row it is inserted after, even where the next row
// belongs to another list.
void TestViewRows::startupInsertAfterStaysInItsList()
{
    struct_EtherCatDevice device = startupDevice();
    // After the last CoE command: a new last CoE command, before the EoE command.
    startup_at_row(device, 1).insertAfter();
    QCOMPARE(device.Mailbox.COE.InitCmd.vinitcmd.size(), 3);
    // A new command is all defaults apart from the transition PS.
    struct_InitCmd fresh;
    fresh.Transition = PS;
    QCOMPARE(device.Mailbox.COE.InitCmd.vinitcmd[2], fresh);
    QCOMPARE(device.Mailbox.EOE.InitCmd.vinitcmd.size(), 1);
    // Fetched anew, because the insertion moved the EoE command from row 2 to row 3.
    const StartupRow added = startup_at_row(device, 2);
    QCOMPARE(added.list, StartupRow::DeviceCoe);
    QCOMPARE(added.fields().transition, PS);

    // After a module command: a module command.
    startup_at_row(device, 4).insertAfter(); // first module command (rows: 3 CoE, 1 EoE, then module)
    QCOMPARE(device.mMailbox.COE.vinitcmd.size(), 3);
    struct_moduleInitCmd freshModule;
    freshModule.Transition = PS;
    QCOMPARE(device.mMailbox.COE.vinitcmd[1], freshModule);
    // The old second command has made room: the new one stands between 0x1c12 and 0x6060.
    QCOMPARE(int(device.mMailbox.COE.vinitcmd[2].indexAttributes.index), 0x6060);
}

// Removes a command and then overwrites two others with values wider than their fields, which keep
// only the low bits.
void TestViewRows::startupRemoveAndStore()
{
    struct_EtherCatDevice device = startupDevice();
    // From here on no EoE row lies between the lists, so the module commands start at row 2
    // instead of row 3.
    startup_at_row(device, 2).remove(); // the EoE command
    QVERIFY(device.Mailbox.EOE.InitCmd.vinitcmd.isEmpty());
    QCOMPARE(device.Mailbox.COE.InitCmd.vinitcmd.size(), 2);
    QCOMPARE(device.mMailbox.COE.vinitcmd.size(), 2);

    // 300 as subindex: a device command keeps 8 bits (44), a module command 16.
    startup_at_row(device, 0).storeEdited(0x11c13, 300, 0x10004, 5632, "0x1600");
    const struct_InitCmd &coe = device.Mailbox.COE.InitCmd.vinitcmd[0];
    // 0x11c13 cut to 16 bits.
    QCOMPARE(int(coe.Index), 0x1c13);
    // 300 - 256 = 44.
    QCOMPARE(int(coe.SubIndex), 44);
    // 0x10004 loses its upper part in the same way.
    QCOMPARE(int(coe.DataBytes), 4);
    QCOMPARE(coe.Data, 5632u);
    QCOMPARE(coe.strData, QByteArray("0x1600"));

    startup_at_row(device, 3).storeEdited(0x1c12, 300, 2, 7, "0x7"); // second module command
    const struct_moduleInitCmd &module = device.mMailbox.COE.vinitcmd[1];
    QCOMPARE(int(module.indexAttributes.index), 0x1c12);
    // Wide enough to keep 300 whole.
    QCOMPARE(int(module.SubIndex), 300);
    QCOMPARE(module.strData, QByteArray("0x7"));
}

// Each direction offers its own link types, and only the 0 for none appears in both. Joining names
// and values into one string checks their order and number along with the content.
void TestViewRows::linkTypesPerDirection()
{
    QStringList outputs, inputs;
    for (const PdoLinkType &type : pdo_link_types(true))
        outputs << QStringLiteral("%1 %2").arg(QLatin1String(type.name)).arg(type.value);
    for (const PdoLinkType &type : pdo_link_types(false))
        inputs << QStringLiteral("%1 %2").arg(QLatin1String(type.name)).arg(type.value);
    QCOMPARE(outputs.join(QLatin1Char(',')),
             QStringLiteral("NONE Type 0,DOUT Type -2,AOUT16 Type -7,AOUT32 Type -8,FAOUT Type -9"));
    QCOMPARE(inputs.join(QLatin1Char(',')),
             QStringLiteral("NONE Type 0,DIN Type -1,AIN16 Type -4,AIN32 Type -5,FAIN Type -6,ENCODER32 Type -10"));
}

// The text is looked up without a direction, which works because no value other than 0 is used for
// both. A value in neither list, such as -3 or 5, is shown as its number.
void TestViewRows::linkTextNamesKnownValues_data()
{
    QTest::addColumn<int>("linkto");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("none") << 0 << QByteArray("NONE Type");
    QTest::newRow("din") << -1 << QByteArray("DIN Type");
    QTest::newRow("aout16") << -7 << QByteArray("AOUT16 Type");
    QTest::newRow("encoder") << -10 << QByteArray("ENCODER32 Type");
    QTest::newRow("gap -3") << -3 << QByteArray("-3");
    QTest::newRow("positive") << 5 << QByteArray("5");
}

void TestViewRows::linkTextNamesKnownValues()
{
    QFETCH(int, linkto);
    QFETCH(QByteArray, text);
    QCOMPARE(pdo_link_text(linkto), text);
}

// Provides a QCoreApplication but no GUI, which is enough since no widget is created.
QTEST_GUILESS_MAIN(TestViewRows)
#include "tst_viewrows.moc"
