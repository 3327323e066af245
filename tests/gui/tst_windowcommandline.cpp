// The window's command line as it is read before the application object exists: what answers at once, what is
// refused, and Qt's own options with their values passing through to the application.
#include <QTest>

#include "ui/windowcommandline.h"

// Runs window_command_line over a table of argument lists and compares the command and error text
// it returns with those expected. Qt Test calls commandLine_data first to fill the table, then
// commandLine once per row, which fetches its values by column name. WindowCommand is declared a
// metatype because the table stores its cells as typed values.
Q_DECLARE_METATYPE(WindowCommand)

namespace {

QStringList words(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

} // namespace

class TestWindowCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with commandLine by the _data suffix, so the two must be renamed
    // together.
    void commandLine_data();
    void commandLine();
};

void TestWindowCommandLine::commandLine_data()
{
    // Names and types here must match the QFETCH and QTEST uses in commandLine, and each row
    // streams its values in this column order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<WindowCommand>("command");
    QTest::addColumn<QByteArray>("error");
    const auto run = WindowCommand::Run, help = WindowCommand::Help, version = WindowCommand::Version,
               usage = WindowCommand::Usage;
    QTest::newRow("nothing") << QStringList() << run << QByteArray("");
    QTest::newRow("files") << words({"a.xml", "b.oxl"}) << run << QByteArray("");
    QTest::newRow("--help") << words({"--help"}) << help << QByteArray("");
    QTest::newRow("-h after a file") << words({"a.xml", "-h"}) << help << QByteArray("");
    QTest::newRow("--version") << words({"--version"}) << version << QByteArray("");
    QTest::newRow("-V") << words({"-V"}) << version << QByteArray("");
    QTest::newRow("--lang en") << words({"--lang", "en", "a.xml"}) << run << QByteArray("");
    QTest::newRow("--lang=zh") << words({"--lang=zh"}) << run << QByteArray("");
    // Error texts are compared whole, so a change of wording in the parser needs the same change
    // here.
    QTest::newRow("--lang fr") << words({"--lang", "fr"}) << usage
                               << QByteArray("--lang takes zh (the program's own Chinese texts) or en (English)");
    QTest::newRow("--lang without a value")
        << words({"a.xml", "--lang"}) << usage
        << QByteArray("--lang takes zh (the program's own Chinese texts) or en (English)");
    QTest::newRow("unknown") << words({"--verbose"}) << usage << QByteArray("unknown option: --verbose");
    QTest::newRow("unknown short") << words({"a.xml", "-x"}) << usage << QByteArray("unknown option: -x");
    QTest::newRow("-platform and its value") << words({"-platform", "offscreen", "a.xml"}) << run << QByteArray("");
    // The value of a Qt option is no option of the window's, whatever it looks like.
    QTest::newRow("-style value like an option") << words({"-style", "-x"}) << run << QByteArray("");
    QTest::newRow("--style=fusion") << words({"--style=fusion"}) << run << QByteArray("");
    QTest::newRow("-qwindowgeometry") << words({"-qwindowgeometry", "1024x600+0+0"}) << run << QByteArray("");
    QTest::newRow("-reverse") << words({"-reverse"}) << run << QByteArray("");
    QTest::newRow("-style without its value")
        << words({"a.xml", "-style"}) << usage << QByteArray("option -style needs a value");
    // After "--" even "--help" counts as a file name, so the expected command is Run and not Help.
    QTest::newRow("a file named like an option after --") << words({"--", "-x", "--help"}) << run << QByteArray("");
    QTest::newRow("- alone") << words({"-"}) << run << QByteArray("");
}

void TestWindowCommandLine::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(WindowCommand, command);
    const WindowCommandLine line = window_command_line(arguments);
    // A mismatch here returns from the function at once, leaving the error text of that row
    // uncompared.
    QCOMPARE(int(line.command), int(command));
    // QTEST compares with the current row's "error" cell and needs the same type, hence the
    // conversion to QByteArray.
    QTEST(line.error.toUtf8(), "error");
}

// This main creates no application object, so the parser is exercised in the state it has to work
// in.
QTEST_APPLESS_MAIN(TestWindowCommandLine)
#include "tst_windowcommandline.moc"
