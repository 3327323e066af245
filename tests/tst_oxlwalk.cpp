// The one walk over OXL files: the import and the dump walk a stream, records and diff walk bytes in memory; both
// must hand over the same records and end with the same shape, whatever the file's fault.
#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"
#include "tests/tst_oxlsupport.h"

#include <QTest>

namespace {

// A record head of `type` and `length` with `length - 8` bytes of body, or fewer when `cut`.
QByteArray record(std::int32_t type, std::int32_t length, int cut = 0)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char(std::uint32_t(type) >> (8 * i));
        bytes[4 + i] = char(std::uint32_t(length) >> (8 * i));
    }
    return bytes + QByteArray(std::max(0, length - 8 - cut), '\x5a');
}

// What a walk saw: one line per record and one for the shape.
QStringList walked(const std::function<OxlFileShape(const OxlRecordVisitor &)> &walk)
{
    QStringList lines;
    const OxlFileShape shape = walk([&](const OxlWalkedRecord &seen) {
        QString body;
        for (std::size_t i = 8; i < seen.size; ++i)
            body += QLatin1Char(seen.bytes[i] == 0x5a ? '.' : '?');
        lines << QStringLiteral("@%1 %2/%3 %4 %5")
                     .arg(seen.offset)
                     .arg(seen.type)
                     .arg(seen.length)
                     .arg(seen.whole() ? QStringLiteral("whole") : QStringLiteral("cut"))
                     .arg(body);
    });
    lines << QStringLiteral("status %1, %2 bytes: %3").arg(int(shape.status)).arg(shape.size).arg(shape.reason);
    return lines;
}

} // namespace

class TestOxlWalk : public QObject
{
    Q_OBJECT

private slots:
    void streamAndBytesWalkAlike_data();
    void streamAndBytesWalkAlike();
};

void TestOxlWalk::streamAndBytesWalkAlike_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("status");
    const QByteArray end = record(OXL_ITEM_END, 12);
    const QByteArray general = record(OXL_ITEM_General, 20);
    QTest::newRow("empty") << QByteArray() << 0 << int(OxlFileShape::Empty);
    QTest::newRow("two exports") << general + end + general + end << 4 << int(OxlFileShape::Complete);
    QTest::newRow("no END") << general + end + general << 3 << int(OxlFileShape::CutOff);
    QTest::newRow("cut in a record") << general + record(OXL_ITEM_END, 12, 3) << 2 << int(OxlFileShape::CutOff);
    QTest::newRow("cut in a head") << general + end + end.left(5) << 2 << int(OxlFileShape::CutOff);
    QTest::newRow("length 4") << general + end + record(OXL_ITEM_General, 4) << 2 << int(OxlFileShape::Malformed);
    QTest::newRow("negative type") << record(-1, 12) << 0 << int(OxlFileShape::Malformed);
    QTest::newRow("odd length") << record(9999, 13) + end << 2 << int(OxlFileShape::Complete);
}

void TestOxlWalk::streamAndBytesWalkAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    QFETCH(int, status);
    const QStringList fromBytes = walked([&](const OxlRecordVisitor &visit) { return OXL_walk_records(bytes, visit); });
    FILE *stream = streamOf(bytes);
    std::fgetc(stream); // the walk starts from the first byte wherever the stream stands
    const QStringList fromStream =
        walked([&](const OxlRecordVisitor &visit) { return OXL_walk_records(stream, visit); });
    std::fclose(stream);
    QCOMPARE(fromStream, fromBytes);
    QCOMPARE(fromBytes.size() - 1, records);
    QVERIFY2(fromBytes.last().startsWith(QStringLiteral("status %1,").arg(status)), qPrintable(fromBytes.last()));
    QCOMPARE(fromBytes.last().endsWith(QLatin1String(": ")), status == int(OxlFileShape::Complete));
}

QTEST_GUILESS_MAIN(TestOxlWalk)
#include "tst_oxlwalk.moc"
