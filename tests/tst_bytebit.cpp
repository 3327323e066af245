// byte.bit arithmetic: from bits, to bits, whole bytes.
#include "derive/bytebit.h"
#include "tst_derive_helpers.h"

#include <QtTest>

// A byte.bit value holds whole bytes before the point and the remaining bits, 0 to 7, as the first
// decimal: 17 bits are 2 bytes and 1 bit, so 2.1.
class TestByteBit : public QObject
{
    Q_OBJECT
private slots:
    void byteBitFromBits_data();
    void byteBitFromBits();
    void byteBitToBits_data();
    void byteBitToBits();
    void wholeBytes();
};

void TestByteBit::byteBitFromBits_data()
{
    QTest::addColumn<qint64>("bits");
    QTest::addColumn<float>("expected");
    QTest::newRow("zero") << qint64(0) << 0.0f;
    QTest::newRow("one bit") << qint64(1) << 0.1f;
    QTest::newRow("three bits") << qint64(3) << 0.3f;
    QTest::newRow("one byte") << qint64(8) << 1.0f;
    QTest::newRow("12 bits") << qint64(12) << 1.4f;
    QTest::newRow("17 bits") << qint64(17) << 2.1f;
    QTest::newRow("64 bits") << qint64(64) << 8.0f;
}

// QCOMPARE compares floats with a relative tolerance, so the last binary digits of a tenth don't
// matter.
void TestByteBit::byteBitFromBits()
{
    QFETCH(qint64, bits);
    QFETCH(float, expected);
    QCOMPARE(bytebit_from_bits(bits), expected);
}

void TestByteBit::byteBitToBits_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<qint64>("expected");
    // 2.1f lies slightly below 2.1, so cutting off the decimal instead of rounding it would give
    // 16.
    QTest::newRow("2.1") << 2.1f << qint64(17);
    QTest::newRow("1.0") << 1.0f << qint64(8);
    QTest::newRow("0.7") << 0.7f << qint64(7);
    QTest::newRow("1.4") << 1.4f << qint64(12);
    // Eight tenths is not a normal form, but sums such as 0.7 + 0.1 produce it; it counts as 0 * 8
    // + 8 bits.
    QTest::newRow("decimal sum 0.8 is eight bits") << 0.8f << qint64(8);
    QTest::newRow("1000.5") << 1000.5f << qint64(8005);
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << qint64(0);
}

void TestByteBit::byteBitToBits()
{
    QFETCH(float, value);
    QFETCH(qint64, expected);
    QCOMPARE(bytebit_to_bits(value), expected);
}

// The bits after the point are dropped, not rounded up; negative values give 0, and values beyond
// 32 bits stop at the maximum.
void TestByteBit::wholeBytes()
{
    QCOMPARE(bytebit_whole_bytes(2.7f), 2u);
    QCOMPARE(bytebit_whole_bytes(6.0f), 6u);
    QCOMPARE(bytebit_whole_bytes(0.7f), 0u);
    QCOMPARE(bytebit_whole_bytes(-1.5f), 0u);
    QCOMPARE(bytebit_whole_bytes(1e12f), std::numeric_limits<std::uint32_t>::max());
}

QTEST_APPLESS_MAIN(TestByteBit)
#include "tst_bytebit.moc"
