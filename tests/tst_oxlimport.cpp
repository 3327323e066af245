// The OXL import: one file entry per END record, records applied as far as they carry the model, counts bounded by
// the record and the file, long records read whole.
#include "model/globals.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlimport.h"
#include "tests/testsupport_workmeter.h"
#include "tst_oxlsupport.h"

#include <QtTest>

// Feeds OXL byte streams to the import and checks the device list that comes out. Input is
// exported from a model by exportBytes(), assembled by hand from Le, general() and endRecord, or
// read from a fixture file. The import() helper runs it and hands back the entries, the result and
// the error code. A General record opens a device, the records behind it add to that device, and
// END closes the entry, so the order of the hand-made records matters. The global g_xmlfiledevices
// is shared state, which twoDevicesGiveOneEntry() clears before and after using it.
class TestOxlImport : public QObject
{
    Q_OBJECT
private slots:
    void twoDevicesGiveOneEntry();
    void fixtureWithTwoExports();
    void entryPerEndRecord_data();
    void entryPerEndRecord();
    void malformedHeadStopsTheFile_data();
    void malformedHeadStopsTheFile();
    void syncManagersByPosition();
    void pdoRecordsComeBack();
    void coeCommandCount_data();
    void coeCommandCount();
    void countsBoundedByTheRecord_data();
    void countsBoundedByTheRecord();
    void longRecordsReadWhole();
    void noRecordLimit();
    void catalogueImportedOnce();
    void longCatalogueInLinearTime();
    void recordsBeforeGeneralAreDropped();
    void missingStream();
};

namespace {

const QDateTime exportTime(QDate(2026, 12, 18), QTime(9, 5, 7));
const QByteArray endRecord = QByteArray::fromHex("00000000 0c000000 00000000");
// The tests do not open this path. It only has to come back in xmlfilepath, and the non-ASCII
// directory shows that it does so as UTF-8.
const QString oxlPath = QStringLiteral("/data/配置/out.oxl");

// Returns what the exporter writes for one file with its devices. On failure QVERIFY returns from
// the function around it, here the lambda, so the test goes on with whatever was written, though
// the failure is already recorded.
QByteArray exportBytes(const str_FilenameDevice &file)
{
    return writtenBytes([&](FILE *stream) {
        int error = 0;
        QVERIFY(OXL_write_devices(stream, {file}, OXL_every_device({file}), exportTime, &error));
    });
}

// Imports `bytes` into a fresh list; returns the step's result and error code.
QVector<str_FilenameDevice> import(const QByteArray &bytes, bool *result = nullptr, int *error = nullptr)
{
    QVector<str_FilenameDevice> files;
    FILE *in = streamOf(bytes);
    std::fseek(in, 0, SEEK_END); // the step rewinds by itself
    // No test expects -5, so finding it afterwards means the code was never set. The expected
    // codes are 0, -1 for a missing stream and -2 for a malformed head.
    int code = -5;
    const bool ok = device_writeoxltodevices(in, oxlPath, files, &code);
    // The import leaves the stream open; closing it is the caller's part.
    std::fclose(in);
    if (result)
        *result = ok;
    if (error)
        *error = code;
    return files;
}

// A minimal General record: vendor id 2, the given product code and otherwise zeros. The four
// words take 16 bytes and the zeros fill up to the stated length of 52.
QByteArray general(std::uint32_t product)
{
    return Le().u32(40000).u32(52).u32(2).u32(product).zeros(52 - 16);
}

// Builds a device for the exporter, with type going into m_iDeviceType. The vendor id is not set
// here: it comes from the file, as twoDevicesGiveOneEntry() checks.
str_EtherCatDevice device(std::uint32_t product, std::uint16_t type = 0)
{
    str_EtherCatDevice d;
    d.TypeAttributes.Product_Code = product;
    d.TypeAttributes.Revision_No = 0x00110000;
    d.TypeAttributes.Serial_No = 3;
    d.m_iDeviceType = enum_OXL_DEVICE_TYPE(type);
    d.m_iDriveAxies = 2;
    d.Mailbox.COE.Attributes.SdoInfo = true;
    return d;
}

} // namespace

void TestOxlImport::twoDevicesGiveOneEntry()
{
    str_FilenameDevice file;
    file.Vendor_Id = 0x9a;
    // Product code 0 and type 2 in the second device cover both text forms: zero becomes 0x00,
    // while other values are hex without padding, so 2 becomes 0x2.
    file.device = {device(0x1a2b3c), device(0, 2)};
    bool result = false;
    int error = -5;
    const auto files = import(exportBytes(file), &result, &error);
    QVERIFY(result);
    QCOMPARE(error, 0);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].xmlfilepath, oxlPath.toUtf8());
    QCOMPARE(files[0].Vendor_Id, 0x9au);
    QCOMPARE(files[0].device.size(), 2);
    const str_EtherCatDevice &first = files[0].device[0];
    QCOMPARE(first.Name, QByteArray("0x1a2b3c"));
    QCOMPARE(first.TypeAttributes.type, QByteArray("0x00"));
    QCOMPARE(first.TypeAttributes.m_iVendor_Id, 0x9au);
    QCOMPARE(first.TypeAttributes.Revision_No, 0x00110000u);
    QCOMPARE(first.TypeAttributes.Serial_No, 3u);
    QCOMPARE(first.m_iDriveAxies, quint16(2));
    QVERIFY(first.Mailbox.COE.Attributes.SdoInfo);
    QCOMPARE(files[0].device[1].Name, QByteArray("0x00"));
    QCOMPARE(files[0].device[1].TypeAttributes.type, QByteArray("0x2"));

    // The same file imported again is a second entry; the global form appends to the loaded files.
    FILE *in = streamOf(exportBytes(file));
    // One stream serves both calls below. The second finds the records again only because the
    // import rewinds.
    int code = -5;
    g_xmlfiledevices.clear();
    QVERIFY(device_writeoxltodevices(in, oxlPath, &code));
    QVERIFY(device_writeoxltodevices(in, oxlPath, &code));
    std::fclose(in);
    QCOMPARE(g_xmlfiledevices.size(), 2);
    QCOMPARE(g_xmlfiledevices[1], files[0]);
    g_xmlfiledevices.clear();
}

void TestOxlImport::fixtureWithTwoExports()
{
    QFile oxl(QStringLiteral(OXL_TEST_DATA_DIR "/oxl/two-exports.oxl"));
    QVERIFY(oxl.open(QIODevice::ReadOnly));
    const auto files = import(oxl.readAll());
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].device.size(), 1);
    QCOMPARE(files[1].device.size(), 1);
    QCOMPARE(files[0].Vendor_Id, 2u);
    const str_EtherCatDevice &first = files[0].device[0];
    QCOMPARE(first.Name, QByteArray("0x44c2c52"));
    QCOMPARE(first.vSM.size(), 1);
    QCOMPARE(first.vSM[0].Attributes.ControlByte, 0x26u);
    QVERIFY(first.Mailbox.COE.Attributes.PdoAssign && first.Mailbox.COE.Attributes.PdoConfig);
    const str_EtherCatDevice &second = files[1].device[0];
    QCOMPARE(second.m_iDeviceType, quint16(1));
    QCOMPARE(second.Mailbox.COE.InitCmd.vinitcmd.size(), 1);
    QCOMPARE(second.Mailbox.COE.InitCmd.vinitcmd[0].Index, std::uint16_t(0x1c12));
    QCOMPARE(second.Mailbox.COE.InitCmd.vinitcmd[0].Transition, PS);
    QCOMPARE(second.Mailbox.COE.InitCmd.vinitcmd[0].strData, QByteArray("0x00"));
}

void TestOxlImport::entryPerEndRecord_data()
{
    QTest::addColumn<QByteArray>("oxl");
    QTest::addColumn<QVector<int>>("devicesPerEntry");
    QTest::newRow("END alone") << endRecord << QVector<int>{};
    QTest::newRow("empty file") << QByteArray() << QVector<int>{};
    // The expected list has one number for each END that closes devices: two General records
    // before the first END and one before the second give 2 and 1.
    QTest::newRow("two exports appended")
        << general(1) + general(2) + endRecord + general(3) + endRecord << QVector<int>{2, 1};
    QTest::newRow("interrupted export without END") << general(1) + endRecord + general(2) << QVector<int>{1};
    // 30 of the record's 52 bytes are there, so its head is whole and its body cut. No END
    // follows, and even the complete first device gives no entry.
    QTest::newRow("file ends inside a record") << general(1) + general(2).left(30) << QVector<int>{};
    QTest::newRow("file ends inside a head") << general(1) + endRecord + endRecord.left(6) << QVector<int>{1};
    QTest::newRow("END records without devices") << endRecord + general(1) + endRecord + endRecord << QVector<int>{1};
}

void TestOxlImport::entryPerEndRecord()
{
    QFETCH(QByteArray, oxl);
    QFETCH(QVector<int>, devicesPerEntry);
    bool result = false;
    int error = -5;
    QVector<int> devices;
    for (const auto &file : import(oxl, &result, &error))
        devices.append(file.device.size());
    QCOMPARE(devices, devicesPerEntry);
    // This holds for the cut files too: running out of bytes ends the import normally, unlike a
    // malformed head.
    QVERIFY(result);
    QCOMPARE(error, 0);
}

void TestOxlImport::malformedHeadStopsTheFile_data()
{
    QTest::addColumn<QByteArray>("badHead");
    QTest::newRow("length 4") << Le().u32(40001).u32(4).operator QByteArray();
    QTest::newRow("negative type") << Le().i32(-1).u32(12).u32(0).operator QByteArray();
    // One byte above the limit, and also far more than the file holds. Expecting -2 here, not a
    // normal end of file, means the length is judged before the missing bytes are.
    QTest::newRow("length past 16 MiB") << Le().u32(40006).u32(16 * 1024 * 1024 + 1).operator QByteArray();
}

void TestOxlImport::malformedHeadStopsTheFile()
{
    QFETCH(QByteArray, badHead);
    bool result = true;
    int error = 0;
    // The END behind the bad head would complete general(2) if reading went on, and two entries
    // would show.
    const auto files = import(general(1) + endRecord + general(2) + badHead + endRecord, &result, &error);
    QVERIFY(!result);
    QCOMPARE(error, -2);
    QCOMPARE(files.size(), 1); // the export completed before stays, the one under construction is dropped
    QCOMPARE(files[0].device[0].Name, QByteArray("0x1"));
}

void TestOxlImport::syncManagersByPosition()
{
    QByteArray sm = Le().u32(40001).u32(12 + 5 * 16).u32(5);
    // Only the start address and the fourth field change from element to element. The constant 128
    // in front of the latter would show up if DefaultSize were read from the wrong offset.
    for (int i = 0; i < 5; ++i)
        sm += Le().u16(0x1000 + 0x100 * std::uint32_t(i)).u16(1).u16(128).u16(std::uint32_t(10 + i)).u32(0x26).u32(1);
    const auto files = import(general(1) + sm + endRecord);
    const auto &vSM = files.at(0).device.at(0).vSM;
    QCOMPARE(vSM.size(), 5);
    // The last two words are the same in all five elements, so Smtype must come from the position:
    // 1 to 4 for the first four, 0 for the fifth.
    const std::uint8_t types[] = {1, 2, 3, 4, 0};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(vSM[i].SM, std::uint8_t(i));
        QCOMPARE(vSM[i].Smtype, types[i]);
        QCOMPARE(vSM[i].Name, QByteArray::number(i));
        QCOMPARE(vSM[i].Attributes.StartAddress, std::uint16_t(0x1000 + 0x100 * i));
        QCOMPARE(vSM[i].Attributes.DefaultSize, std::uint16_t(10 + i));
        QCOMPARE(vSM[i].Length, float(10 + i));
    }
}

void TestOxlImport::pdoRecordsComeBack()
{
    str_EtherCatDevice d = device(1);
    struct_PDOList pdo;
    pdo.Attributes.Fixed = true;
    pdo.Attributes.SM = 3;
    pdo.Attributes.SU = 1;
    pdo.IndexAttributes.Index = 0x1a00;
    // The lengths add up to 25 bits. Size puts whole bytes before the point and the bits left over
    // behind it: 25 = 3 * 8 + 1 gives 3.1, not 3.125.
    for (const int bits : {1, 7, 16, 1}) {
        struct_EntryPDOContent e;
        e.Index = 0x6000;
        e.SubIndex = std::uint32_t(bits);
        e.Bitlen = bits;
        e.Linkto = OXL_PDO_TYPE_DIN;
        pdo.Entry.vPdo_c.append(e);
    }
    d.TxPdo.vpdo = {pdo};
    str_FilenameDevice file;
    file.device = {d};
    const auto files = import(exportBytes(file));
    const auto &back = files.at(0).device.at(0).TxPdo.vpdo;
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].Name, QByteArray("TPDO"));
    QCOMPARE(back[0].Attributes.SM, 3);
    QCOMPARE(back[0].Attributes.SU, 1);
    QVERIFY(back[0].Attributes.Fixed);
    QCOMPARE(back[0].IndexAttributes.Index, std::uint16_t(0x1a00));
    QCOMPARE(back[0].Size, 3.1f); // 25 bits
    QCOMPARE(back[0].Entry.vPdo_c.size(), 4);
    QCOMPARE(back[0].Entry.vPdo_c[2].Bitlen, 16);
    QCOMPARE(back[0].Entry.vPdo_c[2].Linkto, int(OXL_PDO_TYPE_DIN));
    QCOMPARE(back[0].Entry.vPdo_c[2].Name, QByteArray("TEMP"));
    QCOMPARE(back[0].Entry.vPdo_c[2].DataType, QByteArray("TEMP"));
}

void TestOxlImport::coeCommandCount_data()
{
    QTest::addColumn<int>("commands");
    QTest::addColumn<int>("caAt");     // position of a complete-access command, -1 for none
    QTest::addColumn<int>("caValues"); // its number of values
    QTest::newRow("3 single") << 3 << -1 << 0;
    // The count is a single byte and cannot say 300. At 255 the length decides instead: the record
    // has 16 + 300 * 12 = 3616 bytes, and (3616 - 16) / 12 is 300.
    QTest::newRow("300: count byte 255, length gives the count") << 300 << -1 << 0;
    QTest::newRow("300 with a block after them") << 300 << 100 << 2;
    // Index 299 is the last command. Its three 4-byte values are 12 bytes, just the length of one
    // command, yet no 301st command may appear.
    QTest::newRow("block as the last command's data") << 300 << 299 << 3;
    // The block makes (m_iSize - 16) / 12 far larger than 254; the count byte gives the true number.
    QTest::newRow("10 with a long block") << 10 << 4 << 1000;
}

void TestOxlImport::coeCommandCount()
{
    QFETCH(int, commands);
    QFETCH(int, caAt);
    QFETCH(int, caValues);
    str_EtherCatDevice d = device(1);
    d.Mailbox.COE.Attributes.CompleteAccess = true;
    auto &list = d.Mailbox.COE.InitCmd.vinitcmd;
    for (int i = 0; i < commands; ++i) {
        struct_InitCmd cmd;
        cmd.Transition = PS;
        cmd.Index = std::uint16_t(0x8000 + i);
        cmd.DataBytes = 4;
        cmd.Data = std::uint32_t(i);
        if (i == caAt) {
            cmd.bIfCA = 1;
            // A complete-access command states the bytes of all its values together. The field has
            // 16 bits, so a row can ask for at most 16383 values.
            cmd.DataBytes = std::uint16_t(4 * caValues);
            for (int v = 0; v < caValues; ++v)
                cmd.m_CADataList.append(std::uint32_t(0xCA000000 + v));
        }
        list.append(cmd);
    }
    str_FilenameDevice file;
    file.device = {d};
    const auto files = import(exportBytes(file));
    const auto &back = files.at(0).device.at(0).Mailbox.COE.InitCmd.vinitcmd;
    QVERIFY(files[0].device[0].Mailbox.COE.Attributes.CompleteAccess);
    QCOMPARE(back.size(), commands);
    QCOMPARE(back.last().Index, std::uint16_t(0x8000 + commands - 1));
    QCOMPARE(back.last().Comment, QByteArray("TEMP"));
    // strData is Data in hex without padding: of 300 commands the last has Data 299, which gives
    // 0x12b, also where that command carries a block.
    QCOMPARE(back.last().strData, commands == 1 ? QByteArray("0x00") : "0x" + QByteArray::number(commands - 1, 16));
    if (caAt >= 0) {
        QCOMPARE(back[caAt].bIfCA, std::uint8_t(1));
        QCOMPARE(back[caAt].m_CADataList, list[caAt].m_CADataList); // the block comes back to its command
    }
}

void TestOxlImport::countsBoundedByTheRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("syncManagers");
    QTest::addColumn<int>("commands");
    QTest::addColumn<int>("entries");
    // 28 bytes hold the 12-byte head and one 16-byte element, so 1 of the claimed 1000 is read.
    QTest::newRow("SM claims 1000, holds 1")
        << Le().u32(40001).u32(28).u32(1000).zeros(16).operator QByteArray() << 1 << 0 << 0;
    // The CoE head needs 16 bytes and its count is the last of them, beyond the 12 bytes present.
    QTest::newRow("CoE shorter than its head")
        << Le().u32(40006).u32(12).u32(0xFFFFFFFF).operator QByteArray() << 0 << 0 << 0;
    QTest::newRow("CoE count 200, holds 2")
        << Le().u32(40006).u32(40).zeros(7).u8(200).zeros(24).operator QByteArray() << 0 << 2 << 0;
    // When the length gives the count, only whole commands are counted: (35 - 16) / 12 = 1, with 7
    // bytes left over.
    QTest::newRow("CoE count 255, 5 bytes short of a command")
        << Le().u32(40006).u32(16 + 12 + 7).zeros(7).u8(255).zeros(19).operator QByteArray() << 0 << 1 << 0;
    // A 28-byte head and one 20-byte entry make 48. The claimed count times 20 does not fit in 32
    // bits, so a bound must divide the remaining length or multiply in a wider type.
    QTest::newRow("PDO claims 2^32 - 1 entries, holds 1")
        << Le().u32(40003).u32(48).zeros(16).u32(0xFFFFFFFF).zeros(20).operator QByteArray() << 0 << 0 << 1;
    QTest::newRow("m_iSize shorter than the bytes read") // the entry behind m_iSize is not read
        << Le().u32(40003).u32(28).zeros(16).u32(1).zeros(20).operator QByteArray() << 0 << 0 << 0;
}

void TestOxlImport::countsBoundedByTheRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(int, syncManagers);
    QFETCH(int, commands);
    QFETCH(int, entries);
    str_FilenameDevice file;
    str_EtherCatDevice d;
    str_commentmodule group;
    const auto *bytes = reinterpret_cast<const unsigned char *>(record.constData());
    // Called directly on a buffer of just the record's size, so no following record can hide a
    // read too far.
    device_oxlupdatexmldata(&file, bytes, std::size_t(record.size()), &d, &group);
    QCOMPARE(d.vSM.size(), syncManagers);
    QCOMPARE(d.Mailbox.COE.InitCmd.vinitcmd.size(), commands);
    // The PDO rows leave the bytes after the length at zero, which puts the record into RxPdo.
    QCOMPARE(d.RxPdo.vpdo.isEmpty() ? 0 : d.RxPdo.vpdo[0].Entry.vPdo_c.size(), entries);

    // The same record inside a file: the import never reads past the record or the file.
    if (int(wordAt(record, 4)) != record.size())
        return;
    // Only rows whose m_iSize equals the real length get here. The last row states 28 but has 48
    // bytes, and inside a file the 20 left over would be taken for the next record.
    const auto files = import(general(1) + record + endRecord);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].device[0].vSM.size(), syncManagers);
}

void TestOxlImport::longRecordsReadWhole()
{
    // A CoE record of 600 commands and a module startup record of 400 elements, both far beyond 5120 bytes.
    str_EtherCatDevice d = device(1, 3);
    // The CoE record takes 16 + 600 * 12 = 7216 bytes; the 400 module elements of 16 bytes take
    // 6400 without their head.
    d.Mailbox.COE.InitCmd.vinitcmd.resize(600);
    str_module module;
    module.TypeAttributes.ModuleIdent = 0x42;
    for (int i = 0; i < 400; ++i) {
        struct_moduleInitCmd cmd;
        cmd.indexAttributes.DependOnSlot = true;
        cmd.indexAttributes.index = std::uint16_t(0x8000 + i);
        cmd.SubIndex = 1;
        cmd.DataBytes = 2;
        cmd.Data = std::uint32_t(i);
        module.Mailbox.COE.vinitcmd.append(cmd);
    }
    str_FilenameDevice file;
    file.vcommentmodule = {{"Group", {module}}};
    file.device = {d};
    const QByteArray bytes = exportBytes(file);
    QVERIFY(recordWalk(bytes).size() > 0);
    const auto files = import(bytes);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].device[0].Mailbox.COE.InitCmd.vinitcmd.size(), 600);
    const auto &commands = files[0].vcommentmodule.at(0).vmodule.at(0).Mailbox.COE.vinitcmd;
    QCOMPARE(commands.size(), 400);
    QCOMPARE(commands[399].indexAttributes.index, std::uint16_t(0x8000 + 399));
    QVERIFY(commands[399].indexAttributes.DependOnSlot);
    QCOMPARE(commands[399].DataBytes, std::uint16_t(2));
    QCOMPARE(commands[399].Data, 399u);
    QCOMPARE(commands[399].Comment, QByteArray("IniCmd"));
    // Unlike a device's startup commands, whose strData follows Data, a module's get a fixed text.
    QCOMPARE(commands[399].strData, QByteArray("IniCmd"));
}

void TestOxlImport::noRecordLimit()
{
    // 2500 PDO records: the END record lies far beyond record 2000.
    str_EtherCatDevice d = device(1);
    struct_PDOList pdo;
    pdo.Attributes.SM = -1;
    pdo.Entry.vPdo_c.resize(1);
    d.RxPdo.vpdo.fill(pdo, 2500);
    str_FilenameDevice file;
    file.device = {d};
    const auto files = import(exportBytes(file));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].device[0].RxPdo.vpdo.size(), 2500);
}

void TestOxlImport::catalogueImportedOnce()
{
    // Two couplers of one file each carry the file's catalogue; it comes back once, a group per module.
    const auto moduleWith = [](std::uint32_t ident) {
        str_module m;
        m.TypeAttributes.ModuleIdent = ident;
        m.TypeAttributes.ModulePdoGroup = 3;
        m.TypeAttributes.SRA_ParamterSupported = true;
        modulePdo out;
        out.Attributes.SM = 2;
        out.indexAttributes.index = 0x1600;
        out.vEntry.resize(2);
        out.vEntry[1].indexAttributes.DependOnSlot = true;
        out.vEntry[1].indexAttributes.index = 0x7010;
        out.vEntry[1].SubIndex = 1;
        out.vEntry[1].BitLen = 16;
        out.vEntry[1].Linkto = OXL_PDO_TYPE_I16_AOUT;
        m.RxPdo.vpdo = {out};
        return m;
    };
    str_FilenameDevice file;
    file.vcommentmodule = {{"Digital", {moduleWith(0x10), moduleWith(0x11)}}, {"Analog", {moduleWith(0x20)}}};
    // Exporting both devices writes the three modules twice. The import tells them apart by ident
    // and keeps three of the six.
    file.device = {device(1, 3), device(2, 3)};
    const auto files = import(exportBytes(file));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].device.size(), 2);
    const auto &groups = files[0].vcommentmodule;
    // The groups Digital and Analog do not survive the round trip: each ident gets a group of its
    // own, in the order in which it first appears.
    QCOMPARE(groups.size(), 3);
    const std::uint32_t idents[] = {0x10, 0x11, 0x20};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(groups[i].comment, QByteArray("Module"));
        QCOMPARE(groups[i].vmodule.size(), 1);
        const str_module &m = groups[i].vmodule[0];
        QCOMPARE(m.TypeAttributes.ModuleIdent, idents[i]);
        QCOMPARE(m.TypeAttributes.ModulePdoGroup, 3);
        QVERIFY(m.TypeAttributes.SRA_ParamterSupported);
        QCOMPARE(m.Name, QByteArray("TEMP"));
        QCOMPARE(m.TypeAttributes.Name, QByteArray("Module"));
        QCOMPARE(m.TypeAttributes.ModuleClass, QByteArray("Module"));
        QCOMPARE(m.RxPdo.vpdo.size(), 1);
        QCOMPARE(m.RxPdo.vpdo[0].Name, QByteArray("RPDO"));
        QCOMPARE(m.RxPdo.vpdo[0].Attributes.SM, 2);
        QCOMPARE(m.RxPdo.vpdo[0].size, 2.0f);
        const struct_moduleEntry &e = m.RxPdo.vpdo[0].vEntry[1];
        QVERIFY(e.indexAttributes.DependOnSlot);
        QCOMPARE(e.indexAttributes.index, std::uint16_t(0x7010));
        QCOMPARE(e.BitLen, 16);
        QCOMPARE(e.Linkto, int(OXL_PDO_TYPE_I16_AOUT));
        QCOMPARE(e.Comment, QByteArray("TEMP"));
    }
}

void TestOxlImport::longCatalogueInLinearTime()
{
    // 50000 modules, then the same 50000 again as a second coupler writes them: each ident is looked up among the
    // groups so far. Looked up one group after the other, this takes half a minute.
    const auto moduleType = [](std::uint32_t ident) {
        return Le().u32(40013).u32(20).u32(ident).i32(0).u8(0).u8(0).u16(0).operator QByteArray();
    };
    QByteArray catalogue;
    for (std::uint32_t ident = 1; ident <= 50000; ++ident)
        catalogue += moduleType(ident);
    // Created after the catalogue is built, right before the import. It counts steps, not seconds,
    // so the limit does not depend on the speed of the machine.
    const workmeter::Meter meter;
    // The limit below allows 4 steps for each of the 100000 module records. Scanning the groups
    // would take about 50000 * 25000 comparisons for either half, 2.5 billion together.
    const auto files = import(general(1) + catalogue + general(2) + catalogue + endRecord);
    // A step or two per module record; looking each up among the groups so far takes billions.
    QVERIFY2(meter.steps() <= 4 * 100000, qPrintable(QString::number(meter.steps())));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].vcommentmodule.size(), 50000);
    QCOMPARE(files[0].vcommentmodule.last().vmodule.at(0).TypeAttributes.ModuleIdent, 50000u);
}

void TestOxlImport::recordsBeforeGeneralAreDropped()
{
    // A General record starts a device afresh: the sync manager before it, at the start of the file or behind an
    // END record, belongs to no device.
    const QByteArray sm = Le().u32(40001).u32(28).u32(1).u16(0x1000).zeros(14);
    // Of the three copies only the one behind general(2) counts. The middle one must neither reach
    // back to the device that END has closed nor wait for the next General record.
    const auto files = import(sm + general(1) + endRecord + sm + general(2) + sm + endRecord);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].device.at(0).vSM.size(), 0);
    QCOMPARE(files[1].device.at(0).vSM.size(), 1);
}

void TestOxlImport::missingStream()
{
    // A null stream has its own code, -1, apart from the -2 for malformed data, and the list stays
    // as it was.
    QVector<str_FilenameDevice> files;
    int error = 0;
    QVERIFY(!device_writeoxltodevices(nullptr, oxlPath, files, &error));
    QCOMPARE(error, -1);
    QVERIFY(files.isEmpty());
}

QTEST_GUILESS_MAIN(TestOxlImport)
#include "tst_oxlimport.moc"
