// The OXL record layouts: every field at the offset and width the controller reads, little-endian on any host.
#include "oxl/oxlformat.h"
#include "tst_oxlsupport.h"

#include <QtTest>

// Checks the byte form of the OXL records in both directions. Writing goes through wire(), and
// layoutBytes() compares the result with bytes spelled out by hand, one table row per layout.
// Reading starts from distinctGeneralBytes, the same hand-written record that the General row
// expects, and goes back through wire() for the comparison. The reading test therefore leans on
// the writing test: while the General row fails, its own verdict says little. The last test gives
// the reader too few bytes and checks that it stays where it was.
class TestOxlFormat : public QObject
{
    Q_OBJECT
private slots:
    void layoutBytes_data();
    void layoutBytes();
    void readerFillsEveryField();
    void readerRefusesWhatDoesNotFit();
};

namespace {

// The writer fills a local vector; QByteArray copies the bytes out, so the result outlives it.
template <typename Layout> QByteArray wire(const Layout &layout)
{
    std::vector<unsigned char> bytes;
    OxlByteWriter(bytes).put(layout);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// Every field holds a different value, so a field at the wrong offset or width shows in the bytes.
struct_OXL_EtherCatDeviceType distinctGeneral()
{
    struct_OXL_EtherCatDeviceType r;
    // The type keeps its default, 40000, which the expected bytes show as 409c0000. 52 is the
    // length of the whole record: six words, four 2-byte fields, four single bytes, two words and
    // four 2-byte fields make 24 + 8 + 4 + 8 + 8.
    r.m_iSize = 52;
    r.m_iVendor_Id = 0x01020304;
    r.m_iProduct_Code = 0x11;
    r.m_iRevision_No = 0x12;
    r.m_iSerial_No = 0x13;
    r.m_iDeviceType = 0x21;
    r.m_bSdoSupport = 0x22;
    r.m_iSlotCount = 0x23;
    r.m_bEoeSupport = 0x24;
    r.m_bHasOD = 0x31;
    r.m_bListOD = 0x32;
    r.m_bPdoReadVerify = 0x33;
    r.m_bAddAlign = 0x34;
    r.m_iAlignSign = 0x41;
    r.m_iAlignSign2 = 0x42;
    r.m_iDrive1600Write = 0x51;
    r.m_iDrive1600Offset = 0x52;
    r.m_iDriveAxies = 0x53;
    r.m_iModuleTypeMax = 0x54;
    return r;
}

// fromHex skips the spaces, so the groups only mark field boundaries. The lowest byte comes first:
// vendor id 0x01020304 stands as 04030201.
const QByteArray distinctGeneralBytes = QByteArray::fromHex("409c0000 34000000 04030201 11000000 12000000 13000000"
                                                            "2100 2200 2300 2400 31 32 33 34 41000000 42000000"
                                                            "5100 5200 5300 5400");

} // namespace

void TestOxlFormat::layoutBytes_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("General") << wire(distinctGeneral()) << distinctGeneralBytes;
    QTest::newRow("SM element") << wire(struct_OXL_SmAttributes{0x1000, 0, 128, 128, 0x26, 1})
                                << QByteArray::fromHex("0010 0000 8000 8000 26000000 01000000");
    // The length field speaks for a record with its entries, 28 + 3 * 20 = 88, though only the
    // 28-byte head is written here.
    QTest::newRow("PDO head") << wire(struct_OXL_PDOListType{40003, 88, 1, 2, 3, 2, -1, 0x1600, 4, 3})
                              << QByteArray::fromHex(
                                     "439c0000 58000000 01 02 0300 02000000 ffffffff 0016 0400 03000000");
    QTest::newRow("PDO entry") << wire(struct_OXL_EntryPDOContent{1, 0x7000, 0x0201, 8, 5, -2})
                               << QByteArray::fromHex("0100 0070 01020000 08000000 05000000 feffffff");
    QTest::newRow("startup command") << wire(struct_OXL_InitCmd{2, 0x1c12, 1, 3, 2, 0x1600})
                                     << QByteArray::fromHex("0200 121c 01 03 0200 00160000");
    QTest::newRow("CoE head") << wire(struct_OXL_COE{40006, 52, 1, 2, 3, 4, 5, 6, 7, 3})
                              << QByteArray::fromHex("469c0000 34000000 01 02 03 04 05 06 07 03");
    QTest::newRow("EoE head") << wire(struct_OXL_EOE{40005, 24, 1, 2, 3, 1})
                              << QByteArray::fromHex("459c0000 18000000 01 02 03 01");
    QTest::newRow("counted head") << wire(struct_OXL_SmType{40001, 28, 1})
                                  << QByteArray::fromHex("419c0000 1c000000 01000000");
    // The conversion is spelled out because a row takes only the column's exact type, and a Le
    // object is not a QByteArray.
    QTest::newRow("DC element") << wire(struct_OXL_DcAttributes{{}, 0x300})
                                << Le().zeros(24).u32(0x300).operator QByteArray();
    QTest::newRow("Slot head") << wire(struct_OXL_Slots{40007, 144, 0x0102, 1, 2, 0x10, 0x20, 0x0304, 5})
                               << QByteArray::fromHex("479c0000 90000000 0201 01 02 1000 2000 0403 0500");

    // Values at both ends of ModuleIdent with 22 zero words between them pin its length to 24, and
    // a value after seven zeros pins aModuleClassIndex to 8 bytes. The element is 16 + 4 + 96 + 8
    // = 124 bytes; with the 20-byte Slot head that gives the 144 of the row above.
    struct_OXL_SlotContent slot{1, 4, 0x10, 0x20, 0x0203, 0x0405, {}, {}};
    slot.ModuleIdent[0] = 0xAABBCCDD;
    slot.ModuleIdent[23] = 0x11223344;
    slot.aModuleClassIndex[7] = 0x99;
    QTest::newRow("Slot element") << wire(slot)
                                  << Le().u32(1)
                                         .u32(4)
                                         .u32(0x10)
                                         .u32(0x20)
                                         .u16(0x0203)
                                         .u16(0x0405)
                                         .u32(0xAABBCCDD)
                                         .zeros(22 * 4)
                                         .u32(0x11223344)
                                         .zeros(7)
                                         .u8(0x99)
                                         .
                                         operator QByteArray();
    QTest::newRow("FMMU element") << wire(struct_OXL_FmmuAttributes{1, 2, 3, 4, 0x05060708})
                                  << QByteArray::fromHex("01 02 03 04 08070605");
    QTest::newRow("SlotPreConfig head") << wire(struct_OXL_Slots_Preconfig{40015, 80, 8, 2})
                                        << QByteArray::fromHex("4f9c0000 50000000 08000000 02000000");
    QTest::newRow("SlotPreConfig element")
        << wire(struct_OXL_Slot_PreModuleIdent{0x00100001, 7}) << QByteArray::fromHex("01001000 07000000");
    QTest::newRow("DeviceMoreInfo head")
        << wire(struct_OXL_DeviceMoreInfo{40016, 32, 20261218, 235959, 0x10028, 1})
        << Le().u32(40016).u32(32).u32(20261218).u32(235959).u32(65576).u32(1).operator QByteArray();
    QTest::newRow("ModuleType") << wire(struct_OXL_moduleType{40013, 20, 0x00100001, -1, 1, 2, 0x0304})
                                << QByteArray::fromHex("4d9c0000 14000000 01001000 ffffffff 01 02 0403");
    QTest::newRow("module PDO entry") << wire(struct_OXL_modulePdoOne{1, 2, 0x7000, 0x0102, 0x10, -1})
                                      << QByteArray::fromHex("01 02 0070 0201 1000 ffffffff");
    QTest::newRow("module startup element")
        << wire(struct_OXL_moduleStartupOne{1, 2, 3, 4, 0x1c12, 0x0506, 0x0708, 9, 10, 0x1600})
        << QByteArray::fromHex("01 02 03 04 121c 0605 0807 09 0a 00160000");
    // An END left at its defaults already carries type 0, length 12 and a zero word.
    QTest::newRow("END") << wire(struct_OXL_ItemEnd{}) << QByteArray::fromHex("00000000 0c000000 00000000");
}

void TestOxlFormat::layoutBytes()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
}

void TestOxlFormat::readerFillsEveryField()
{
    const auto *data = reinterpret_cast<const unsigned char *>(distinctGeneralBytes.constData());
    OxlByteReader reader(data, std::size_t(distinctGeneralBytes.size()));
    struct_OXL_EtherCatDeviceType read;
    QVERIFY(reader.get(read));
    QCOMPARE(reader.remaining(), std::size_t(0));
    QCOMPARE(wire(read), distinctGeneralBytes); // every field came back from its own offset

    // The General record above holds no negative value, so signed fields are read here: four ff
    // bytes must give -1, not 4294967295.
    const QByteArray negative = QByteArray::fromHex("ffffffff feffffff");
    std::int32_t sm = 0;
    std::int32_t link = 0;
    OxlByteReader(reinterpret_cast<const unsigned char *>(negative.constData()), 8)(sm, link);
    QCOMPARE(sm, -1);
    QCOMPARE(link, -2);
}

void TestOxlFormat::readerRefusesWhatDoesNotFit()
{
    const auto *data = reinterpret_cast<const unsigned char *>(distinctGeneralBytes.constData());
    // One byte short of the record. get() must fail as a whole, with the target untouched,
    // although the vendor id alone would have fitted.
    OxlByteReader reader(data, 51);
    struct_OXL_EtherCatDeviceType read;
    QVERIFY(!reader.get(read));
    QCOMPARE(reader.position(), std::size_t(0));
    QCOMPARE(read.m_iVendor_Id, 0u);
    // The failed read took nothing, so a 12-byte head still reads from the start; its third word
    // is the General record's vendor id, taken as the count. 51 - 12 leaves 39 bytes: skip(40)
    // fails without moving and skip(39) lands exactly on the end.
    struct_OXL_CountedHead head;
    QVERIFY(reader.get(head));
    QCOMPARE(head.m_iCount, 0x01020304u);
    QVERIFY(!reader.skip(40));
    QVERIFY(reader.skip(39));
}

QTEST_GUILESS_MAIN(TestOxlFormat)
#include "tst_oxlformat.moc"
