// The text dump: two lines per record, words in hexadecimal, the whole file however long, malformed heads reported.
#include "oxl/oxldump.h"
#include "tst_oxlsupport.h"

#include <QtTest>

class TestOxlDump : public QObject
{
    Q_OBJECT
private slots:
    void dumpText_data();
    void dumpText();
    void longFileIsDumpedWhole();
    void fixtureWithTwoExports();
    void missingStream();
};

namespace {

const QByteArray versionLine = "OXL Version V1.0.28 \n";
// The END record has length 12: an 8-byte head and one word of 0, which prints as the single value
// after "0x".
const QByteArray endLines = "ItemHead-dec: 0,Len: 12     \r\n  0x0 \t\r\n";
const QByteArray endRecord = QByteArray::fromHex("00000000 0c000000 00000000");

// Runs the dump over the bytes of a file and returns its result, with the written text in the
// second argument. The result is carried out of the lambda in a variable, because the lambda only
// fills the stream.
bool dump(const QByteArray &oxl, QByteArray &text)
{
    FILE *in = streamOf(oxl);
    std::fseek(in, 0, SEEK_END); // the dump rewinds by itself
    bool result = false;
    text = writtenBytes([&](FILE *out) {
        // The start value -5 differs from the expected 0, so an error code that was never set
        // fails the check.
        int error = -5;
        result = OXL_write_log_devices(out, in, &error);
        QCOMPARE(error, 0);
    });
    std::fclose(in);
    return result;
}

} // namespace

void TestOxlDump::dumpText_data()
{
    QTest::addColumn<QByteArray>("oxl");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("END alone") << endRecord << true << versionLine + endLines;
    // No head can be read, which counts as a clean end: the version line alone, and true.
    QTest::newRow("empty file") << QByteArray() << true << versionLine;
    // Length 28 less the 8-byte head leaves five words. The two 16-bit values 128 and 128 share
    // one word, printed as 800080.
    QTest::newRow("SM with one sync manager")
        << Le().u32(40001).u32(28).u32(1).u16(0x1000).u16(0).u16(128).u16(128).u32(0x26).u32(1).bytes(endRecord).
           operator QByteArray()
        << true
        << versionLine + "ItemHead-dec: 40001,Len: 28    SM \r\n  0x1 \t1000 \t800080 \t26 \t1 \t\r\n" + endLines;
    // The values 2 and 1 print as 10002, the later one being in the upper half. The file stops
    // without an END record and the dump still succeeds.
    QTest::newRow("16-bit fields packed, later in the higher bits")
        << Le().u32(40000).u32(32).u32(2).u32(0x44c2c52).u32(0x110000).u32(0).u16(2).u16(1).u16(0).u16(0).
           operator QByteArray()
        << true
        << versionLine + "ItemHead-dec: 40000,Len: 32    General \r\n  0x2 \t44c2c52 \t110000 \t0 \t10002 \t0 \t\r\n";
    // A length must cover at least the 8-byte head. What was dumped before the bad head stays in
    // the text, followed by the error line, and the result is false.
    QTest::newRow("head with length 4") << endRecord + Le().u32(40001).u32(4).operator QByteArray() << false
                                        << versionLine + endLines + "Err para: Id value-dec: 40001,Len: 4\r\n  \r\n";
    QTest::newRow("negative type") << Le().i32(-3).u32(12).u32(0).operator QByteArray() << false
                                   << versionLine + "Err para: Id value-dec: -3,Len: 12\r\n  \r\n";
    // 16777220 is 16 MiB plus 4. The head is refused from its length alone; no data follows it
    // here.
    QTest::newRow("length past the record-size limit")
        << Le().u32(40006).u32(16 * 1024 * 1024 + 4).operator QByteArray() << false
        << versionLine + "Err para: Id value-dec: 40006,Len: 16777220\r\n  \r\n";
    QTest::newRow("incomplete head at the end: a clean end")
        << endRecord + QByteArray(5, '\x01') << true << versionLine + endLines;
    // Length 24 promises four words and the file holds one; the other three print as 0 and the
    // result is still true.
    QTest::newRow("record past the end of the file: missing words print 0")
        << Le().u32(40006).u32(24).u32(0x01020304).operator QByteArray() << true
        << versionLine + "ItemHead-dec: 40006,Len: 24    CoE \r\n  0x1020304 \t0 \t0 \t0 \t\r\n";
    // Length 8 is a head without data. Length 11 leaves three bytes, too few for a word, so none
    // is printed, but they are skipped and the next head is read in the right place.
    QTest::newRow("unknown and reserved kinds, short records")
        << Le().u32(40105)
               .u32(8)
               .u32(7)
               .u32(11)
               .u8(1)
               .u8(2)
               .u8(3)
               .u32(40008)
               .u32(16)
               .u32(0xffffffff)
               .u32(0x10)
               .bytes(endRecord)
               .
               operator QByteArray()
        << true
        << versionLine + "ItemHead-dec: 40105,Len: 8    ModuleDictDT \r\n  0x\r\n" +
               "ItemHead-dec: 7,Len: 11     \r\n  0x\r\n" +
               "ItemHead-dec: 40008,Len: 16    EEPROM \r\n  0xffffffff \t10 \t\r\n" + endLines;
    // A length that is no multiple of 4: the words that fit are printed, the next record starts at m_iSize.
    QTest::newRow("length 14") << Le().u32(40014).u32(14).u32(0x55).u16(0x66).bytes(endRecord).operator QByteArray()
                               << true
                               << versionLine + "ItemHead-dec: 40014,Len: 14    FMMU \r\n  0x55 \t\r\n" + endLines;
}

void TestOxlDump::dumpText()
{
    QFETCH(QByteArray, oxl);
    QFETCH(bool, result);
    QFETCH(QByteArray, text);
    QByteArray written;
    QCOMPARE(dump(oxl, written), result);
    QCOMPARE(written, text);
}

void TestOxlDump::longFileIsDumpedWhole()
{
    // Two exports, 2500 records: well past the 2000 records an early dump stopped at.
    QByteArray oxl;
    // The last index, 2497, is 0x9c1; finding it in the text shows that the dump reached the end
    // of the run.
    for (int i = 0; i < 2498; ++i)
        oxl += Le().u32(40013).u32(20).u32(std::uint32_t(i)).u32(0).u32(0).operator QByteArray();
    oxl += endRecord + endRecord;
    QByteArray text;
    QVERIFY(dump(oxl, text));
    QCOMPARE(text.count("ItemHead-dec: "), 2500);
    QVERIFY(text.contains("ItemHead-dec: 40013,Len: 20    ModuleType \r\n  0x9c1 \t0 \t0 \t\r\n"));
    // The first END record does not stop the dump, so the lines of both appear at the end.
    QVERIFY(text.endsWith(endLines + endLines));
}

void TestOxlDump::fixtureWithTwoExports()
{
    QFile oxl(QStringLiteral(OXL_TEST_DATA_DIR "/oxl/two-exports.oxl"));
    QFile expected(QStringLiteral(OXL_TEST_DATA_DIR "/oxl/two-exports.oxl.txt"));
    // The expected text is compared as raw bytes; opening either file in text mode could change
    // its line ends.
    QVERIFY(oxl.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    QByteArray text;
    QVERIFY(dump(oxl.readAll(), text));
    QCOMPARE(text, expected.readAll());
}

void TestOxlDump::missingStream()
{
    int error = -5;
    // Missing streams make the call return false while the error code becomes 0, so the code alone
    // does not tell this failure.
    QVERIFY(!OXL_write_log_devices(nullptr, nullptr, &error));
    QCOMPARE(error, 0);
}

QTEST_GUILESS_MAIN(TestOxlDump)
#include "tst_oxldump.moc"
