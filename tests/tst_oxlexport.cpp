// The OXL writers and the driver: exact bytes for small devices, record order, size rules and write failures.
#include "esi/xmlparsing.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlimport.h"
#include "tst_oxlsupport.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// Exports small hand-built devices to OXL bytes and checks the result field by field. Test data
// goes through small builders into exportDevice or exportBytes, which run the writer; recordOf
// then cuts one record out of the stream, and the expected record is spelled out with Le in the
// order its fields lie in the file. Other tests walk record types, feed sinks that fail, or read
// the export back through the importer. The tests share constants and builders but no mutable
// state, so they can run in any order.
class TestOxlExport : public QObject
{
    Q_OBJECT
private slots:
    void emptyExportIsEndAlone();
    void smallestDevice();
    // Qt Test pairs a data slot with its test by name: the slot ending in _data runs first, and
    // the test then runs once per row. Renaming one of the two without the other leaves the test
    // without its rows, and each QFETCH has to match a column in both name and type.
    void coeRecordSizes_data();
    void coeRecordSizes();
    void coeCompleteAccessBlock();
    void coeBlockLimit();
    void deviceMoreInfoText_data();
    void deviceMoreInfoText();
    void slotPreConfigPositions();
    void slotRecordsWithAnAbsurdSlot();
    void eoeRecord();
    void moduleCatalogueRecords_data();
    void moduleCatalogueRecords();
    void recordOrderPerDeviceType_data();
    void recordOrderPerDeviceType();
    void exportOrderFollowsPositions();
    void pdoRecords();
    void pdoRecordsOfLoadedDevices();
    void smRecord();
    void recordsStayWithinTheReadersLimit_data();
    void recordsStayWithinTheReadersLimit();
    void writeFailureIsReported_data();
    void writeFailureIsReported();
    void exportsDifferOnlyInTime();
    void appendedExportsMatchFixture();
    void chinesePathThroughExportDumpImport();
};

namespace {

// Month, day, minute and second give the packed numbers in DeviceMoreInfo something to show: the
// date is written as 20261218 and the time as 90507, that is 9 * 10000 + 5 * 100 + 7. The hour
// therefore has no leading zero.
const QDateTime exportTime(QDate(2026, 12, 18), QTime(9, 5, 7));

// Runs the writer on a stream and returns what reached it. The error code starts at -5, a value
// that none of the expected results uses, so a writer that leaves it untouched is noticed. A
// successful export ends with 0 when no positions were asked for and with 1 otherwise. A failing
// check inside the lambda leaves just the lambda, so the caller still gets the bytes and goes on.
QByteArray exportBytes(const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                       const QDateTime &time = exportTime)
{
    return writtenBytes([&](FILE *stream) {
        int error = -5;
        QVERIFY(OXL_write_devices(stream, files, positions, time, &error));
        QCOMPARE(error, positions.isEmpty() ? 0 : 1);
    });
}

// Exports one device as position 0 of file 0. The owner supplies what the export takes from the
// file rather than from the device, such as the vendor number and the module catalogue; any
// devices it already has are replaced in the copy.
QByteArray exportDevice(const str_EtherCatDevice &device, const str_FilenameDevice &owner = {})
{
    str_FilenameDevice file = owner;
    file.device = {device};
    return exportBytes({file}, {{0, 0}});
}

// The first record of `type` in a finished export, or nothing.
QByteArray recordOf(const QByteArray &bytes, std::uint32_t type, int occurrence = 0)
{
    // The occurrence is counted down just on records of the wanted type, because the right side of
    // && is not evaluated for others. With occurrence 1, the first match lowers it to 0 and the
    // second is returned. The bytes include the record's own type and size words, so field offsets
    // in the tests count from the start of the record.
    for (const auto &record : recordWalk(bytes)) {
        if (record.type == type && occurrence-- == 0)
            return bytes.mid(record.offset, record.size);
    }
    return {};
}

// Three little-endian words: type 0, size 12 and a zero. Every finished export closes with these
// 12 bytes, also one without devices.
const QByteArray endRecord = QByteArray::fromHex("00000000 0c000000 00000000");

// Builds a sync manager whose start address follows from its number, 0x80 apart: number 2 gets
// 0x1000 + 0x80 * 2 = 0x1100. Tests use that address to tell which sync manager a written element
// came from. The length is separate from the default size, since the writer picks between the two
// by type.
str_SM sm(std::uint8_t number, std::uint8_t type, std::uint16_t defaultSize = 128, float length = 0)
{
    str_SM s;
    s.SM = number;
    s.Smtype = enum_OXL_SMFMMU_TYPE(type);
    s.Attributes.StartAddress = std::uint16_t(0x1000 + 0x80 * number);
    s.Attributes.MaxSize = 128;
    s.Attributes.DefaultSize = defaultSize;
    s.Attributes.ControlByte = 0x26;
    s.Attributes.Enable = 1;
    s.Length = length;
    return s;
}

// Builds a plain startup command for the PS transition, which the records show as 2. CoE and EoE
// commands are both made with it, and each takes 12 bytes in its record.
struct_InitCmd coeCommand(std::uint16_t index, std::uint8_t subIndex, std::uint16_t bytes, std::uint32_t data)
{
    struct_InitCmd cmd;
    cmd.Transition = PS;
    cmd.Index = index;
    cmd.SubIndex = subIndex;
    cmd.DataBytes = bytes;
    cmd.Data = data;
    return cmd;
}

// Builds a command that writes a whole object at once. The subindex is 0 and the byte count
// follows from the values, four bytes each: two values make 8. The values themselves lie in
// m_CADataList, while the plain data field stays 0.
struct_InitCmd completeAccess(std::uint16_t index, const QVector<std::uint32_t> &values)
{
    struct_InitCmd cmd = coeCommand(index, 0, std::uint16_t(4 * values.size()), 0);
    cmd.bIfCA = 1;
    cmd.m_CADataList = values;
    return cmd;
}

// Builds an entry of a device PDO. Index 0 with subindex 0 makes a gap that just fills bits, as in
// entry(0, 0, 8). Module catalogue entries are a different type with narrower fields in the file;
// see moduleEntry.
struct_EntryPDOContent entry(std::uint16_t index, std::uint32_t subIndex, std::int32_t bits, std::int32_t link = 0)
{
    struct_EntryPDOContent e;
    e.Index = index;
    e.SubIndex = subIndex;
    e.Bitlen = bits;
    e.Linkto = link;
    return e;
}

// Builds a device PDO. The sync manager number is signed because -1 is a valid value here: it puts
// the PDO on no sync manager. An empty entry list is allowed and decides whether the PDO is
// exported at all.
struct_PDOList pdo(std::uint16_t index, std::int32_t smNumber, const QVector<struct_EntryPDOContent> &entries)
{
    struct_PDOList p;
    p.IndexAttributes.Index = index;
    p.Attributes.SM = smNumber;
    p.Entry.vPdo_c = entries;
    return p;
}

struct_moduleEntry moduleEntry(std::uint16_t index, std::uint16_t subIndex, std::int32_t bits)
{
    struct_moduleEntry e;
    e.indexAttributes.index = index;
    e.SubIndex = subIndex;
    e.BitLen = bits;
    return e;
}

// The module counterpart of pdo(). It serves both for PDOs inside a catalogue module and for the
// module PDOs a device itself holds in mRxPdo and mTxPdo.
modulePdo modulePdoOn(std::uint16_t index, std::int32_t smNumber, const QVector<struct_moduleEntry> &entries)
{
    modulePdo p;
    p.indexAttributes.index = index;
    p.Attributes.SM = smNumber;
    p.vEntry = entries;
    return p;
}

str_module catalogueModule(std::uint32_t ident, const QByteArray &name = QByteArrayLiteral("M"))
{
    str_module m;
    m.TypeAttributes.ModuleIdent = ident;
    m.Name = name;
    return m;
}

// A file with one module group but no devices; exportDevice puts the device in. The group alone is
// enough to give every exported device of this file a DeviceMoreInfo record, whatever the device
// type, so tests that count records have to expect it.
str_FilenameDevice fileWithCatalogue(const QVector<str_module> &modules)
{
    str_FilenameDevice file;
    file.Vendor_Id = 2;
    str_commentmodule group;
    group.comment = "Terminals";
    group.vmodule = modules;
    file.vcommentmodule = {group};
    return file;
}

// A modular coupler with the four usual sync managers.
str_EtherCatDevice coupler(std::uint16_t type)
{
    // The device type is the caller's choice and decides which records follow, so the same device
    // can also stand for an IO block or a drive. Each sync manager lies at the index equal to its
    // number; tests that replace or change vSM[n] and refer to sync manager n in a PDO depend on
    // this.
    str_EtherCatDevice device;
    device.Name = "EK1100";
    device.m_iDeviceType = enum_OXL_DEVICE_TYPE(type);
    device.vSM = {sm(0, 1), sm(1, 2), sm(2, 3), sm(3, 4)};
    return device;
}

} // namespace

// What is exported follows from the positions alone: a file with two devices still gives an empty
// export when no position names one of them. The end record has to be there even then.
void TestOxlExport::emptyExportIsEndAlone()
{
    QCOMPARE(exportBytes({}, {}), endRecord);
    str_FilenameDevice file;
    file.device.resize(2);
    QCOMPARE(exportBytes({file}, {}), endRecord);
}

// Pins the full byte layout for a device with next to nothing in it: General with 52 bytes, SM
// with 28, EoE with 12, CoE with 16 and the end record with 12, 120 bytes together. EoE and CoE
// are written even without commands, while FMMU, DC, PDO, Slot and DeviceMoreInfo records are
// absent because there is nothing to put in them.
void TestOxlExport::smallestDevice()
{
    str_FilenameDevice file;
    file.Vendor_Id = 2;
    str_EtherCatDevice device;
    device.TypeAttributes.m_iVendor_Id = 99; // the file's vendor is written, not the device's
    device.TypeAttributes.Product_Code = 0x03ec3052;
    device.TypeAttributes.Revision_No = 0x00100000;
    device.TypeAttributes.Serial_No = 7;
    // These flags each land in a byte of their own: SdoInfo and PdoAssign are the first two bytes
    // behind the CoE record's size, and MAC is the second one in the EoE record, behind IP.
    device.Mailbox.COE.Attributes.SdoInfo = true;
    device.Mailbox.COE.Attributes.PdoAssign = true;
    device.Mailbox.EOE.Attributes.MAC = true;
    device.vSM = {sm(0, 1)};
    device.m_iDriveAxies = 1;
    device.Slots.vslot.resize(0);
    const QByteArray expected = Le().u32(40000)
                                    .u32(52)
                                    .u32(2)
                                    .u32(0x03ec3052)
                                    .u32(0x00100000)
                                    .u32(7)
                                    .u16(0)
                                    .u16(1)
                                    .u16(0)
                                    .u16(0)
                                    .zeros(12)
                                    .zeros(4)
                                    .u16(1)
                                    .u16(0)
                                    .u32(40001)
                                    .u32(28)
                                    .u32(1)
                                    .u16(0x1000)
                                    .u16(0)
                                    .u16(128)
                                    .u16(128)
                                    .u32(0x26)
                                    .u32(1)
                                    .u32(40005)
                                    .u32(12)
                                    .u8(0)
                                    .u8(1)
                                    .u8(0)
                                    .u8(0)
                                    .u32(40006)
                                    .u32(16)
                                    .u8(1)
                                    .u8(1)
                                    .zeros(6)
                                    .bytes(endRecord);
    QCOMPARE(exportDevice(device, file).toHex(' '), expected.toHex(' '));
}

// A CoE record has a 16-byte head and 12 bytes per command, so 3 commands make 16 + 36 = 52.
// Device and module commands count together. The head has just one byte for the count: 300
// commands leave it at 255 while the size, 16 + 3600 = 3616, still covers all of them, so beyond
// 255 the number has to be worked out from the size.
void TestOxlExport::coeRecordSizes_data()
{
    QTest::addColumn<int>("deviceCommands");
    QTest::addColumn<int>("moduleCommands");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("countByte");
    QTest::newRow("none") << 0 << 0 << 16 << 0;
    QTest::newRow("2 single") << 2 << 0 << 40 << 2;
    QTest::newRow("3 single") << 1 << 2 << 52 << 3;
    QTest::newRow("255") << 250 << 5 << 16 + 12 * 255 << 255;
    QTest::newRow("300: count byte 255, all written") << 290 << 10 << 16 + 12 * 300 << 255;
}

void TestOxlExport::coeRecordSizes()
{
    QFETCH(int, deviceCommands);
    QFETCH(int, moduleCommands);
    QFETCH(int, size);
    QFETCH(int, countByte);
    str_EtherCatDevice device;
    for (int i = 0; i < deviceCommands; ++i)
        device.Mailbox.COE.InitCmd.vinitcmd.append(coeCommand(0x8000, std::uint8_t(i), 4, std::uint32_t(i)));
    // The module commands keep their default values, as the test looks at sizes and counts and not
    // at their content.
    device.mMailbox.COE.vinitcmd.resize(moduleCommands);
    const QByteArray coe = recordOf(exportDevice(device), OXL_ITEM_CoE);
    QCOMPARE(coe.size(), size);
    QCOMPARE(int(wordAt(coe, 4)), size);
    // The cast keeps a count of 255 from turning into -1 where char is signed.
    QCOMPARE(int(std::uint8_t(coe.at(15))), countByte);
}

// A complete-access command is written in two places: its 12 bytes stand among the commands, with
// the flag byte 1 and data 0, and its values go to a block behind them. One command with two
// values gives 16 + 12 + 8 = 36 bytes. The CompleteAccess attribute of the device is a separate
// byte in the head, offset 13, next to the count's at 15.
void TestOxlExport::coeCompleteAccessBlock()
{
    str_EtherCatDevice device;
    device.Mailbox.COE.Attributes.CompleteAccess = true;
    device.Mailbox.COE.InitCmd.vinitcmd = {completeAccess(0x1600, {0x70000108, 0x70110210})};
    QByteArray coe = recordOf(exportDevice(device), OXL_ITEM_CoE);
    QCOMPARE(coe.toHex(' '), Le().u32(40006)
                                 .u32(36)
                                 .u8(0)
                                 .u8(0)
                                 .u8(0)
                                 .u8(0)
                                 .u8(0)
                                 .u8(1)
                                 .u8(0)
                                 .u8(1)
                                 .u16(2)
                                 .u16(0x1600)
                                 .u8(0)
                                 .u8(1)
                                 .u16(8)
                                 .u32(0)
                                 .u32(0x70000108)
                                 .u32(0x70110210)
                                 .
                                 operator QByteArray()
                                 .toHex(' '));

    // Module commands follow the device commands, and the block follows the last command of both.
    struct_moduleInitCmd assign;
    assign.Transition = PS;
    assign.indexAttributes.index = 0x1c12;
    assign.SubIndex = 0x0101; // the record keeps the low 8 bits
    assign.DataBytes = 2;
    assign.Data = 0x1600;
    // One more command makes the record 12 bytes longer, 36 to 48, and moves the start of the
    // block from offset 28 to 40. The block's position thus depends on the number of all commands,
    // not on that of the complete-access ones.
    device.mMailbox.COE.vinitcmd = {assign};
    coe = recordOf(exportDevice(device), OXL_ITEM_CoE);
    QCOMPARE(coe.toHex(' '), Le().u32(40006)
                                 .u32(48)
                                 .u8(0)
                                 .u8(0)
                                 .u8(0)
                                 .u8(0)
                                 .u8(0)
                                 .u8(1)
                                 .u8(0)
                                 .u8(2)
                                 .u16(2)
                                 .u16(0x1600)
                                 .u8(0)
                                 .u8(1)
                                 .u16(8)
                                 .u32(0)
                                 .u16(2)
                                 .u16(0x1c12)
                                 .u8(1)
                                 .u8(0)
                                 .u16(2)
                                 .u32(0x1600)
                                 .u32(0x70000108)
                                 .u32(0x70110210)
                                 .
                                 operator QByteArray()
                                 .toHex(' '));
}

// The value block holds at most 4096 bytes. The first command takes 1000 * 4 = 4000 and leaves 96,
// so the second, with 100, finds no room, but the third, with exactly 96, does. A command that
// does not fit therefore does not keep later ones out, and the limit itself may be reached.
void TestOxlExport::coeBlockLimit()
{
    str_EtherCatDevice device;
    auto &commands = device.Mailbox.COE.InitCmd.vinitcmd;
    commands = {completeAccess(0x1600, QVector<std::uint32_t>(1000, 0xA)),
                completeAccess(0x1601, QVector<std::uint32_t>(25, 0xB)), // 100 bytes: 96 are left
                completeAccess(0x1602, QVector<std::uint32_t>(24, 0xC))};
    const QByteArray coe = recordOf(exportDevice(device), OXL_ITEM_CoE);
    QCOMPARE(coe.size(), 16 + 36 + 4096);
    // The complete-access flag is byte 5 of a command, and the commands start at 16, 28 and 40. A
    // reader of the block has to go by these flags: the values of the third command follow those
    // of the first directly.
    QCOMPARE(int(coe.at(16 + 5)), 1);
    QCOMPARE(int(coe.at(28 + 5)), 0); // did not fit: sent as a plain write, nothing in the block
    QCOMPARE(int(coe.at(40 + 5)), 1);
    QCOMPARE(wordAt(coe, 52 + 4 * 999), 0xAu);
    // No gap is left for the refused command: word 999 is the last 0xA and word 1000 already the
    // first 0xC.
    QCOMPARE(wordAt(coe, 52 + 4 * 1000), 0xCu);
}

// The text is the device name and then the module names, with a newline before each. Its size is
// rounded up to a multiple of four with zero bytes: 5 and 7 bytes both become 8. A text of at most
// 999 bytes is written whole; a longer one gets a field of 1000 bytes, of which the last stays
// zero.
void TestOxlExport::deviceMoreInfoText_data()
{
    QTest::addColumn<QByteArray>("deviceName");
    QTest::addColumn<QList<QByteArray>>("moduleNames");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");
    QTest::newRow("5 bytes") << QByteArray("ABCDE") << QList<QByteArray>{} << QByteArray("ABCDE\0\0\0", 8) << 32;
    QTest::newRow("7 bytes") << QByteArray("Coupler") << QList<QByteArray>{} << QByteArray("Coupler\0", 8) << 32;
    // 6 + 1 + 2 + 1 + 2 = 12 bytes are a multiple of four already, so the text ends without a zero
    // byte. Whoever reads it has to take the end from the record size.
    QTest::newRow("modules, no filler") << QByteArray("EK1100") << QList<QByteArray>{"M1", "M2"}
                                        << QByteArray("EK1100\nM1\nM2") << 36;
    // A text beyond 999 bytes keeps its length, cut at 1000: what does not fit stays as zero bytes.
    QTest::newRow("cut at 999") << QByteArray(990, 'd') << QList<QByteArray>{"abcdefgh", "x"}
                                << QByteArray(990, 'd') + "\nabcdefgh" + QByteArray(1, '\0') << 24 + 1000;
    // The empty module name still brings its newline, which makes the text 1000 bytes long. Being
    // the byte past 999, the newline is left out and the field ends in zero.
    QTest::newRow("whole text of 1000 bytes")
        << QByteArray(999, 'd') << QList<QByteArray>{""} << QByteArray(999, 'd') + QByteArray(1, '\0') << 24 + 1000;
    // Newline and name are separate pieces: after 995 bytes the newline still fits, but the 8-byte
    // name does not. From there on nothing more is written, though "x" with its newline would have
    // room, so the text never skips a module and goes on with a later one.
    QTest::newRow("pieces after the first that does not fit")
        << QByteArray(995, 'd') << QList<QByteArray>{"abcdefgh", "x"}
        << QByteArray(995, 'd') + "\n" + QByteArray(4, '\0') << 24 + 1000;
    // A name that does not fit is not shortened but dropped, and everything behind it with it: the
    // whole field is zero, with or without modules.
    QTest::newRow("name too long") << QByteArray(1000, 'd') << QList<QByteArray>{"M1"} << QByteArray(1000, '\0')
                                   << 24 + 1000;
    QTest::newRow("name too long alone") << QByteArray(1200, 'd') << QList<QByteArray>{} << QByteArray(1000, '\0')
                                         << 24 + 1000;
}

void TestOxlExport::deviceMoreInfoText()
{
    QFETCH(QByteArray, deviceName);
    QFETCH(QList<QByteArray>, moduleNames);
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    str_EtherCatDevice device;
    device.Name = deviceName;
    str_FilenameDevice file;
    file.vcommentmodule.resize(1); // a module group makes the record, even an empty one
    for (const auto &name : moduleNames)
        file.vcommentmodule[0].vmodule.append(catalogueModule(1, name));
    const QByteArray record = recordOf(exportDevice(device, file), OXL_ITEM_DeviceMoreInfo);
    QCOMPARE(record.size(), size);
    // The head is 24 bytes: type, size, the export's date and time as decimal numbers, and two
    // more words. The text starts right behind it, which is why the sizes in the rows are 24 plus
    // the length of the text field.
    QCOMPARE(record.left(24).toHex(' '), Le().u32(40016)
                                             .u32(std::uint32_t(size))
                                             .u32(20261218)
                                             .u32(90507)
                                             .u32(0x10028)
                                             .u32(0)
                                             .
                                             operator QByteArray()
                                             .toHex(' '));
    QCOMPARE(record.mid(24), text);
    QVERIFY(recordOf(exportDevice(device), OXL_ITEM_DeviceMoreInfo).isEmpty()); // no module group: no record
}

// The table has one row of 8 bytes for every instance a slot allows: two slots of 4 make 8 rows
// and 16 + 64 = 80 bytes. A module's position counts from the start of the whole table, not from
// its slot: position 5 in the second slot is row 5, whose slot begins at row 4. Rows without a
// module are zero.
void TestOxlExport::slotPreConfigPositions()
{
    str_EtherCatDevice device = coupler(OXL_DEVICE_TYPE_ManualIOBlock);
    device.Slots.vslot.resize(2);
    for (auto &slot : device.Slots.vslot)
        slot.Attributes.MaxInstances = 4;
    device.Slots.vslot[0].slotmodule = {{0, catalogueModule(0x11)}, {8, catalogueModule(0x99)}}; // 8: past the end
    device.Slots.vslot[1].slotmodule = {{5, catalogueModule(0x22)}};
    // The head holds the number of rows and then the number of modules placed. The module at
    // position 8 is not among them, so that number is 2 here although three modules were given.
    const QByteArray expected = Le().u32(40015)
                                    .u32(16 + 8 * 8)
                                    .u32(8)
                                    .u32(2)
                                    .u32(0x11)
                                    .u32(0)
                                    .zeros(4 * 8)
                                    .u32(0x22)
                                    .u32(0)
                                    .zeros(2 * 8)
                                    .
                                    operator QByteArray();
    QCOMPARE(recordOf(exportDevice(device), OXL_ITEM_SlotPreConfig).toHex(' '), expected.toHex(' '));

    // Slots without instances still make the record, as a head of 16 bytes with no rows and no
    // modules; it takes an empty slot list to leave the record out.
    for (auto &slot : device.Slots.vslot)
        slot.Attributes.MaxInstances = 0;
    QCOMPARE(recordOf(exportDevice(device), OXL_ITEM_SlotPreConfig).toHex(' '),
             Le().u32(40015).u32(16).u32(0).u32(0).operator QByteArray().toHex(' '));
    device.Slots.vslot.clear();
    QVERIFY(recordOf(exportDevice(device), OXL_ITEM_SlotPreConfig).isEmpty());
}

void TestOxlExport::slotRecordsWithAnAbsurdSlot()
{
    // Imported slots are not limited: the first claims 200 instances, so the slots table gives it no rows and the
    // second slot's four instances are rows 0 to 3, where its modules are placed.
    str_EtherCatDevice device = coupler(OXL_DEVICE_TYPE_ManualIOBlock);
    device.Slots.Attributes.DownloadModuleIdentList = true;
    device.Slots.Attributes.SlotIndexIncrement = 0x10010; // the head keeps 16 bits
    device.Slots.Attributes.SlotPdoIncrement = 0x20;
    device.Slots.vslot.resize(2);
    device.Slots.vslot[0].Attributes = {0, 200, 0x100, 0x10, 0, 0, 0};
    device.Slots.vslot[1].Attributes = {1, 4, 0x200, 0x20, 0, 0, 0};
    device.Slots.vslot[1].slotmodule = {
        {0, catalogueModule(0x11)}, {3, catalogueModule(0x22)}, {4, catalogueModule(0x33)}}; // row 4: past the table
    const QByteArray bytes = exportDevice(device);

    // The capacity is the lower half of the word at offset 28, hence the mask. It counts the 200
    // instances of the first slot as well, so for the same device General says 204 while the
    // SlotPreConfig table below has 4 rows.
    QCOMPARE(wordAt(recordOf(bytes, OXL_ITEM_General), 28) & 0xFFFF, 204u); // capacity: the sum of MaxInstances
    // The Slot record keeps the first slot's claim of 200 unchanged, as it gives each slot a fixed
    // 124 bytes behind a head of 20, however many instances it has. The index increment 0x10010
    // comes out as 0x10.
    QCOMPARE(recordOf(bytes, OXL_ITEM_Slot).toHex(' '), Le().u32(40007)
                                                            .u32(20 + 2 * 124)
                                                            .u16(2)
                                                            .u8(1)
                                                            .u8(0)
                                                            .u16(0x20)
                                                            .u16(0x10)
                                                            .u16(2)
                                                            .u16(0)
                                                            .u32(0)
                                                            .u32(200)
                                                            .u32(0x100)
                                                            .u32(0x10)
                                                            .zeros(4 + 96 + 8)
                                                            .u32(1)
                                                            .u32(4)
                                                            .u32(0x200)
                                                            .u32(0x20)
                                                            .zeros(4 + 96 + 8)
                                                            .
                                                            operator QByteArray()
                                                            .toHex(' '));
    QCOMPARE(recordOf(bytes, OXL_ITEM_SlotPreConfig).toHex(' '), Le().u32(40015)
                                                                     .u32(16 + 4 * 8)
                                                                     .u32(4)
                                                                     .u32(2)
                                                                     .u32(0x11)
                                                                     .zeros(4 + 2 * 8)
                                                                     .u32(0x22)
                                                                     .u32(0)
                                                                     .
                                                                     operator QByteArray()
                                                                     .toHex(' '));

    // 2^32 - 1 and 1 instances make 2^32, whose low 16 bits are 0: the sum must not wrap at 32 bits.
    device.Slots.vslot[0].Attributes.MaxInstances = 0xFFFFFFFF;
    device.Slots.vslot[1].Attributes.MaxInstances = 1;
    QCOMPARE(wordAt(recordOf(exportDevice(device), OXL_ITEM_General), 28) & 0xFFFF, 0u);
}

// An EoE record has a 12-byte head, with the IP flag first and the number of commands last, and
// commands of 12 bytes as in CoE. The two transitions show up as 3 for IP_PS and 2 for PS.
void TestOxlExport::eoeRecord()
{
    str_EtherCatDevice device;
    device.Mailbox.EOE.Attributes.IP = true;
    str_InitCmd init = coeCommand(0, 0, 1, 0);
    init.Transition = IP_PS;
    // The command keeps its flag byte 1, its 8 bytes of length and its data 5 in the record, yet
    // the values 1 and 2 appear nowhere: the record ends at 12 + 2 * 12 = 36.
    str_InitCmd block = completeAccess(0x8000, {1, 2}); // EoE carries no complete-access block
    block.SubIndex = 2;
    block.Data = 5;
    device.Mailbox.EOE.InitCmd.vinitcmd = {init, block};
    QCOMPARE(recordOf(exportDevice(device), OXL_ITEM_EoE).toHex(' '), Le().u32(40005)
                                                                          .u32(36)
                                                                          .u8(1)
                                                                          .u8(0)
                                                                          .u8(0)
                                                                          .u8(2)
                                                                          .u16(3)
                                                                          .u16(0)
                                                                          .u8(0)
                                                                          .u8(0)
                                                                          .u16(1)
                                                                          .u32(0)
                                                                          .u16(2)
                                                                          .u16(0x8000)
                                                                          .u8(2)
                                                                          .u8(1)
                                                                          .u16(8)
                                                                          .u32(5)
                                                                          .
                                                                          operator QByteArray()
                                                                          .toHex(' '));

    // 300 commands: the count byte holds 300 - 256 = 44, and m_iSize counts the 44 commands written.
    device.Mailbox.EOE.InitCmd.vinitcmd.fill(init, 300);
    // This differs from CoE, where the count byte stops at 255 and every command is written. Here
    // the byte wraps, and the number of written commands follows it, so that count and size agree:
    // 12 + 12 * 44 = 540 bytes.
    const QByteArray eoe = recordOf(exportDevice(device), OXL_ITEM_EoE);
    QCOMPARE(eoe.size(), 12 + 12 * 44);
    QCOMPARE(int(std::uint8_t(eoe.at(11))), 44);
}

// Each row gives the startup commands expected for one catalogue module. They come from two
// sources: those derived from the module's PDO, which depend on the device's PdoAssign, PdoConfig
// and CompleteAccess attributes, and the module's own. An empty expectation means that the record
// is missing, not that it has a count of 0.
void TestOxlExport::moduleCatalogueRecords_data()
{
    QTest::addColumn<bool>("assignAndConfig");
    QTest::addColumn<bool>("completeAccess");
    QTest::addColumn<bool>("ownCommand");
    QTest::addColumn<int>("smNumber"); // the outputs sync manager the module's receive PDO sits on
    QTest::addColumn<QByteArray>("startupRecord");

    // Appends one startup command of 16 bytes. The first byte is 1 for commands derived from the
    // PDO and 0 for the module's own; the byte count and the subindex take one byte each.
    const auto element = [](Le &le, int depend, int bytes, std::uint16_t index, int sub, std::uint32_t data) {
        le.u8(std::uint8_t(depend))
            .u8(0)
            .u8(0)
            .u8(std::uint8_t(bytes))
            .u16(index)
            .u16(0)
            .u16(0)
            .u8(std::uint8_t(sub))
            .u8(0)
            .u32(data);
    };
    Le full;
    full.u32(40104).u32(12 + 16 * 5).u32(5);
    // The order matters to the device: a PDO mapping is rewritten by setting its count at subindex
    // 0 to 0, writing the entries and then setting the count again, here to 2. An entry packs
    // index, subindex and bit length into one word: 0x7011, 2 and 16 bits give 0x70110210. The
    // assignment comes last, to 0x1C10 + 2 = 0x1C12 for sync manager 2.
    element(full, 1, 1, 0x1600, 0, 0);
    element(full, 1, 4, 0x1600, 1, 0x70000108);
    element(full, 1, 4, 0x1600, 2, 0x70110210);
    element(full, 1, 1, 0x1600, 0, 2);
    element(full, 1, 2, 0x1c12, 1, 0x1600);
    QTest::newRow("PdoAssign and PdoConfig") << true << false << false << 2 << QByteArray(full);
    QTest::newRow("neither") << false << false << false << 2 << QByteArray();
    Le own;
    own.u32(40104).u32(12 + 16).u32(1);
    // The module's own command has subindex 0x0102 and byte count 0x0104 in the test; the record
    // keeps the low 8 bits of both, 2 and 4. It is written though neither PDO attribute is set.
    element(own, 0, 4, 0x8000, 2, 7);
    QTest::newRow("own command only") << false << false << true << 2 << QByteArray(own);
    // Complete access leaves the mapping to the controller: only the assignment, to 0x1C10 for sync manager 0.
    Le assignOnly;
    assignOnly.u32(40104).u32(12 + 16).u32(1);
    element(assignOnly, 1, 2, 0x1c10, 1, 0x1600);
    QTest::newRow("complete access, SM 0") << true << true << false << 0 << QByteArray(assignOnly);
}

void TestOxlExport::moduleCatalogueRecords()
{
    QFETCH(bool, assignAndConfig);
    QFETCH(bool, completeAccess);
    QFETCH(bool, ownCommand);
    QFETCH(int, smNumber);
    QFETCH(QByteArray, startupRecord);
    str_module module = catalogueModule(0x00100001);
    module.TypeAttributes.ModulePdoGroup = -1;
    module.RxPdo.vpdo = {modulePdoOn(0x1600, smNumber, {moduleEntry(0x7000, 1, 8), moduleEntry(0x7011, 2, 16)})};
    if (ownCommand) {
        struct_moduleInitCmd cmd;
        cmd.Transition = PS; // the module record carries no transition
        cmd.indexAttributes.index = 0x8000;
        cmd.SubIndex = 0x0102;
        cmd.DataBytes = 0x0104;
        cmd.Data = 7;
        module.Mailbox.COE.vinitcmd = {cmd};
    }
    str_EtherCatDevice device = coupler(OXL_DEVICE_TYPE_PnpIOBlock);
    device.Mailbox.COE.Attributes.PdoAssign = assignAndConfig;
    device.Mailbox.COE.Attributes.PdoConfig = assignAndConfig;
    device.Mailbox.COE.Attributes.CompleteAccess = completeAccess;
    // Makes the chosen sync manager an outputs one, which matters for the row with number 0:
    // coupler() gives that place to a mailbox. The assignment object is then derived from the
    // number, 0x1C10 + 0.
    device.vSM[smNumber] = sm(std::uint8_t(smNumber), OXL_Outputs);
    const QByteArray bytes = exportDevice(device, fileWithCatalogue({module}));

    QCOMPARE(recordOf(bytes, OXL_ITEM_ModuleType).toHex(' '),
             Le().u32(40013).u32(20).u32(0x00100001).i32(-1).u8(0).u8(0).u16(0).operator QByteArray().toHex(' '));
    // Entries of a catalogue PDO take 12 bytes, with 16 bits each for subindex and bit length,
    // unlike the 20-byte entries of a device PDO. The head is 28 bytes in both, so two entries
    // make 52.
    QCOMPARE(recordOf(bytes, OXL_ITEM_ModuleRPDOEntryType).toHex(' '), Le().u32(40103)
                                                                           .u32(28 + 24)
                                                                           .u8(0)
                                                                           .u8(0)
                                                                           .u16(0)
                                                                           .i32(smNumber)
                                                                           .i32(0)
                                                                           .u16(0x1600)
                                                                           .u16(0)
                                                                           .u32(2)
                                                                           .u8(0)
                                                                           .u8(0)
                                                                           .u16(0x7000)
                                                                           .u16(1)
                                                                           .u16(8)
                                                                           .i32(0)
                                                                           .u8(0)
                                                                           .u8(0)
                                                                           .u16(0x7011)
                                                                           .u16(2)
                                                                           .u16(16)
                                                                           .i32(0)
                                                                           .
                                                                           operator QByteArray()
                                                                           .toHex(' '));
    QVERIFY(recordOf(bytes, OXL_ITEM_ModuleTPDOEntryType).isEmpty());
    QCOMPARE(recordOf(bytes, OXL_ITEM_ModuleCoEInitCmdType).toHex(' '), startupRecord.toHex(' '));
}

// The device type decides on three things. Types 2 and 4 get a second pair of RxPdo and TxPdo
// records, types 3 and 5 get the catalogue records behind DeviceMoreInfo, and type 5 also gets
// SlotPreConfig in front of it. The closing 0 in each list is the end record.
void TestOxlExport::recordOrderPerDeviceType_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QVector<std::uint32_t>>("types");
    const QVector<std::uint32_t> head = {OXL_ITEM_General, OXL_ITEM_FMMU,  OXL_ITEM_SM,
                                         OXL_ITEM_DC,      OXL_ITEM_RxPdo, OXL_ITEM_TxPdo};
    const QVector<std::uint32_t> mailboxes = {OXL_ITEM_EoE, OXL_ITEM_CoE, OXL_ITEM_Slot};
    const QVector<std::uint32_t> catalogue = {OXL_ITEM_ModuleType, OXL_ITEM_ModuleRPDOEntryType,
                                              OXL_ITEM_ModuleTPDOEntryType, OXL_ITEM_ModuleCoEInitCmdType};
    QTest::newRow("0 IO block") << 0 << head + mailboxes + QVector<std::uint32_t>{OXL_ITEM_DeviceMoreInfo, 0};
    QTest::newRow("2 multi-axis drive") << 2
                                        << head + QVector<std::uint32_t>{OXL_ITEM_RxPdo, OXL_ITEM_TxPdo} + mailboxes +
                                               QVector<std::uint32_t>{OXL_ITEM_DeviceMoreInfo, 0};
    QTest::newRow("3 coupler") << 3
                               << head + mailboxes + QVector<std::uint32_t>{OXL_ITEM_DeviceMoreInfo} + catalogue +
                                      QVector<std::uint32_t>{0};
    QTest::newRow("4 special device") << 4
                                      << head + QVector<std::uint32_t>{OXL_ITEM_RxPdo, OXL_ITEM_TxPdo} + mailboxes +
                                             QVector<std::uint32_t>{OXL_ITEM_DeviceMoreInfo, 0};
    QTest::newRow("5 manual coupler") << 5
                                      << head + mailboxes +
                                             QVector<std::uint32_t>{OXL_ITEM_SlotPreConfig, OXL_ITEM_DeviceMoreInfo} +
                                             catalogue + QVector<std::uint32_t>{0};
}

// The device carries something for every record there is, also for those its type does not export.
// A record missing from the list is thus left out because of the type and not for lack of data.
void TestOxlExport::recordOrderPerDeviceType()
{
    QFETCH(int, deviceType);
    QFETCH(QVector<std::uint32_t>, types);
    str_EtherCatDevice device = coupler(std::uint16_t(deviceType));
    // The catalogue module below has no startup commands of its own. With this attribute set, its
    // PDOs yield mapping commands, and without them there would be no ModuleCoEInitCmdType record
    // to find in the order.
    device.Mailbox.COE.Attributes.PdoConfig = true;
    device.vFmmu.resize(2);
    device.vopmode.resize(1);
    device.RxPdo.vpdo = {pdo(0x1600, 2, {entry(0x7000, 1, 1)})};
    device.TxPdo.vpdo = {pdo(0x1a00, 3, {entry(0x6000, 1, 1)})};
    device.mRxPdo.mpdo = {modulePdoOn(0x1610, 2, {moduleEntry(0x7010, 1, 1)})};
    device.mTxPdo.mpdo = {modulePdoOn(0x1a10, 3, {moduleEntry(0x6010, 1, 1)})};
    device.Slots.vslot.resize(1);
    str_module module = catalogueModule(7);
    module.RxPdo.vpdo = {modulePdoOn(0x1600, 2, {moduleEntry(0x7000, 1, 1)})};
    module.TxPdo.vpdo = {modulePdoOn(0x1a00, 3, {moduleEntry(0x6000, 1, 1)})};
    QCOMPARE(recordTypes(exportDevice(device, fileWithCatalogue({module}))), types);
}

// Devices come out in the order of the positions, not in that of the files: the second file's
// device is first here. Positions that name no device are passed over without failing the export,
// be it a file past the end, {2, 0}, a device past the end, {0, 3}, or a negative file, {-1, 0}.
void TestOxlExport::exportOrderFollowsPositions()
{
    str_FilenameDevice first;
    first.Vendor_Id = 2;
    first.device.resize(3);
    for (int i = 0; i < 3; ++i)
        first.device[i].TypeAttributes.Product_Code = std::uint32_t(i + 1);
    // Copied after the product codes are set, so both files hold products 1 to 3 and the vendor is
    // what tells their devices apart.
    str_FilenameDevice second = first;
    second.Vendor_Id = 0x9a;
    const QByteArray bytes = exportBytes({first, second}, {{1, 1}, {0, 0}, {0, 2}, {2, 0}, {0, 3}, {-1, 0}});
    QVector<QPair<std::uint32_t, std::uint32_t>> generals; // (vendor, product code) of each device written
    for (const auto &record : recordWalk(bytes)) {
        if (record.type == OXL_ITEM_General)
            generals.append({wordAt(bytes, record.offset + 8), wordAt(bytes, record.offset + 12)});
    }
    const QVector<QPair<std::uint32_t, std::uint32_t>> expected = {{0x9a, 2}, {2, 1}, {2, 3}};
    QCOMPARE(generals, expected);
}

// Covers which device PDOs are exported and how one is laid out: a head of 28 bytes and 20 for
// each entry, so three entries make 88. The gap with index 0 is written and counted like any other
// entry, since the bits behind it would otherwise move.
void TestOxlExport::pdoRecords()
{
    str_EtherCatDevice device;
    device.vSM = {sm(0, 1), sm(1, 2), sm(2, 3), sm(3, 4)};
    device.vSM[3].Attributes.m_Virtual = 1;
    device.RxPdo.vpdo = {pdo(0x1600, 2, {entry(0x7000, 1, 8, OXL_PDO_TYPE_DOUT), entry(0x7010, 2, 16), entry(0, 0, 8)}),
                         pdo(0x1601, 2, {}),                     // no entries: not written
                         pdo(0x1602, -1, {entry(0x7020, 1, 1)}), // on no sync manager: written
                         pdo(0x1603, 9, {entry(0x7030, 1, 1)})}; // past the sync managers: written
    device.TxPdo.vpdo = {pdo(0x1a00, 3, {entry(0x6000, 1, 1)})}; // virtual sync manager: not written
    device.RxPdo.vpdo[0].Attributes.Fixed = true;
    device.RxPdo.vpdo[0].Attributes.Mandatory = true;
    device.RxPdo.vpdo[0].Attributes.SU = 1;
    device.RxPdo.vpdo[0].Entry.vPdo_c[0].Attributes.Fixed = true;
    const QByteArray bytes = exportDevice(device);
    QCOMPARE(recordOf(bytes, OXL_ITEM_RxPdo).toHex(' '), Le().u32(40003)
                                                             .u32(88)
                                                             .u8(1)
                                                             .u8(1)
                                                             .u16(0)
                                                             .i32(2)
                                                             .i32(1)
                                                             .u16(0x1600)
                                                             .u16(0)
                                                             .u32(3)
                                                             .u16(1)
                                                             .u16(0x7000)
                                                             .u32(1)
                                                             .i32(8)
                                                             .i32(0)
                                                             .i32(-2)
                                                             .u16(0)
                                                             .u16(0x7010)
                                                             .u32(2)
                                                             .i32(16)
                                                             .i32(0)
                                                             .i32(0)
                                                             .u16(0)
                                                             .u16(0)
                                                             .u32(0)
                                                             .i32(8)
                                                             .i32(0)
                                                             .i32(0)
                                                             .
                                                             operator QByteArray()
                                                             .toHex(' '));
    // The sync manager is the signed word at offset 12. As the PDO without entries is skipped, the
    // second record found is 0x1602 with -1, and the third is 0x1603 with 9. Neither a missing nor
    // an unknown sync manager keeps a PDO out; a virtual one does.
    QCOMPARE(wordAt(recordOf(bytes, OXL_ITEM_RxPdo, 1), 12), 0xFFFFFFFFu);
    QCOMPARE(wordAt(recordOf(bytes, OXL_ITEM_RxPdo, 2), 12), 9u);
    QVERIFY(recordOf(bytes, OXL_ITEM_RxPdo, 3).isEmpty());
    QVERIFY(recordOf(bytes, OXL_ITEM_TxPdo).isEmpty());
}

// The same record rules, but with devices that went through the ESI loader, so that values the
// loader derives, such as sync manager lengths and the device type, are tested together with the
// writer.
void TestOxlExport::pdoRecordsOfLoadedDevices()
{
    QVector<str_FilenameDevice> files;
    QCOMPARE(esi_load_file(QStringLiteral(OXL_TEST_DATA_DIR "/oxl/loaded-pdos.xml"), files).status,
             EsiLoadResult::Loaded);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].device.size(), 2);
    // Receive PDO 0x1600 on sync manager 2 with its one entry 0x7000:01.
    const auto pdoRecord = [](int unit, int bits) {
        return Le()
            .u32(40003)
            .u32(28 + 20)
            .u8(0)
            .u8(0)
            .u16(0)
            .i32(2)
            .i32(unit)
            .u16(0x1600)
            .u16(0)
            .u32(1)
            .u16(0)
            .u16(0x7000)
            .u32(1)
            .i32(bits)
            .i32(0)
            .i32(0)
            .
            operator QByteArray()
            .toHex(' ');
    };

    // A device PDO keeps its sync unit, and its byte is the length of the outputs sync manager.
    const str_PDOList &rx = files[0].device[0].RxPdo.vpdo.first();
    QCOMPARE(rx.Attributes.SM, 2);
    QCOMPARE(rx.Attributes.SU, 1);
    QCOMPARE(files[0].device[0].vSM[2].Length, 1.0f);
    QByteArray bytes = exportBytes(files, {{0, 0}});
    QCOMPARE(recordOf(bytes, OXL_ITEM_RxPdo).toHex(' '), pdoRecord(1, 8));
    // Skips the 12-byte head and two elements of 16 bytes to reach sync manager 2. Its fourth
    // 16-bit field, the default size, is 1: the 8 bits of the PDO make the length of one byte, and
    // that is what is written.
    QCOMPARE(recordOf(bytes, OXL_ITEM_SM).mid(12 + 2 * 16, 16).toHex(' '),
             Le().u16(0x1100).u16(0).u16(0).u16(1).u32(0x64).u32(1).operator QByteArray().toHex(' '));

    // Profile 5002 makes a special device; the module in its slot gives it a module PDO, which is exported.
    QCOMPARE(files[0].device[1].m_iDeviceType, std::uint16_t(OXL_DEVICE_TYPE_Special));
    bytes = exportBytes(files, {{0, 1}});
    QCOMPARE(recordTypes(bytes), (QVector<std::uint32_t>{OXL_ITEM_General, OXL_ITEM_SM, OXL_ITEM_RxPdo, OXL_ITEM_EoE,
                                                         OXL_ITEM_CoE, OXL_ITEM_Slot, OXL_ITEM_DeviceMoreInfo, 0}));
    QCOMPARE(recordOf(bytes, OXL_ITEM_RxPdo).toHex(' '), pdoRecord(0, 16));
}

// The default size written depends on the type of the sync manager: mailboxes keep the one from
// the ESI file, process data ones get their computed length cut to whole bytes, 2.7 giving 2.
// Virtual sync managers take no element and do not count, and if no other is left the record is
// missing.
void TestOxlExport::smRecord()
{
    str_EtherCatDevice device;
    device.vSM = {sm(0, 1, 100), sm(1, 2, 100), sm(2, 3, 100, 6.0f), sm(3, 4, 100, 2.7f)};
    device.vSM[1].Attributes.m_Virtual = 1;
    const QByteArray record = recordOf(exportDevice(device), OXL_ITEM_SM);
    QCOMPARE(record.size(), 12 + 3 * 16);
    QCOMPARE(wordAt(record, 8), 3u);
    // The element number counts written sync managers: with number 1 left out, element 1 is sync
    // manager 2 and element 2 is sync manager 3. The default size is the upper half of the
    // element's second word.
    const auto defaultSize = [&](int element) { return wordAt(record, 12 + 16 * element + 4) >> 16; };
    QCOMPARE(defaultSize(0), 100u); // a mailbox keeps its ESI default size
    QCOMPARE(defaultSize(1), 6u);   // process data: the whole bytes of the derived length
    QCOMPARE(defaultSize(2), 2u);
    QCOMPARE(wordAt(record, 12 + 16), 0x1100u); // the virtual sync manager 1 is left out

    for (auto &s : device.vSM)
        s.Attributes.m_Virtual = 1;
    QVERIFY(recordOf(exportDevice(device), OXL_ITEM_SM).isEmpty());
}

// The rows offer slightly more elements than fit. For RxPdo (16777216 - 28) / 20 gives 838859
// whole entries, and the record ends at 16777208 bytes; for SM (16777216 - 12) / 16 gives 1048575,
// ending at 16777212. A cut never splits an element.
void TestOxlExport::recordsStayWithinTheReadersLimit_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("headSize");
    QTest::addColumn<int>("elementSize");
    QTest::addColumn<int>("countOffset");
    QTest::addColumn<int>("fitting"); // (16 MiB - head) / element, rounded down
    QTest::newRow("RxPdo, 20-byte entries") << uint(OXL_ITEM_RxPdo) << 840000 << 28 << 20 << 24 << 838859;
    QTest::newRow("SM, 16-byte sync managers") << uint(OXL_ITEM_SM) << 1050000 << 12 << 16 << 8 << 1048575;
}

void TestOxlExport::recordsStayWithinTheReadersLimit()
{
    // A hostile ESI file can give one record more elements than 16 MiB hold; those past the limit are left out.
    QFETCH(uint, type);
    QFETCH(int, available);
    QFETCH(int, headSize);
    QFETCH(int, elementSize);
    QFETCH(int, countOffset);
    QFETCH(int, fitting);
    str_EtherCatDevice device;
    device.vSM = {sm(0, 1), sm(1, 2), sm(2, 3), sm(3, 4)};
    if (type == OXL_ITEM_RxPdo)
        device.RxPdo.vpdo = {pdo(0x1600, 2, QVector<struct_EntryPDOContent>(available, entry(0x7000, 1, 8)))};
    else
        device.vSM = QVector<str_SM>(available, sm(2, 3));
    const QByteArray bytes = exportDevice(device);

    const auto records = recordWalk(bytes);
    QVERIFY(!records.isEmpty());
    for (const auto &record : records)
        QVERIFY(std::uint32_t(record.size) <= OXL_RECORD_SIZE_MAX);
    const auto record =
        std::find_if(records.begin(), records.end(), [&](const RecordSpan &r) { return r.type == type; });
    QVERIFY(record != records.end());
    QCOMPARE(record->size, headSize + fitting * elementSize);
    // The count in the head has to be the number of elements written, not the number the device
    // has; otherwise a reader would run past the end of the record.
    QCOMPARE(wordAt(bytes, record->offset + countOffset), std::uint32_t(fitting));

    // Reads the cut export back, since the limit is there for the importer: it has to accept the
    // largest record the writer makes and return exactly the elements that were written.
    QVector<str_FilenameDevice> files;
    int error = -5;
    FILE *stream = streamOf(bytes);
    QVERIFY(device_writeoxltodevices(stream, QString(), files, &error));
    std::fclose(stream);
    QCOMPARE(files.size(), 1);
    const str_EtherCatDevice &imported = files[0].device[0];
    const int read = type == OXL_ITEM_RxPdo ? imported.RxPdo.vpdo[0].Entry.vPdo_c.size() : imported.vSM.size();
    QCOMPARE(read, fitting);
}

// The error code tells how far the export got, not whether it worked: 0 and 1 also occur after
// successful exports, so callers have to go by the return value. A General record is 52 bytes, so
// with a capacity of 60 the first one fits and the stream fails in the records behind it, which is
// noticed when the second device starts.
void TestOxlExport::writeFailureIsReported_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("buffered");
    QTest::addColumn<int>("errorCode");
    QTest::newRow("nothing fits, unbuffered: General fails") << 0 << false << 0;
    QTest::newRow("fails after the first General: the second is refused") << 60 << false << 0;
    // With a buffer the individual writes succeed, as the bytes have not reached the sink yet. The
    // failure shows when the buffer is flushed, so the writer has to check that step too before it
    // reports success.
    QTest::newRow("fails inside the buffer: seen at the flush") << 100 << true << 1;
}

void TestOxlExport::writeFailureIsReported()
{
    QFETCH(int, capacity);
    QFETCH(bool, buffered);
    QFETCH(int, errorCode);
    str_FilenameDevice file;
    file.device = {coupler(0), coupler(0)};
    FailingSink sink(std::size_t(capacity), buffered);
    int error = -5;
    QVERIFY(!OXL_write_devices(sink, {file}, {{0, 0}, {0, 1}}, exportTime, &error));
    QCOMPARE(error, errorCode);

    // On Linux every write to this device fails for lack of space, which tests a real file besides
    // the sink. Where it cannot be opened, this part is skipped.
    FILE *full = std::fopen("/dev/full", "wb");
    if (full) {
        QVERIFY(!OXL_write_devices(full, {file}, {{0, 0}}, exportTime, &error));
        std::fclose(full);
    }
    // Without a stream the export is refused with -1, a code of its own that none of the write
    // failures above gives.
    QVERIFY(!OXL_write_devices(nullptr, {file}, {{0, 0}}, exportTime, &error));
    QCOMPARE(error, -1);
}

// Two exports of the same data have to be the same byte for byte except for the date and time in
// DeviceMoreInfo. This also catches padding or reserved bytes that are not set to a fixed value,
// since those could change from one run to the next.
void TestOxlExport::exportsDifferOnlyInTime()
{
    str_EtherCatDevice device = coupler(OXL_DEVICE_TYPE_PnpIOBlock);
    str_FilenameDevice file = fileWithCatalogue({catalogueModule(1), catalogueModule(2)});
    file.device = {device, device};
    const QByteArray first = exportBytes({file}, {{0, 0}, {0, 1}}, exportTime);
    // Both words have to change, or the comparison at the end would miss one: 40 days turn
    // 20261218 into 20270127, and 3 seconds turn 90507 into 90510.
    const QByteArray second = exportBytes({file}, {{0, 0}, {0, 1}}, exportTime.addDays(40).addSecs(3));
    QCOMPARE(first.size(), second.size());
    QVector<int> differing;
    for (int i = 0; i < first.size(); i += 4) {
        if (first.mid(i, 4) != second.mid(i, 4))
            differing.append(i);
    }
    QVector<int> dateAndTime;
    for (const auto &record : recordWalk(first)) {
        // Date and time are the two words behind type and size, at offsets 8 and 12. Two devices
        // with one such record each give four places, and both lists are built in rising order, so
        // they can be compared directly.
        if (record.type == OXL_ITEM_DeviceMoreInfo)
            dateAndTime << record.offset + 8 << record.offset + 12;
    }
    QCOMPARE(dateAndTime.size(), 4);
    QCOMPARE(differing, dateAndTime);
}

// Compares with a stored file instead of bytes written out here. A changed layout shows up as a
// difference from that file even if writer and importer were changed together and still agree with
// each other.
void TestOxlExport::appendedExportsMatchFixture()
{
    str_FilenameDevice file;
    file.Vendor_Id = 2;
    str_EtherCatDevice first;
    first.TypeAttributes.Product_Code = 0x44c2c52;
    first.TypeAttributes.Revision_No = 0x110000;
    first.Mailbox.COE.Attributes.SdoInfo = true;
    first.Mailbox.COE.Attributes.PdoAssign = true;
    first.Mailbox.COE.Attributes.PdoConfig = true;
    first.vSM = {sm(0, 1)};
    str_EtherCatDevice second;
    second.TypeAttributes.Product_Code = 0x3f03052;
    second.m_iDeviceType = OXL_DEVICE_TYPE_SingleDriver;
    second.Mailbox.COE.Attributes.PdoAssign = true;
    second.Mailbox.COE.InitCmd.vinitcmd = {coeCommand(0x1c12, 0, 1, 0)};
    file.device = {first, second};
    // The second export is appended behind the first, as the export does when told not to replace the file.
    const QByteArray bytes = writtenBytes([&](FILE *stream) {
        int error = 0;
        // Both calls use the same stream, and each one writes a complete export with its own end
        // record. An end record can thus stand in the middle of a file, with another export behind
        // it.
        QVERIFY(OXL_write_devices(stream, {file}, {{0, 0}}, exportTime, &error));
        QVERIFY(OXL_write_devices(stream, {file}, {{0, 1}}, exportTime, &error));
    });
    QFile fixture(QStringLiteral(OXL_TEST_DATA_DIR "/oxl/two-exports.oxl"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(bytes.toHex(' '), fixture.readAll().toHex(' '));
}

void TestOxlExport::chinesePathThroughExportDumpImport()
{
    // Names are handed to the file functions in the local 8-bit encoding; run under UTF-8 as a Chinese desktop does.
    QTextCodec *before = QTextCodec::codecForLocale();
    // The codec applies to the whole process, so the one found before is put back once the file
    // functions are done.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出设备配置.oxl"));
    str_FilenameDevice file;
    file.device = {coupler(0)};
    file.device[0].TypeAttributes.Product_Code = 0x1a2b;

    FILE *out = OXL_open_file(path, "wb");
    QVERIFY(out);
    int error = 0;
    QVERIFY(OXL_write_devices(out, {file}, {{0, 0}}, exportTime, &error));
    // Closing the stream writes out what is still buffered; the file is opened again for reading
    // below and has to be complete by then.
    std::fclose(out);
    QVERIFY(QFile::exists(path));

    FILE *in = OXL_open_file(path, "rb");
    FILE *dump = OXL_open_file(OXL_dump_path(path), "w+");
    QVERIFY(in && dump);
    // The dump is the first argument and the export the second. The same input stream then goes on
    // to the importer without being rewound here, so the position the dump leaves it at must not
    // matter to the import.
    QVERIFY(OXL_write_log_devices(dump, in, &error));
    std::fclose(dump);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("导出设备配置.oxl.txt"))));

    QVector<str_FilenameDevice> files;
    QVERIFY(device_writeoxltodevices(in, path, files, &error));
    std::fclose(in);
    QTextCodec::setCodecForLocale(before);
    QCOMPARE(files.size(), 1);
    QCOMPARE(QString::fromUtf8(files[0].xmlfilepath), path);
    // The device was called EK1100, but without a module group there is no DeviceMoreInfo record
    // and its name is not in the file. The importer makes a name from the product code instead.
    QCOMPARE(files[0].device[0].Name, QByteArray("0x1a2b"));
}

QTEST_GUILESS_MAIN(TestOxlExport)
#include "tst_oxlexport.moc"
