// What the device tree's filter text keeps: the fields a device is found by, and which files stay in view.
#include "derive/devicefilter.h"
#include "tests/testsupport_devices.h"

#include <QtTest>

// QTest stores table cells as QVariant, so the record needs a metatype before addColumn and QFETCH
// can carry it.
Q_DECLARE_METATYPE(struct_FilenameDevice)

namespace {

// The names share "Dig. Input" but type, product code and revision differ, so a filter text can
// keep both devices or just one.
struct_FilenameDevice terminals()
{
    struct_FilenameDevice file;
    file.device = {libraryDevice("EL1008 8Ch. Dig. Input 24V, 3ms", "EL1008", 0x3f03052, 0x110000),
                   libraryDevice("EL1018 8Ch. Dig. Input 24V, 10us", "EL1018", 0x3fa3052, 0x100000)};
    return file;
}

} // namespace

class TestDeviceFilter : public QObject
{
    Q_OBJECT

private slots:
    void matchesNameTypeCodeRevision_data();
    void matchesNameTypeCodeRevision();
    void filesInView_data();
    void filesInView();
};

void TestDeviceFilter::matchesNameTypeCodeRevision_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("name") << "Dig. Input" << true;
    QTest::newRow("name, other case") << "el1008 8ch" << true;
    QTest::newRow("type") << "EL1008" << true;
    QTest::newRow("product code with 0x") << "0x3f03052" << true;
    QTest::newRow("product code without 0x") << "3F03052" << true;
    QTest::newRow("revision") << "0x110000" << true;
    QTest::newRow("blanks around") << "  3f03052 " << true;
    QTest::newRow("empty") << "" << true;
    // This is the product code of the second device, while the test looks at the first.
    QTest::newRow("other code") << "0x3fa3052" << false;
    QTest::newRow("vendor is not searched") << "Beckhoff" << false;
}

void TestDeviceFilter::matchesNameTypeCodeRevision()
{
    QFETCH(QString, text);
    QFETCH(bool, matches);
    // Filters the first device alone; whole files are the matter of filesInView.
    QCOMPARE(device_matches_filter(terminals().device.at(0), text), matches);
}

void TestDeviceFilter::filesInView_data()
{
    QTest::addColumn<struct_FilenameDevice>("file");
    QTest::addColumn<QString>("text");
    // One flag per device in file order, so a hidden device keeps its place: "EL1018" gives false,
    // true.
    QTest::addColumn<QVector<bool>>("devicesShown");
    QTest::addColumn<bool>("fileShown");
    const struct_FilenameDevice modules; // a module description: no device
    QTest::newRow("empty text keeps all") << terminals() << "" << QVector<bool>{true, true} << true;
    QTest::newRow("one device kept") << terminals() << "EL1018" << QVector<bool>{false, true} << true;
    QTest::newRow("no device kept hides the file") << terminals() << "EK1100" << QVector<bool>{false, false} << false;
    QTest::newRow("file without devices, empty text") << modules << "" << QVector<bool>{} << true;
    // Blanks count as an empty text. The difference matters for a file without devices, which
    // stays in view for an empty text but is hidden by a real one.
    QTest::newRow("file without devices, blanks") << modules << "  " << QVector<bool>{} << true;
    QTest::newRow("file without devices, a text") << modules << "EL" << QVector<bool>{} << false;
}

void TestDeviceFilter::filesInView()
{
    QFETCH(struct_FilenameDevice, file);
    QFETCH(QString, text);
    QFETCH(QVector<bool>, devicesShown);
    QFETCH(bool, fileShown);
    // Both results come from one call, so the device flags and the file's visibility belong to the
    // same text.
    const FileFilterView view = file_filter_view(file, text);
    QCOMPARE(view.devicesShown, devicesShown);
    QCOMPARE(view.fileShown, fileShown);
}

// The filter needs no application object, so none is created.
QTEST_APPLESS_MAIN(TestDeviceFilter)
#include "tst_devicefilter.moc"
