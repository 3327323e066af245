// The derivation as the reader runs it at load, on small ESI fixtures that show the worked examples, then the
// module rebuild and command regeneration on a loaded device, and every real vendor file loading with it.
#include "derive/bytebit.h"
#include "derive/slotmodules.h"
#include "derive/startupgen.h"
#include "esi/xmlparsing.h"
#include "tst_derive_helpers.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Loads ESI files from disk and checks what the load itself has derived: sync manager lengths,
// startup commands, expanded oversampling PDOs and the modules placed in slots. Each test loads
// its own copy through load or fixture, except the run over the real files, which calls
// esi_load_file directly because it also expects rejections. Nothing is shared between tests, so
// their order does not matter. Expected startup commands are split over two lists, the device list
// in Mailbox.COE and the module list in mMailbox.COE. Two tests also copy a loaded device, call
// device_slotmodule_rebuild and then device_modulestartup_generate, and compare the module list
// again.
class TestDeriveFiles : public QObject
{
    Q_OBJECT
private slots:
    void startupCommandsAtLoad();
    void syncManagerLengthsAtLoad();
    void syncManagerLengthsOfUsualCases_data();
    void syncManagerLengthsOfUsualCases();
    void optionalPdoIsAssignedNowhere();
    void pdoNamingNoSyncManager();
    void oversamplingAtLoad();
    void defaultModulesOfADrive();
    void completeAccessAfterTheFlagIsSet();
    void couplerBecomesADrive();
    void slotGroupPlacement();
    void ioBlockGetsNoModules();
    void everyRealFileLoads();
    void el1008InputsAreOneByte();

private:
    static str_FilenameDevice load(const QString &path);
    static str_FilenameDevice fixture(const char *name);
};

// Gives a default-constructed result with no devices when loading fails, after printing the
// loader's error text. QCOMPARE cannot do this check here, because on failure it returns without a
// value. Callers have to notice the empty device list themselves, by a size check or a counter.
str_FilenameDevice TestDeriveFiles::load(const QString &path)
{
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(path, files);
    // One path is expected to add exactly one entry, so any other count is treated like a failed
    // load instead of picking an entry.
    if (result.status != EsiLoadResult::Loaded || files.size() != 1) {
        qWarning("%s: %s", qPrintable(path), qPrintable(result.errorText));
        return {};
    }
    return files.first();
}

str_FilenameDevice TestDeriveFiles::fixture(const char *name)
{
    // The directory macro must expand to a string literal, since it is joined with the subfolder
    // at compile time inside QStringLiteral.
    return load(QStringLiteral(OXL_TEST_DATA_DIR "/derive/") + QLatin1String(name));
}

void TestDeriveFiles::startupCommandsAtLoad()
{
    const str_FilenameDevice file = fixture("startup.xml");
    // A failed QCOMPARE leaves the test function, so after a failed load the accesses by position
    // below are not reached with an empty list. The other fixture tests open with the same guard.
    QCOMPARE(file.device.size(), 3);
    const str_EtherCatDevice &device = file.device.first();
    // The command arguments start with index, subindex, length in bytes and value: the command
    // from the file writes the two-byte value 10 to 0x8000, subindex 1.
    COMPARE_COMMANDS(device.Mailbox.COE.InitCmd.vinitcmd,
                     exampleDeviceCommands(deviceCmd(0x8000, 1, 2, 10, "file command", "0xa")));
    // The commands expected in the module list are compared apart from the device's, so a command
    // that lands in the wrong list fails both comparisons.
    COMPARE_COMMANDS(device.mMailbox.COE.vinitcmd, exampleModuleCommands());
    COMPARE_COMMANDS(device.Mailbox.EOE.InitCmd.vinitcmd,
                     QVector<str_InitCmd>{deviceCmd(0, 0, 1, 0, "eoeinit", " ", IP_PS)});
    // The eight-input device has no CoE: nothing generated.
    QVERIFY(file.device.at(1).Mailbox.COE.InitCmd.vinitcmd.isEmpty());
    QVERIFY(file.device.at(1).mMailbox.COE.vinitcmd.isEmpty());
}

void TestDeriveFiles::syncManagerLengthsAtLoad()
{
    const str_FilenameDevice file = fixture("startup.xml");
    QCOMPARE(file.device.size(), 3);
    const auto &sms = file.device.first().vSM;
    QCOMPARE(sms.size(), 4);
    QCOMPARE(sms.at(0).Length, 128.0f);
    QCOMPARE(sms.at(1).Length, 128.0f);
    QCOMPARE(sms.at(2).Length, 3.0f); // 8 + 16 bits
    // Lengths are in byte.bit form: 0.1 means no whole byte and one bit, not a tenth of a byte.
    QCOMPARE(sms.at(3).Length, 0.1f);
    QCOMPARE(file.device.at(1).vSM.first().Length, 1.0f); // eight 1-bit PDOs: one byte, not 0.8
}

// Qt Test pairs this function with the test of the same name by the _data suffix and runs that
// test once for each row. Column names and types must match the QFETCH calls there, and device and
// sm are positions in the fixture's lists.
void TestDeriveFiles::syncManagerLengthsOfUsualCases_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("sm");
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("length");
    // The optional PDO on this device is 9 bytes long, so a sum that took it in would give more
    // than the expected single byte.
    QTest::newRow("inputs without mailbox: the assigned PDO, not the optional") << 0 << 0 << 4 << 1.0f;
    QTest::newRow("unnamed mailbox out") << 1 << 0 << 1 << 128.0f;
    QTest::newRow("unnamed mailbox in") << 1 << 1 << 2 << 128.0f;
    QTest::newRow("unnamed outputs") << 1 << 2 << 3 << 2.0f;
    QTest::newRow("unnamed inputs") << 1 << 3 << 4 << 1.0f;
    // This sync manager has type 3, outputs, so a transmit PDO that names it must not add to its
    // length.
    QTest::newRow("outputs: receive PDOs only, not the transmit PDO on it") << 2 << 0 << 3 << 1.0f;
}

void TestDeriveFiles::syncManagerLengthsOfUsualCases()
{
    QFETCH(int, device);
    QFETCH(int, sm);
    QFETCH(int, type);
    QFETCH(float, length);
    const str_FilenameDevice file = fixture("smlengths.xml");
    QCOMPARE(file.device.size(), 3);
    const str_SM &syncManager = file.device.at(device).vSM.at(sm);
    // The type is checked before the length, so a wrongly classified sync manager is reported as
    // such and not as a wrong sum. The cast to int matches the type of the data column.
    QCOMPARE(int(syncManager.Smtype), type);
    QCOMPARE(syncManager.Length, length);
}

void TestDeriveFiles::optionalPdoIsAssignedNowhere()
{
    const str_FilenameDevice file = fixture("smlengths.xml");
    QCOMPARE(file.device.size(), 3);
    const QVector<str_PDOList> &pdos = file.device.first().TxPdo.vpdo;
    QCOMPARE(pdos.size(), 2);
    QCOMPARE(pdos.at(0).IndexAttributes.Index, quint16(0x1a10));
    // -1 stands for no sync manager. The PDO stays in the list with its size, so code that walks
    // the PDOs has to test for this value before using it as a position in vSM.
    QCOMPARE(pdos.at(0).Attributes.SM, -1);
    QCOMPARE(pdos.at(0).Size, 9.0f); // still read in full
    QCOMPARE(pdos.at(1).Attributes.SM, 0);
}

void TestDeriveFiles::pdoNamingNoSyncManager()
{
    const str_FilenameDevice file = fixture("startup.xml");
    QCOMPARE(file.device.size(), 3);
    const str_EtherCatDevice &device = file.device.at(2);
    // The PDO's mapping is still written although no sync manager takes it. Writing count 0 comes
    // first and the real count last, because a CoE mapping is changed only while its subindex 0 is
    // zero. The value 0x60000110 packs index 0x6000, subindex 1 and 0x10 = 16 bits.
    const QVector<str_InitCmd> expected = {
        deviceCmd(0x1C12, 0, 1, 0, "clear pdo 0x1c12 entry", "0x00 "),
        deviceCmd(0x1C13, 0, 1, 0, "clear pdo 0x1c13 entry", "0x00 "),
        deviceCmd(0x1A00, 0, 1, 0, "clear pdo 0x1a00 entry", "0x00 "),
        deviceCmd(0x1A00, 1, 4, 0x60000110, "download pdo 0x1a00 entry", "0x60000110"),
        deviceCmd(0x1A00, 0, 1, 1, "download pdo 0x1a00 entry count", "0x1 "),
    };
    COMPARE_COMMANDS(device.Mailbox.COE.InitCmd.vinitcmd, expected);
    QVERIFY(device.mMailbox.COE.vinitcmd.isEmpty()); // assigned to no sync manager
    // With no PDO assigned, both process data sync managers must end at zero, although the mapped
    // entry itself has 16 bits.
    QCOMPARE(device.vSM.at(2).Length, 0.0f);
    QCOMPARE(device.vSM.at(3).Length, 0.0f);
}

void TestDeriveFiles::oversamplingAtLoad()
{
    const str_FilenameDevice file = fixture("oversampling.xml");
    QCOMPARE(file.device.size(), 2);
    const str_EtherCatDevice &device = file.device.first();
    const auto &pdos = device.TxPdo.vpdo;
    // Three sample PDOs and the Status PDO behind them. The copies step the PDO index by 1 and the
    // entry index by 0x10, so the third has 0x1A02 and 0x6020.
    QCOMPARE(pdos.size(), 4);
    const char *names[] = {"Inputs 0", "Inputs 1", "Inputs 2", "Status"};
    const std::uint16_t indexes[] = {0x1A00, 0x1A01, 0x1A02, 0x1A10};
    const std::uint16_t entries[] = {0x6000, 0x6010, 0x6020, 0x6100};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(pdos.at(i).Name, QByteArray(names[i]));
        QCOMPARE(pdos.at(i).IndexAttributes.Index, indexes[i]);
        QCOMPARE(pdos.at(i).Entry.vPdo_c.first().Index, entries[i]);
        QCOMPARE(pdos.at(i).Attributes.SM, 3);
    }
    // Each sample holds 16 bits, so three of them take 6 bytes, and Status adds the seventh.
    QCOMPARE(device.vSM.at(3).Length, 7.0f);
    // The assignment goes to the module list even though this device's PDOs are its own. The PDO
    // indexes fill subindexes 1 to 4 in list order, and the count in subindex 0 follows last, so
    // it takes effect only once they are in place. The two spaces before "count" belong to the
    // expected text.
    const QVector<str_moduleInitCmd> expectedAssignment = {
        moduleCmd(0x1C13, 1, 2, 0x1A00, "download pdo 0x1c13 index", "0x1a00"),
        moduleCmd(0x1C13, 2, 2, 0x1A01, "download pdo 0x1c13 index", "0x1a01"),
        moduleCmd(0x1C13, 3, 2, 0x1A02, "download pdo 0x1c13 index", "0x1a02"),
        moduleCmd(0x1C13, 4, 2, 0x1A10, "download pdo 0x1c13 index", "0x1a10"),
        moduleCmd(0x1C13, 0, 1, 4, "download pdo 0x1c13  count", "0x4 "),
    };
    COMPARE_COMMANDS(device.mMailbox.COE.vinitcmd, expectedAssignment);
    const auto &mapping = device.Mailbox.COE.InitCmd.vinitcmd;
    // Two clears of 0x1C12 and 0x1C13, then three commands for each of four PDOs: clear, one
    // entry, count. Positions 2 to 4 belong to Inputs 0 and 5 is the clear of Inputs 1, so its
    // entry is at 6.
    QCOMPARE(mapping.size(), 2 + 4 * 3);
    QCOMPARE(mapping.at(6).Data, 0x60100110u); // Inputs 1, entry 1

    // OSMax 65535 ends: the instances 65530 to 65535, none on a sync manager.
    const auto &top = file.device.at(1).TxPdo.vpdo;
    // 65535 is the largest 16-bit value, so a 16-bit counter tested with "not above 65535" would
    // wrap to 0 and loop without end. Six PDOs show that the expansion stops.
    QCOMPARE(top.size(), 6);
    QCOMPARE(top.last().Name, QByteArray("Sample 65534"));
    // The index wraps in 16 bits: 0x1A00 + 65534 is 0x119FE, of which 0x19FE is kept.
    QCOMPARE(top.last().IndexAttributes.Index, std::uint16_t(0x19FE));
    QCOMPARE(top.last().Attributes.SM, -1);
    QCOMPARE(file.device.at(1).vSM.first().Length, 0.0f);
}

void TestDeriveFiles::defaultModulesOfADrive()
{
    const str_FilenameDevice file = fixture("modular.xml");
    QCOMPARE(file.device.size(), 5);
    const str_EtherCatDevice &drive = file.device.first();
    QCOMPARE(drive.m_iDeviceType, std::uint16_t(2));
    QCOMPARE(drive.m_iDriveAxies, std::uint16_t(2)); // two default modules, not the three slots
    QCOMPARE(drive.Slots.Attributes.SlotPdoIncrement, 1u);
    QCOMPARE(drive.Slots.Attributes.SlotIndexIncrement, 0x800u);
    // Each slot carries the increments too, with the same values as the Slots element, so
    // placement can read them from the slot.
    for (const str_Slot &slot : drive.Slots.vslot) {
        QCOMPARE(slot.Attributes.SlotPdoIncrement, 1u);
        QCOMPARE(slot.Attributes.SlotIndexIncrement, 0x800u);
    }
    QCOMPARE(drive.Slots.vslot.at(0).slotmodule.size(), 1);
    QCOMPARE(drive.Slots.vslot.at(0).slotmodule.first().Instances, 0);
    // Instances holds the position of the slot, counted from 0, and it is the factor for the
    // increments below.
    QCOMPARE(drive.Slots.vslot.at(1).slotmodule.first().Instances, 1);
    QCOMPARE(drive.Slots.vslot.at(1).slotmodule.first().module.Name, QByteArray("Axis module"));
    QVERIFY(drive.Slots.vslot.at(2).slotmodule.isEmpty());

    QCOMPARE(drive.mRxPdo.mpdo.size(), 2);
    // Slot 1 moves the PDO by 1 * 1 from 0x1600 to 0x1601, and its second entry by 1 * 0x800 from
    // 0x607A to 0x687A.
    QCOMPARE(drive.mRxPdo.mpdo.at(1).indexAttributes.index, std::uint16_t(0x1601));
    QCOMPARE(drive.mRxPdo.mpdo.at(1).vEntry.at(1).indexAttributes.index, std::uint16_t(0x687A));
    QCOMPARE(drive.mDictionary.mobject.size(), 2);

    // Device list: the clears only (its one PDO is fixed); module list: the modules' own commands, the module PDO
    // mappings, then the assignment, the device's fixed PDO included.
    const QVector<str_InitCmd> expectedDevice = {
        deviceCmd(0x1C12, 0, 1, 0, "clear pdo 0x1c12 entry", "0x00 "),
        deviceCmd(0x1C13, 0, 1, 0, "clear pdo 0x1c13 entry", "0x00 "),
    };
    COMPARE_COMMANDS(drive.Mailbox.COE.InitCmd.vinitcmd, expectedDevice);
    // The module's own command is marked DependOnSlot, so it is moved like an entry: 0x6060 in
    // slot 0 becomes 0x6860 in slot 1, with the value unchanged.
    str_moduleInitCmd own0 = moduleCmd(0x6060, 0, 1, 8, "mode of operation", "0x8");
    own0.indexAttributes.DependOnSlot = true;
    str_moduleInitCmd own1 = own0;
    own1.indexAttributes.index = 0x6860;
    own1.Instances = 1;
    // The order matters as much as the content: a PDO's mapping has to be complete before 0x1C12
    // or 0x1C13 assigns it. Receive mappings precede transmit mappings, each in slot order. In the
    // 0x1C13 assignment the device's own 0x1AFF takes subindex 1, ahead of the module PDOs.
    const QVector<str_moduleInitCmd> expectedModule = {
        own0,
        own1,
        moduleCmd(0x1600, 0, 1, 0, "clear mpdo 0x1600 entry", "0x00 "),
        moduleCmd(0x1600, 1, 4, 0x60400010, "download mpdo 0x1600 entry", "0x60400010"),
        moduleCmd(0x1600, 2, 4, 0x607A0020, "download mpdo 0x1600 entry", "0x607a0020"),
        moduleCmd(0x1600, 0, 1, 2, "download mpdo 0x1600 entry count", "0x2 "),
        moduleCmd(0x1601, 0, 1, 0, "clear mpdo 0x1601 entry", "0x00 "),
        moduleCmd(0x1601, 1, 4, 0x68400010, "download mpdo 0x1601 entry", "0x68400010"),
        moduleCmd(0x1601, 2, 4, 0x687A0020, "download mpdo 0x1601 entry", "0x687a0020"),
        moduleCmd(0x1601, 0, 1, 2, "download mpdo 0x1601 entry count", "0x2 "),
        moduleCmd(0x1A00, 0, 1, 0, "clear mpdo 0x1a00 entry", "0x00 "),
        moduleCmd(0x1A00, 1, 4, 0x60410010, "download mpdo 0x1a00 entry", "0x60410010"),
        moduleCmd(0x1A00, 0, 1, 1, "download mpdo 0x1a00 entry count", "0x1 "),
        moduleCmd(0x1A01, 0, 1, 0, "clear mpdo 0x1a01 entry", "0x00 "),
        moduleCmd(0x1A01, 1, 4, 0x68410010, "download mpdo 0x1a01 entry", "0x68410010"),
        moduleCmd(0x1A01, 0, 1, 1, "download mpdo 0x1a01 entry count", "0x1 "),
        moduleCmd(0x1C12, 1, 2, 0x1600, "download pdo 0x1c12 index", "0x1600"),
        moduleCmd(0x1C12, 2, 2, 0x1601, "download pdo 0x1c12 index", "0x1601"),
        moduleCmd(0x1C12, 0, 1, 2, "download pdo 0x1c12  count", "0x2 "),
        moduleCmd(0x1C13, 1, 2, 0x1AFF, "download pdo 0x1c13 index", "0x1aff"),
        moduleCmd(0x1C13, 2, 2, 0x1A00, "download pdo 0x1c13 index", "0x1a00"),
        moduleCmd(0x1C13, 3, 2, 0x1A01, "download pdo 0x1c13 index", "0x1a01"),
        moduleCmd(0x1C13, 0, 1, 3, "download pdo 0x1c13  count", "0x3 "),
    };
    COMPARE_COMMANDS(drive.mMailbox.COE.vinitcmd, expectedModule);
    // The default modules' PDOs count from the load on: two axes of 2 + 4 bytes out and 2 bytes in, beside the
    // device's own 2 bytes in.
    QCOMPARE(drive.vSM.at(0).Length, 256.0f);
    QCOMPARE(drive.vSM.at(2).Length, 12.0f);
    QCOMPARE(drive.vSM.at(3).Length, 6.0f);

    // The regeneration after a rebuild gives the load-time list again: nothing virtual, no complete access.
    str_EtherCatDevice rebuilt = drive;
    // The rebuild goes first because the commands are generated from the placed modules. Comparing
    // with the load-time list also shows that old commands are replaced and not appended to.
    QVERIFY(device_slotmodule_rebuild(rebuilt));
    device_modulestartup_generate(rebuilt);
    COMPARE_COMMANDS(rebuilt.mMailbox.COE.vinitcmd, expectedModule);
}

void TestDeriveFiles::completeAccessAfterTheFlagIsSet()
{
    const str_FilenameDevice file = fixture("modular.xml");
    QCOMPARE(file.device.size(), 5);
    str_EtherCatDevice drive = file.device.first();
    // The flag is set only after the load, so the list made at load still holds single-entry
    // commands. It takes effect with the regeneration.
    drive.Mailbox.COE.Attributes.CompleteAccess = true;
    QVERIFY(device_slotmodule_rebuild(drive));
    device_modulestartup_generate(drive);
    // The two modules' own commands come first and are not merged by complete access, so they are
    // cut off before the comparison.
    const QVector<str_moduleInitCmd> generated = drive.mMailbox.COE.vinitcmd.mid(2); // behind the own commands
    // One command now does the work of clear, entries and count: 0x1600 took four commands before.
    // Its mapping data is two values of four bytes, hence 8, while 0x1A00 with one value has 4.
    // The text begins with the entry count, which is not part of the value list.
    const QVector<str_moduleInitCmd> expected = {
        moduleCaCmd(0x1600, 8, "download mpdo 0x1600 entries", "0x2 0x60400010 0x607a0020 ", {0x60400010, 0x607A0020}),
        moduleCaCmd(0x1601, 8, "download mpdo 0x1601 entries", "0x2 0x68400010 0x687a0020 ", {0x68400010, 0x687A0020}),
        moduleCaCmd(0x1A00, 4, "download mpdo 0x1a00 entries", "0x1 0x60410010 ", {0x60410010}),
        moduleCaCmd(0x1A01, 4, "download mpdo 0x1a01 entries", "0x1 0x68410010 ", {0x68410010}),
        moduleCaCmd(0x1C12, 8, "download mpdo 0x1c12 entries", "0x2 0x1600 0x1601 ", {0x1600, 0x1601}),
        // The fixed device PDO 0x1AFF stays out of a complete-access assignment.
        moduleCaCmd(0x1C13, 8, "download mpdo 0x1c13 entries", "0x2 0x1a00 0x1a01 ", {0x1A00, 0x1A01}),
    };
    COMPARE_COMMANDS(generated, expected);
}

void TestDeriveFiles::couplerBecomesADrive()
{
    const str_FilenameDevice file = fixture("modular.xml");
    QCOMPARE(file.device.size(), 5);
    const str_EtherCatDevice &coupler = file.device.at(1);
    QCOMPARE(coupler.m_iDeviceType, std::uint16_t(2));
    QCOMPARE(coupler.m_iDriveAxies, std::uint16_t(2)); // the axis module and the IO module after it
    const auto &slotList = coupler.Slots.vslot;
    QVERIFY(slotList.at(0).slotmodule.isEmpty()); // unknown ident
    // An empty slot still counts: the module in the second slot has instance 1 although the first
    // slot holds nothing. Numbering by modules found would shift the indexes below.
    QCOMPARE(slotList.at(1).slotmodule.first().Instances, 1);
    QCOMPARE(slotList.at(2).slotmodule.first().Instances, 2);
    QCOMPARE(slotList.at(3).slotmodule.first().Instances, 3);
    const auto &tx = coupler.mTxPdo.mpdo;
    QCOMPARE(tx.size(), 3);
    QCOMPARE(tx.at(0).indexAttributes.index, std::uint16_t(0x1A01));
    QCOMPARE(tx.at(0).vEntry.first().indexAttributes.index, std::uint16_t(0x6010));
    QCOMPARE(tx.at(1).indexAttributes.index, std::uint16_t(0x1A02));
    // From slot 2 on, with a step of 0x10, 0x6041 + 2 * 0x10 gives 0x6061, and in the same way the
    // receive entry 0x607A becomes 0x609A.
    QCOMPARE(tx.at(1).vEntry.first().indexAttributes.index, std::uint16_t(0x6061));
    QCOMPARE(tx.at(2).indexAttributes.index, std::uint16_t(0x1A03));
    QCOMPARE(coupler.mRxPdo.mpdo.first().vEntry.at(1).indexAttributes.index, std::uint16_t(0x609A));
}

void TestDeriveFiles::slotGroupPlacement()
{
    const str_FilenameDevice file = fixture("modular.xml");
    QCOMPARE(file.device.size(), 5);
    const str_EtherCatDevice &device = file.device.at(2);
    QCOMPARE(device.m_iDeviceType, std::uint16_t(4));
    const auto &rx = device.mRxPdo.mpdo;
    QCOMPARE(rx.size(), 2);
    QCOMPARE(rx.at(0).indexAttributes.index, std::uint16_t(0x1610));
    QCOMPARE(rx.at(0).vEntry.first().indexAttributes.index, std::uint16_t(0x6100));
    // With k at 0 the increment adds nothing, so the PDO and its entry keep the indexes given in
    // the module.
    QCOMPARE(rx.at(1).indexAttributes.index, std::uint16_t(0x1700)); // only DependOnSlot: k is 0
    QCOMPARE(rx.at(1).vEntry.first().indexAttributes.index, std::uint16_t(0x7000));
    // The slot in group 1 carries the device's group increments, which default to the device's own.
    QCOMPARE(device.Slots.vslot.first().Attributes.SlotPdoIncrement, 1u);
    QCOMPARE(device.Slots.vslot.first().Attributes.SlotIndexIncrement, 0x10u);

    // Group 0 is a group too: k is 0 in both slots, where slot placement would give 0x1601 and 0x7800 in the second.
    const auto &zero = file.device.at(4).mRxPdo.mpdo;
    QCOMPARE(zero.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Both PDOs end up with index 0x1600, so only the instance tells which slot each came
        // from. A lookup by index alone would find the first.
        QCOMPARE(zero.at(i).Instances, i);
        QCOMPARE(zero.at(i).indexAttributes.index, std::uint16_t(0x1600));
        QCOMPARE(zero.at(i).vEntry.first().indexAttributes.index, std::uint16_t(0x7000));
    }
}

void TestDeriveFiles::ioBlockGetsNoModules()
{
    const str_FilenameDevice file = fixture("modular.xml");
    QCOMPARE(file.device.size(), 5);
    const str_EtherCatDevice &block = file.device.at(3);
    QCOMPARE(block.m_iDeviceType, std::uint16_t(0));
    // The device does have a slot, but it must stay empty, and so no module PDOs may appear
    // either.
    QVERIFY(block.Slots.vslot.first().slotmodule.isEmpty());
    QVERIFY(block.mTxPdo.mpdo.isEmpty() && block.mRxPdo.mpdo.isEmpty());
}

void TestDeriveFiles::everyRealFileLoads()
{
    const QDir dir(QStringLiteral(OXL_ESI_SAMPLES_DIR));
    QFile index(dir.filePath(QStringLiteral("INDEX.tsv")));
    // The sample files are optional, so a checkout that lacks the index skips this test and does
    // not fail it.
    if (!index.open(QIODevice::ReadOnly))
        QSKIP("no real ESI files here");
    index.readLine(); // the header: file, bytes, root_element, has_vendor, ...
    int loaded = 0;
    while (!index.atEnd()) {
        const QList<QByteArray> columns = index.readLine().trimmed().split('\t');
        // A blank or short row is passed over, because columns 0 and 3 are read below.
        if (columns.size() < 4)
            continue;
        const QString path = dir.filePath(QString::fromUtf8(columns.at(0)));
        QVector<str_FilenameDevice> files;
        const EsiLoadResult result = esi_load_file(path, files);
        const bool described = columns.at(3) == "yes";
        // Both outcomes are checked: a file listed without a vendor must be refused as
        // NotEtherCat, and any other result for it, even a successful load, is a failure.
        QVERIFY2(result.status == (described ? EsiLoadResult::Loaded : EsiLoadResult::NotEtherCat), qPrintable(path));
        if (!described)
            continue;
        ++loaded;
        // Every derived length is a valid byte.bit value (left-over bits 0 to 7).
        for (const str_EtherCatDevice &device : files.first().device)
            for (const str_SM &sm : device.vSM)
                QVERIFY2(bytebit_from_bits(bytebit_to_bits(sm.Length)) == sm.Length,
                         qPrintable(path + QStringLiteral(": ") + QString::fromUtf8(device.Name)));
    }
    // Without this check, an index with no usable rows would pass without having loaded a single
    // file.
    QVERIFY(loaded > 0);
}

void TestDeriveFiles::el1008InputsAreOneByte()
{
    const QString path = QStringLiteral(OXL_ESI_SAMPLES_DIR "/Beckhoff EL1xxx.xml");
    if (!QFile::exists(path))
        QSKIP("no real ESI files here");
    const str_FilenameDevice file = load(path);
    int seen = 0;
    for (const str_EtherCatDevice &device : file.device) {
        if (device.TypeAttributes.type != "EL1008")
            continue;
        // The file may list the type more than once, so every match is checked. The count makes
        // the test fail when there is none, which also covers a failed load, since that leaves the
        // device list empty.
        ++seen;
        QCOMPARE(device.vSM.first().Length, 1.0f);
    }
    QVERIFY(seen > 0);
}

// No application object is created, so tests added here cannot rely on one or on an event loop.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_APPLESS_MAIN(TestDeriveFiles)
#include "tst_derive_files.moc"
