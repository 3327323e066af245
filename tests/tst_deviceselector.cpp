// Choosing devices with --device: the grammar of a selector, what it matches of a device, and which devices of a
// list several selectors choose.
#include "derive/deviceselector.h"
#include "tests/testsupport_devices.h"

#include <QtTest>

namespace {

// A Beckhoff terminal as its file names it: German last (the kept name), English and Chinese before it.
struct_EtherCatDevice terminal(std::uint32_t revision)
{
    // The name passed here repeats the German entry of vName. The English and Chinese rows of the
    // table find the device through vName, since no other field set here holds those texts.
    struct_EtherCatDevice device = libraryDevice("EL1008 8K. Dig. Eingang 24V, 3ms", "EL1008", 0x3f03052, revision);
    device.vName = {{1033, "EL1008 8Ch. Dig. Input 24V, 3ms"},
                    {2052, QByteArray("EL1008 8通道数字量输入 24V, 3ms")},
                    {1031, "EL1008 8K. Dig. Eingang 24V, 3ms"}};
    return device;
}

// The expected positions "file:device" below follow this order. 0:0 and 0:2 are one product in two
// revisions with another product between them, so a choice by product code has a gap; 1:0 is the
// drive. Reordering the devices breaks the table and the test of the selected files.
QVector<struct_FilenameDevice> library()
{
    struct_FilenameDevice terminals;
    terminals.device = {terminal(0x100000),
                        libraryDevice("EL1018 8Ch. Dig. Input 24V, 10us", "EL1018", 0x3fa3052, 0x100000),
                        terminal(0x110000)};
    struct_FilenameDevice drives;
    drives.device = {libraryDevice("C5-E-2-21 Drive [EtherCAT]", "C5-E-2-21", 0x1001, 0x2)};
    return {terminals, drives};
}

// For selectors that must parse. QVERIFY cannot be used in a function that returns a value, so a
// refusal ends the whole program through qFatal, with the text and the parser's message.
DeviceSelector parsed(const QString &text)
{
    DeviceSelector selector;
    QString error;
    if (!device_selector_parse(text, &selector, &error))
        qFatal("%s: %s", qPrintable(text), qPrintable(error));
    return selector;
}

} // namespace

// Qt Test calls chooses_data() first and then runs chooses() once for each row it added.
class TestDeviceSelector : public QObject
{
    Q_OBJECT

private slots:
    void chooses_data();
    void chooses();
    void emptySelectorIsRefused();
    void selectedFilesKeepInputOrder();
};

void TestDeviceSelector::chooses_data()
{
    QTest::addColumn<QStringList>("selectors");
    // The chosen devices as "file:device", in input order, and the selectors that chose none.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("unmatched");
    using Texts = std::initializer_list<const char *>;
    // The literals are read as UTF-8; read as Latin-1, the Chinese ones would become other
    // characters and match nothing.
    const auto list = [](Texts texts) {
        QStringList strings;
        for (const char *text : texts)
            strings << QString::fromUtf8(text);
        return strings;
    };
    // The three lists must be streamed in the order of the addColumn calls above. A row that
    // leaves out the last one expects every selector to match.
    const auto row = [&list](const char *name, Texts selectors, Texts chosen, Texts unmatched = {}) {
        QTest::newRow(name) << list(selectors) << list(chosen) << list(unmatched);
    };
    row("product code", {"0x3f03052"}, {"0:0", "0:2"});
    row("product code, capital hex", {"0X3F03052"}, {"0:0", "0:2"});
    row("product code and revision", {"0x3f03052:0x110000"}, {"0:2"});
    // The product code alone would fit two devices, but a stated revision must fit too, so the
    // selector counts as unmatched.
    row("code of another revision", {"0x3f03052:0x120000"}, {}, {"0x3f03052:0x120000"});
    row("type text", {"EL1008"}, {"0:0", "0:2"});
    row("type text, other case", {"el1008"}, {"0:0", "0:2"});
    row("German name", {"EL1008 8K. Dig. Eingang 24V, 3ms"}, {"0:0", "0:2"});
    row("English name", {"el1008 8ch. dig. input 24v, 3ms"}, {"0:0", "0:2"});
    row("Chinese name", {"EL1008 8通道数字量输入 24V, 3ms"}, {"0:0", "0:2"});
    // A text without wildcards has to equal a whole name; this one is just the beginning of the
    // English name.
    row("part of a name is no name", {"EL1008 8Ch"}, {}, {"EL1008 8Ch"});
    // The question mark stands for one character, so EL1008 and EL1018 both fit, and the star
    // takes the rest.
    row("pattern over names", {"EL10?8*"}, {"0:0", "0:1", "0:2"});
    row("pattern inside", {"*C5-E*"}, {"1:0"});
    row("pattern, brackets stand for themselves", {"*[EtherCAT]"}, {"1:0"});
    row("pattern over a Chinese name", {"*数字量*"}, {"0:0", "0:2"});
    row("pattern matches whole texts", {"EL1008"}, {"0:0", "0:2"});
    row("no match", {"EL9999"}, {}, {"EL9999"});
    // The drive is asked for first, yet 0:1 comes before 1:0: the result follows the library, not
    // the selectors.
    row("several, in input order", {"C5-E-2-21", "EL1018", "EL7777"}, {"0:1", "1:0"}, {"EL7777"});
    // The second selector adds no new device but still counts as matched, as the empty third list
    // demands.
    row("a device chosen twice is listed once", {"EL1008", "0x3f03052:0x100000"}, {"0:0", "0:2"});
    row("0x without digits is a name", {"0x"}, {}, {"0x"});
}

void TestDeviceSelector::chooses()
{
    QFETCH(QStringList, selectors);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, unmatched);
    QVector<DeviceSelector> parsedSelectors;
    for (const QString &text : selectors)
        parsedSelectors << parsed(text);
    const DeviceSelection selection = device_select(library(), parsedSelectors);
    QStringList positions;
    for (const QPair<int, int> &position : selection.positions)
        positions << QStringLiteral("%1:%2").arg(position.first).arg(position.second);
    QCOMPARE(positions, chosen);
    QStringList none;
    // The matched flags run parallel to the selectors passed in, so index s gives back the text as
    // the row wrote it.
    for (int s = 0; s < selectors.size(); ++s) {
        if (!selection.matched.at(s))
            none << selectors.at(s);
    }
    QCOMPARE(none, unmatched);
}

void TestDeviceSelector::emptySelectorIsRefused()
{
    DeviceSelector selector;
    QString error;
    // Blanks alone count as empty.
    QVERIFY(!device_selector_parse(QStringLiteral("  "), &selector, &error));
    QVERIFY(!error.isEmpty());
}

void TestDeviceSelector::selectedFilesKeepInputOrder()
{
    const QVector<struct_FilenameDevice> files = library();
    // File 0 loses its middle device and file 1 stays whole.
    const QVector<struct_FilenameDevice> selected = device_selected_files(files, {{0, 0}, {0, 2}, {1, 0}});
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(0).device,
             (QVector<struct_EtherCatDevice>{files.at(0).device.at(0), files.at(0).device.at(2)}));
    QCOMPARE(selected.at(1).device, files.at(1).device);
    // A file of which no device is chosen is left out, not returned with an empty device list.
    QVERIFY(device_selected_files(files, {}).isEmpty());
}

QTEST_GUILESS_MAIN(TestDeviceSelector)
#include "tst_deviceselector.moc"
