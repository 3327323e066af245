// The comparison of two exports as typed differences: which side lacks a record or an element, where a field lies
// (record kind and number, element and the object it names), and the names the devices go by.
#include "esi/xmlparsing.h"
#include "oxl/oxldiff.h"
#include "oxl/oxlexport.h"

#include <QtTest>

#include <functional>

namespace {

// tests/data/cli/records.xml: one coupler, "Record Coupler", product 0x4321, revision 7, four sync managers and a
// first CoE command 0x8000:02 with data 5.
QVector<str_FilenameDevice> fixture()
{
    QVector<str_FilenameDevice> files;
    esi_load_file(QStringLiteral(OXL_TEST_DATA_DIR "/cli/records.xml"), files);
    return files;
}

QByteArray exportOf(const QVector<str_FilenameDevice> &files)
{
    QByteArray bytes;
    OXL_export_bytes(files, OXL_every_device(files), QDateTime::fromSecsSinceEpoch(0, Qt::UTC), &bytes);
    return bytes;
}

using Edit = std::function<void(str_EtherCatDevice &)>;

// The fixture's export against the export of an edited copy.
OxlDiffResult diffWithEdited(const Edit &edit)
{
    QVector<str_FilenameDevice> edited = fixture();
    edit(edited[0].device[0]);
    return OXL_diff({exportOf(fixture()), {}}, {exportOf(edited), {}}, false);
}

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(OxlDifference::Part)
Q_DECLARE_METATYPE(OxlDiffMissing)

class TestOxlDiff : public QObject
{
    Q_OBJECT

private slots:
    void firstDifference_data();
    void firstDifference();
    void placesAndNames();
    void unmatchedDevices();
};

void TestOxlDiff::firstDifference_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<OxlDifference::Part>("part");
    QTest::addColumn<OxlDiffMissing>("missing");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("element");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("a field of an element")
        << Edit([](str_EtherCatDevice &device) { device.vSM[1].Attributes.DefaultSize = 256; }) << OxlDifference::Field
        << OxlDiffMissing::Neither << QByteArray("SM") << 1 << QByteArray("m_iDefaultSize");
    QTest::newRow("a sync manager less: the length first")
        << Edit([](str_EtherCatDevice &device) { device.vSM.removeLast(); }) << OxlDifference::Length
        << OxlDiffMissing::Neither << QByteArray("SM") << -1 << QByteArray();
    QTest::newRow("a record only in A") << Edit([](str_EtherCatDevice &device) { device.vSM.clear(); })
                                        << OxlDifference::Record << OxlDiffMissing::InB << QByteArray("SM") << -1
                                        << QByteArray();
}

void TestOxlDiff::firstDifference()
{
    QFETCH(Edit, edit);
    const OxlDiffResult result = diffWithEdited(edit);
    QVERIFY(!result.equal());
    QCOMPARE(result.common.size(), 1);
    const OxlDifference &first = result.differences.first();
    QTEST(first.part, "part");
    QTEST(first.missing, "missing");
    QTEST(first.recordKind, "kind");
    QTEST(first.element, "element");
    QTEST(first.field, "field");
}

void TestOxlDiff::placesAndNames()
{
    // A sync manager less: the SM record's length, its count and the element B lacks, in that order (the startup
    // commands that assign PDOs to it follow).
    const OxlDiffResult fewer = diffWithEdited([](str_EtherCatDevice &device) { device.vSM.removeLast(); });
    QVERIFY(fewer.differences.size() > 3);
    QCOMPARE(fewer.differences[1].field, QByteArray("m_iCount"));
    QCOMPARE(fewer.differences[1].a, QVector<std::int64_t>{4});
    QCOMPARE(fewer.differences[1].b, QVector<std::int64_t>{3});
    QCOMPARE(fewer.differences[2].part, OxlDifference::Element);
    QCOMPARE(fewer.differences[2].missing, OxlDiffMissing::InB);
    QCOMPARE(fewer.differences[2].element, 3);

    // A startup command names its object; the device its DeviceMoreInfo name unless a side gives one.
    const Edit data = [](str_EtherCatDevice &device) { device.Mailbox.COE.InitCmd.vinitcmd[0].Data = 6; };
    const OxlDiffResult command = diffWithEdited(data);
    QCOMPARE(command.common.first().name, QByteArray("Record Coupler"));
    const OxlDifference &changed = command.differences.first();
    QVERIFY(changed.elementIndexed);
    QCOMPARE(changed.index, std::int64_t(0x8000));
    QCOMPARE(changed.subIndex, std::int64_t(2));
    QCOMPARE(changed.field, QByteArray("Data"));

    // A side's own name comes first, then A's DeviceMoreInfo text, then B's name; without a catalogue the export
    // writes no DeviceMoreInfo, so such a device has no name of its own.
    const QByteArray bytes = exportOf(fixture());
    QCOMPARE(OXL_diff({bytes, {}}, {bytes, {"TR-1 coupler"}}, false).common.first().name, QByteArray("Record Coupler"));
    QCOMPARE(OXL_diff({bytes, {"TR-1 coupler"}}, {bytes, {}}, false).common.first().name, QByteArray("TR-1 coupler"));
    QVector<str_FilenameDevice> bare = fixture();
    bare[0].vcommentmodule.clear();
    const QByteArray unnamed = exportOf(bare);
    QCOMPARE(OXL_diff({unnamed, {}}, {unnamed, {}}, false).common.first().name, QByteArray());
    QCOMPARE(OXL_diff({unnamed, {}}, {unnamed, {"TR-1 coupler"}}, false).common.first().name,
             QByteArray("TR-1 coupler"));
}

void TestOxlDiff::unmatchedDevices()
{
    QVector<str_FilenameDevice> two = fixture();
    two[0].device.append(two[0].device[0]);
    two[0].device[1].TypeAttributes.Revision_No = 8;
    const OxlDiffResult result = OXL_diff({exportOf(fixture()), {}}, {exportOf(two), {}}, false);
    QVERIFY(result.differences.isEmpty());
    QCOMPARE(result.onlyInA.size(), 0);
    QCOMPARE(result.onlyInB.size(), 1);
    QCOMPARE(result.onlyInB.first().key.revision, std::int64_t(8));
    QCOMPARE(result.onlyInB.first().name, QByteArray("Record Coupler"));

    // A cut-off or malformed input is told before any comparison.
    const QByteArray bytes = exportOf(fixture());
    QCOMPARE(OXL_diff_input_shape(bytes).status, OxlFileShape::Complete);
    QCOMPARE(OXL_diff_input_shape(bytes.left(bytes.size() - 3)).status, OxlFileShape::CutOff);
    QCOMPARE(OXL_diff_input_shape(QByteArray("\x40\x9c\0\0\x04\0\0\0", 8)).status, OxlFileShape::Malformed);
}

QTEST_GUILESS_MAIN(TestOxlDiff)
#include "tst_oxldiff.moc"
