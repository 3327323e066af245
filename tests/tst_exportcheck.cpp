// The checks before an export: the controller's limits, each with the window's text, and the notes on the program's
// own limits, on the devices asked for.
#include "derive/exportcheck.h"
#include "tst_derive_helpers.h"

#include <QtTest>

// QTest keeps the cells of a data table as QVariant-style values looked up by type, so a struct
// used in addColumn and QFETCH has to be declared as a metatype first, at global scope.
Q_DECLARE_METATYPE(str_EtherCatDevice)
Q_DECLARE_METATYPE(str_FilenameDevice)

namespace {

// Only the two increments are set, because they are what the slot checks compare with the
// increments of the device's Slots element.
str_Slot makeSlot(std::uint32_t pdoIncrement, std::uint32_t indexIncrement)
{
    str_Slot slot;
    slot.Attributes.SlotPdoIncrement = pdoIncrement;
    slot.Attributes.SlotIndexIncrement = indexIncrement;
    return slot;
}

// A device that passes the checks as it stands: usualSms() gives it four sync managers, numbered 0
// to 3, and a row then spoils one thing. Tests that add a fifth manager or name a missing one rely
// on that count.
str_EtherCatDevice namedDevice(const char *name)
{
    str_EtherCatDevice device;
    device.Name = name;
    device.vSM = usualSms();
    return device;
}

// Fills the device's own command list and the module list separately, since the limit holds for
// their sum. The commands are default-made, so resizing again with smaller numbers would drop any
// that a row has filled in.
void addCommands(str_EtherCatDevice &device, int deviceCommands, int moduleCommands)
{
    device.Mailbox.COE.InitCmd.vinitcmd.resize(deviceCommands);
    device.mMailbox.COE.vinitcmd.resize(moduleCommands);
}

// One line per warning: "file/device kind text".
QStringList describe(const QVector<ExportWarning> &warnings)
{
    // Flattens the warnings so that one QCOMPARE covers position, kind, text, number and order at
    // once. The text is the last argument, so a percent sign with a digit in it is not taken for a
    // place marker.
    QStringList lines;
    for (const ExportWarning &warning : warnings)
        lines << QStringLiteral("%1/%2 %3 %4")
                     .arg(warning.file)
                     .arg(warning.device)
                     .arg(int(warning.kind))
                     .arg(warning.text);
    return lines;
}

// The expected counterpart of describe(): both formats must stay the same, or every row that
// expects a warning fails. The literals hold Chinese text, hence fromUtf8.
QString line(int file, int device, ExportCheckKind kind, const char *text)
{
    return QStringLiteral("%1/%2 %3 %4").arg(file).arg(device).arg(int(kind)).arg(QString::fromUtf8(text));
}

// The entries are default-made, as only their number matters to the check. A fixed PDO is one
// whose mapping the export does not write, so its length is no concern.
str_PDOList pdoWithEntries(std::uint16_t index, std::int32_t sm, int entries, bool fixed = false)
{
    str_PDOList pdo = makePdo(index, sm, {}, fixed);
    pdo.Entry.vPdo_c.resize(entries);
    return pdo;
}

} // namespace

// QtTest runs the private slots as tests and takes the rows for a slot from the one of the same
// name with _data appended. As the class has Q_OBJECT in a .cpp file, the moc output must be
// included at the end.
class TestExportCheck : public QObject
{
    Q_OBJECT

private slots:
    void controllerLimits_data();
    void controllerLimits();
    void onlyTheAskedDevicesInTheirOrder();
    void ownLimits_data();
    void ownLimits();
};

// Each row is one device and the exact warnings it must give, an empty list meaning none. The
// literals are compared whole, down to the closing line break.
void TestExportCheck::controllerLimits_data()
{
    QTest::addColumn<str_EtherCatDevice>("device");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("usual device") << namedDevice("EL1008") << QStringList();

    str_EtherCatDevice fiveSms = namedDevice("Drive");
    fiveSms.vSM.append(makeSm(4, 0, 0, true)); // a virtual one counts as well
    QTest::newRow("five sync managers")
        << fiveSms
        << QStringList{line(0, 0, ExportCheckKind::TooManySyncManagers,
                            "存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 Drive:\n")};

    // The device asks for 1/16. Slot 0 agrees, slot 1 differs in the index increment (32), slot 2
    // in the PDO increment (2). Only slot 1 is reported, so a device gets one slot warning, for
    // the first slot that differs.
    str_EtherCatDevice indexMismatch = namedDevice("Coupler");
    indexMismatch.Slots.Attributes.SlotPdoIncrement = 1;
    indexMismatch.Slots.Attributes.SlotIndexIncrement = 16;
    indexMismatch.Slots.vslot = {makeSlot(1, 16), makeSlot(1, 32), makeSlot(2, 16)};
    QTest::newRow("second slot's index increment differs: one warning, the index one")
        << indexMismatch
        << QStringList{line(0, 0, ExportCheckKind::SlotIndexIncrementMismatch,
                            "存在设备多个slot的SlotIndexIncrement不一致，控制器不支持。请谨慎操作 Coupler:\n")};

    // The one slot has 2/32 against the device's 1/16. With both wrong in the same slot, the PDO
    // increment takes precedence.
    str_EtherCatDevice pdoMismatch = indexMismatch;
    pdoMismatch.Slots.vslot = {makeSlot(2, 32)};
    QTest::newRow("both differ in one slot: the PDO increment is named")
        << pdoMismatch
        << QStringList{line(0, 0, ExportCheckKind::SlotPdoIncrementMismatch,
                            "存在设备多个slot的SlotPdoIncrement不一致，控制器不支持。请谨慎操作 Coupler:\n")};

    // Here the device has 1/0. Slot 0 has 0/32: its own PDO increment is 0, and the device's index
    // increment is 0. Slot 1 has 1/48: the PDO increments agree and the index is again not
    // compared.
    str_EtherCatDevice zeroIncrements = indexMismatch;
    zeroIncrements.Slots.Attributes.SlotIndexIncrement = 0;
    zeroIncrements.Slots.vslot = {makeSlot(0, 32), makeSlot(1, 48)};
    QTest::newRow("an increment of 0 on either side is no mismatch") << zeroIncrements << QStringList();

    // 250 device commands and 5 module commands make 255, one over the limit, though neither list
    // passes it alone.
    str_EtherCatDevice commands255 = namedDevice("IO");
    addCommands(commands255, 250, 5);
    QTest::newRow("255 startup commands")
        << commands255
        << QStringList{line(0, 0, ExportCheckKind::TooManyStartupCommands,
                            "设备的startup启动项超过254个。固件必须升级大于20240929 IO:\n")};

    // 250 + 4 = 254 is still allowed: the limit itself gives no warning.
    str_EtherCatDevice commands254 = namedDevice("IO");
    addCommands(commands254, 250, 4);
    QTest::newRow("254 startup commands") << commands254 << QStringList();

    // Of the five commands, two are reported: 20 bytes in the device list and 5 in the module
    // list. Exactly 4 bytes is allowed, and 8 bytes with bIfCA set is exempt. The device list
    // comes first, and the subindex is printed in decimal.
    str_EtherCatDevice longData = namedDevice("EP6224");
    addCommands(longData, 3, 2);
    longData.Mailbox.COE.InitCmd.vinitcmd[0].Index = 0x8000;
    longData.Mailbox.COE.InitCmd.vinitcmd[0].SubIndex = 1;
    longData.Mailbox.COE.InitCmd.vinitcmd[0].DataBytes = 20;
    longData.Mailbox.COE.InitCmd.vinitcmd[1].DataBytes = 4;
    longData.Mailbox.COE.InitCmd.vinitcmd[2].DataBytes = 8; // a complete access: its values go into the block
    longData.Mailbox.COE.InitCmd.vinitcmd[2].bIfCA = 1;
    longData.mMailbox.COE.vinitcmd[1].indexAttributes.index = 0x80a0;
    longData.mMailbox.COE.vinitcmd[1].SubIndex = 17;
    longData.mMailbox.COE.vinitcmd[1].DataBytes = 5;
    QTest::newRow("startup commands of more than 4 data bytes, device and module list")
        << longData
        << QStringList{line(0, 0, ExportCheckKind::StartupDataLeftOut,
                            "EP6224: startup command 0x8000:1 has 20 data bytes: the controller gets none of them\n"),
                       line(0, 0, ExportCheckKind::StartupDataLeftOut,
                            "EP6224: startup command 0x80a0:17 has 5 data bytes: the controller gets none of them\n")};

    // Breaks three limits at once to pin the order: sync managers, slots, startup commands. The
    // 300 commands are all in the module list, which shows that it counts without any device
    // commands.
    str_EtherCatDevice everything = fiveSms;
    everything.Name = "All";
    everything.Slots = pdoMismatch.Slots;
    addCommands(everything, 0, 300);
    QTest::newRow("every limit, in their order")
        << everything
        << QStringList{line(0, 0, ExportCheckKind::TooManySyncManagers,
                            "存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 All:\n"),
                       line(0, 0, ExportCheckKind::SlotPdoIncrementMismatch,
                            "存在设备多个slot的SlotPdoIncrement不一致，控制器不支持。请谨慎操作 All:\n"),
                       line(0, 0, ExportCheckKind::TooManyStartupCommands,
                            "设备的startup启动项超过254个。固件必须升级大于20240929 All:\n")};
}

void TestExportCheck::controllerLimits()
{
    QFETCH(str_EtherCatDevice, device);
    QFETCH(QStringList, expected);
    str_FilenameDevice file;
    file.device = {device};
    // The pair is file position and device position, both counted from 0, so the single device is
    // 0/0.
    const QVector<ExportWarning> warnings = export_check_devices({file}, {qMakePair(0, 0)});
    QCOMPARE(describe(warnings), expected);
    // The kind must also be classed as the controller's limit; ownLimits() demands the opposite
    // for its kinds. A row without warnings skips the loop.
    for (const ExportWarning &warning : warnings)
        QVERIFY(export_check_is_controller_limit(warning.kind));
}

void TestExportCheck::onlyTheAskedDevicesInTheirOrder()
{
    str_EtherCatDevice bad = namedDevice("Bad");
    bad.vSM.append(makeSm(4, 4));
    str_FilenameDevice first;
    first.device = {namedDevice("Good"), bad};
    str_FilenameDevice second;
    second.device = {bad, bad};
    // The copy is as bad as the others, so if it were checked by mistake its own name would show
    // up in the text.
    second.device[1].Name = "Skipped";
    // The second file's second device is not asked for; a position outside the list is passed over.
    const QVector<ExportWarning> warnings = export_check_devices(
        {first, second}, {qMakePair(1, 0), qMakePair(0, 0), qMakePair(0, 1), qMakePair(2, 0), qMakePair(0, 7)});
    // Both reported devices are called Bad and share this text, so only the positions tell them
    // apart. 1/0 comes before 0/1 because the result follows the order asked, not the order of the
    // files; 0/0 is checked but has nothing to report.
    const char *text = "存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 Bad:\n";
    QCOMPARE(describe(warnings), (QStringList{line(1, 0, ExportCheckKind::TooManySyncManagers, text),
                                              line(0, 1, ExportCheckKind::TooManySyncManagers, text)}));
}

// The column is a whole file rather than a device, because the oversampling bounds are kept on the
// file.
void TestExportCheck::ownLimits_data()
{
    QTest::addColumn<str_FilenameDevice>("file");
    QTest::addColumn<QStringList>("expected");

    const auto fileOf = [](const str_EtherCatDevice &device) {
        str_FilenameDevice file;
        file.device = {device};
        return file;
    };

    // With managers 0 to 3, Sm 2 is valid and 4 is the first that is not. Sm -1 means no manager
    // is named, so it passes. The module PDO with Sm 7 is checked in the same way as the device's
    // own.
    str_EtherCatDevice smBeyond = namedDevice("IO");
    smBeyond.RxPdo.vpdo = {makePdo(0x1600, 2, {}), makePdo(0x1601, 4, {}), makePdo(0x1602, -1, {})};
    modulePdo modulePdoBeyond;
    modulePdoBeyond.indexAttributes.index = 0x1a80;
    modulePdoBeyond.Attributes.SM = 7;
    smBeyond.mTxPdo.mpdo = {modulePdoBeyond};
    QTest::newRow("Sm beyond the sync managers, device and module PDO; Sm -1 is none")
        << fileOf(smBeyond)
        << QStringList{line(0, 0, ExportCheckKind::PdoWithoutSyncManager,
                            "IO: PDO 0x1601 names sync manager 4, which the device does not have (it has 4): its size "
                            "adds to no sync-manager length"),
                       line(0, 0, ExportCheckKind::PdoWithoutSyncManager,
                            "IO: PDO 0x1a80 names sync manager 7, which the device does not have (it has 4): its size "
                            "adds to no sync-manager length")};

    // The mapping takes at most 255 entries: 255 fits, 256 leaves out 1, and the fixed PDO's 300
    // are not counted. PdoConfig must be set, as the next row shows.
    str_EtherCatDevice wide = namedDevice("IO");
    wide.Mailbox.COE.Attributes.PdoConfig = true;
    wide.TxPdo.vpdo = {pdoWithEntries(0x1a00, 3, 255), pdoWithEntries(0x1a01, 3, 256),
                       pdoWithEntries(0x1a02, 3, 300, true)};
    QTest::newRow("256 entries of a mapped PDO; 255, and a fixed PDO, are whole")
        << fileOf(wide)
        << QStringList{line(0, 0, ExportCheckKind::EntriesLeftOut,
                            "IO: PDO 0x1a01 has 256 entries: its mapping commands take the first 255 and leave out "
                            "the other 1")};

    str_EtherCatDevice unmapped = wide;
    unmapped.Mailbox.COE.Attributes.PdoConfig = false;
    QTest::newRow("no mapping commands without PdoConfig") << fileOf(unmapped) << QStringList();

    // Device and module PDOs of one sync manager are added up: 200 + 100 = 300, of which 255 are
    // taken and 45 left out. Sync manager 3 has exactly 255 and gives no note.
    str_EtherCatDevice crowded = namedDevice("IO");
    crowded.Mailbox.COE.Attributes.PdoAssign = true;
    crowded.RxPdo.vpdo = QVector<str_PDOList>(200, makePdo(0x1600, 2, {}));
    crowded.mRxPdo.mpdo = QVector<modulePdo>(100, modulePdoBeyond);
    // The copies come with Sm 7 from the earlier row; left so, they would give notes on a missing
    // sync manager instead of adding to manager 2.
    for (modulePdo &pdo : crowded.mRxPdo.mpdo)
        pdo.Attributes.SM = 2;
    crowded.TxPdo.vpdo = QVector<str_PDOList>(255, makePdo(0x1a00, 3, {}));
    QTest::newRow("300 PDOs assigned to one sync manager, 255 to another")
        << fileOf(crowded)
        << QStringList{line(0, 0, ExportCheckKind::EntriesLeftOut,
                            "IO: sync manager 2 has 300 PDOs: its assignment commands take the first 255 and leave "
                            "out the other 45")};

    // The increments are 0 so that no mismatch warning mixes in. 99 instances are accepted and 100
    // are not; the slot is named by its position from 0, with its name in brackets.
    str_EtherCatDevice slotted = namedDevice("Coupler");
    slotted.Slots.vslot = {makeSlot(0, 0), makeSlot(0, 0), makeSlot(0, 0)};
    slotted.Slots.vslot[0].Attributes.MaxInstances = 99;
    slotted.Slots.vslot[1].Attributes.MaxInstances = 100;
    slotted.Slots.vslot[1].Name = "Terminal";
    QTest::newRow("a slot of 100 instances")
        << fileOf(slotted)
        << QStringList{line(0, 0, ExportCheckKind::SlotWithoutRows,
                            "Coupler: slot 1 (Terminal) claims 100 instances, more than 99: it takes no rows of the "
                            "slots table and holds no module")};

    str_FilenameDevice bounded = fileOf(namedDevice("Scope"));
    // The first field is the device's position in the file. The entry for position 1 must not show
    // up when only device 0 is asked for.
    bounded.oversamplingBounds = {{0, true, 0x1a00, "Inputs", 98467, 2}, {1, false, 0x1600, "Outputs", 3, 1}};
    QTest::newRow("an oversampled PDO bounded; another device's bound is not this one's")
        << bounded
        << QStringList{line(0, 0, ExportCheckKind::OversamplingBounded,
                            "Scope: oversampled TxPdo 0x1a00 (Inputs) asks for 98467 instances: it was given 2 "
                            "(instance numbers are 16-bit, and the oversampling of a file is bounded)")};
}

void TestExportCheck::ownLimits()
{
    QFETCH(str_FilenameDevice, file);
    QFETCH(QStringList, expected);
    const QVector<ExportWarning> warnings = export_check_devices({file}, {qMakePair(0, 0)});
    QCOMPARE(describe(warnings), expected);
    // These notes concern the program itself, so none may be classed as a controller limit.
    for (const ExportWarning &warning : warnings)
        QVERIFY(!export_check_is_controller_limit(warning.kind));
}

// The checks work on plain structs, so no application object is needed.
QTEST_APPLESS_MAIN(TestExportCheck)
#include "tst_exportcheck.moc"
