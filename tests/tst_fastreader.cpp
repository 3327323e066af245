// The loader's fast tree against Qt's DOM: every real vendor file, every fixture and every hostile file gives the same
// result, the same model and the same OXL bytes both ways; the constructs where the two parsers differ give the same
// model too, read by the fast tree where it can match the DOM and by the DOM where not. Several files loaded at once
// join the list in the order given.
#include "esi/fast/parallelload.h"
#include "esi/xmlparsing.h"
#include "oxl/oxlexport.h"
#include "tests/testsupport_system.h"
#include "tst_oxlsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(EsiTree)

class TestFastReader : public QObject
{
    Q_OBJECT
private slots:
    void filesGiveTheSameModel_data();
    void filesGiveTheSameModel();
    void constructsGiveTheSameModel_data();
    void constructsGiveTheSameModel();
    void undeclaredEntitiesReadAsQtsPlainParse_data();
    void undeclaredEntitiesReadAsQtsPlainParse();
    void severalFilesJoinInTheirOrder();
    void treeMemoryGivenBack();
};

namespace {

struct Loaded
{
    EsiLoadResult result;
    QVector<str_FilenameDevice> files;
};

Loaded load(const QString &path, EsiTree tree)
{
    Loaded loaded;
    loaded.result = esi_load_file(path, loaded.files, tree);
    return loaded;
}

QByteArray exportAll(const QVector<str_FilenameDevice> &files)
{
    return writtenBytes([&](FILE *stream) {
        int error = 0;
        QVERIFY(OXL_write_devices(stream, files, OXL_every_device(files), QDateTime(QDate(2026, 1, 2), QTime(3, 4)),
                                  &error));
    });
}

// Names the first device whose records differ, so that a failure says where to look.
QString firstDifference(const QVector<str_FilenameDevice> &fast, const QVector<str_FilenameDevice> &dom)
{
    if (fast.size() != dom.size())
        return QStringLiteral("%1 file records against %2").arg(fast.size()).arg(dom.size());
    for (int f = 0; f < fast.size(); ++f) {
        const auto &fastDevices = fast[f].device;
        const auto &domDevices = dom[f].device;
        for (int d = 0; d < std::min(fastDevices.size(), domDevices.size()); ++d) {
            if (fastDevices[d] != domDevices[d])
                return QStringLiteral("device %1 (%2)").arg(d).arg(QString::fromUtf8(domDevices[d].Name));
        }
        if (fastDevices.size() != domDevices.size())
            return QStringLiteral("%1 devices against %2").arg(fastDevices.size()).arg(domDevices.size());
        if (fast[f].vcommentmodule != dom[f].vcommentmodule)
            return QStringLiteral("the module groups");
    }
    return QStringLiteral("the file records");
}

// Both trees give the same result, model and export for the file.
void requireSameBothWays(const QString &path, EsiTree expectedTree)
{
    const Loaded fast = load(path, EsiTree::Fast);
    const Loaded dom = load(path, EsiTree::Dom);
    QCOMPARE(fast.result.status, dom.result.status);
    QCOMPARE(fast.result.errorText, dom.result.errorText);
    QCOMPARE(fast.result.line, dom.result.line);
    QCOMPARE(fast.result.column, dom.result.column);
    QVERIFY2(fast.files == dom.files, qPrintable(firstDifference(fast.files, dom.files)));
    if (fast.result.status == EsiLoadResult::Loaded)
        QCOMPARE(exportAll(fast.files), exportAll(dom.files));
    QCOMPARE(fast.result.tree, expectedTree);
}

void addFileRows(const QString &directory, const QStringList &patterns, const QString &prefix)
{
    QDirIterator files(directory, patterns, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    paths.sort();
    for (const QString &path : paths)
        QTest::newRow(qPrintable(prefix + QDir(directory).relativeFilePath(path))) << path;
}

// An ESI document of one device whose elements (inside Device) are deviceBody, after the given prolog.
QByteArray esiDocument(const QByteArray &deviceBody, const QByteArray &prolog = "<?xml version=\"1.0\"?>\n")
{
    return prolog + "<EtherCATInfo><Vendor><Id>#x2</Id></Vendor><Descriptions><Devices><Device>" + deviceBody +
           "</Device></Devices></Descriptions></EtherCATInfo>\n";
}

// The UTF-8 text as UTF-16, little-endian, behind its byte-order mark.
QByteArray utf16Of(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// A document whose Name holds sequence at the end of the first `boundary` bytes (a comment before it fills them),
// then "x": Qt's input source decodes a kilobyte at a time and carries a sequence cut there over to the next.
QByteArray cutAt(int boundary, const QByteArray &sequence)
{
    const QByteArray empty = esiDocument("<!----><Name>");
    const int padding = boundary - empty.indexOf("<Name>") - 6 - sequence.size();
    return esiDocument("<!--" + QByteArray(padding, 'a') + "--><Name>" + sequence + "x</Name>");
}

// The document written into a file of `directory`: its path.
QString writtenFile(const QTemporaryDir &directory, const QByteArray &document)
{
    const QString path = directory.filePath(QStringLiteral("construct.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray esiWithModules(const QByteArray &modulesBody)
{
    return "<EtherCATInfo><Vendor><Id>2</Id></Vendor><Descriptions><Devices/><Modules>" + modulesBody +
           "</Modules></Descriptions></EtherCATInfo>";
}

} // namespace

void TestFastReader::filesGiveTheSameModel_data()
{
    QTest::addColumn<QString>("path");
    addFileRows(QStringLiteral(OXL_TEST_DATA_DIR), {QStringLiteral("*.xml"), QStringLiteral("*.bin")}, QString());
    if (QDir(QStringLiteral(OXL_ESI_SAMPLES_DIR)).exists())
        addFileRows(QStringLiteral(OXL_ESI_SAMPLES_DIR), {QStringLiteral("*.xml")}, QStringLiteral("sample "));
}

void TestFastReader::filesGiveTheSameModel()
{
    QFETCH(QString, path);
    const Loaded fast = load(path, EsiTree::Fast);
    // Every real vendor file is read by the fast tree; fixtures and hostile files may need the DOM.
    const bool sample = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("sample "));
    requireSameBothWays(path, sample ? EsiTree::Fast : fast.result.tree);
}

void TestFastReader::constructsGiveTheSameModel_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<EsiTree>("tree");
    const EsiTree fast = EsiTree::Fast;
    const EsiTree dom = EsiTree::Dom;

    // Read by the fast tree as Qt's DOM reads them.
    QTest::newRow("prefixed names") << esiDocument("<e:Type xmlns:e=\"urn:e\" e:ProductCode=\"#x7\">T</e:Type>")
                                    << fast;
    QTest::newRow("namespace declaration named like an attribute")
        << esiDocument("<Type xmlns:ProductCode=\"#x99\">T</Type>") << fast;
    QTest::newRow("carriage returns kept")
        << esiDocument("<Name>a\r\nb\r</Name><Sm Enable=\"\r1\">\rMBoxIn</Sm>") << fast;
    QTest::newRow("reference kept in character data")
        << esiDocument("<Name><![CDATA[Drive &amp; Motion]]></Name>") << fast;
    QTest::newRow("ampersand in character data") << esiDocument("<Name><![CDATA[Inputs & Outputs]]></Name>") << fast;
    QTest::newRow("character data in texts") << esiDocument("<Name><![CDATA[ <x> ]]>y<![CDATA[]]></Name>") << fast;
    QTest::newRow("text split by comments") << esiDocument("<Name>a<!-- c -->b<?p i?>c</Name>") << fast;
    QTest::newRow("text of nested elements")
        << esiDocument("<Name>a<b> c <i>\xC2\xA0</i></b> <![CDATA[]]]]>d</Name><Sm>MBox<x>In</x></Sm>") << fast;
    QTest::newRow("references") << esiDocument("<Name>&lt;&amp;&#65;&#x42;&#xFFFD;&quot;</Name>") << fast;
    QTest::newRow("no-break spaces are white space")
        << esiDocument("<Slots><Slot><ModuleIdent>\xC2\xA0</ModuleIdent><ModuleIdent>&#160;&#32;</ModuleIdent>"
                       "<ModuleClass> \xE2\x80\x83<Class>A</Class>\xC2\xA0<Name>N</Name></ModuleClass></Slot></Slots>")
        << fast;
    QTest::newRow("text nodes counted")
        << esiDocument("<Slots><Slot><ModuleIdent>1<!--x-->2<?p?>\xC2\xA0x</ModuleIdent></Slot></Slots>") << fast;
    QTest::newRow("first node of channel info")
        << esiDocument("<Profile><ChannelInfo><?p?><ProfileNo>402</ProfileNo></ChannelInfo></Profile>"
                       "<Profile><ChannelInfo>\xC2\xA0<ProfileNo>5001</ProfileNo></ChannelInfo></Profile>")
        << fast;
    QTest::newRow("control characters") << esiDocument("<Name>\x01\x1f&#x7;</Name>") << fast;
    QTest::newRow("comments group modules")
        << esiWithModules("<!-- A -->\r\n<?p?><!--B--><Module><Name>1</Name></Module>x<Other/><Module/><!-- &amp; -->"
                          "<Module/><!--end-->")
        << fast;
    QTest::newRow("latin-1") << esiDocument("<Name>M\xFC"
                                            "ller \xA0</Name>",
                                            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                             << fast;
    QTest::newRow("latin-1 that is valid UTF-8")
        << esiDocument("<Name>M\xC3\xBCller</Name>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << fast;
    // Qt's input source looks for the encoding in the first kilobyte only: it reads this file as UTF-8.
    QTest::newRow("encoding declared after 1000 blanks")
        << esiDocument("<Name>M\xFCller</Name>",
                       "<?xml version=\"1.0\"" + QByteArray(1000, ' ') + "encoding=\"ISO-8859-1\"?>")
        << fast;
    for (const int boundary : {1024, 4096, 8192}) {
        QTest::addRow("two of three bytes cut at %d", boundary) << cutAt(boundary, "\xE2\x82") << fast;
        QTest::addRow("three of four bytes cut at %d", boundary) << cutAt(boundary, "\xF0\x9F\x98") << fast;
    }
    QTest::newRow("GB2312") << esiDocument("<Name>\xD6\xD0\xCE\xC4</Name>",
                                           "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>")
                            << fast;
    QTest::newRow("UTF-16 with byte-order mark")
        << utf16Of(esiDocument("<Name>\xC3\xA4</Name>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>")) << fast;
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF") + esiDocument("<Name>x</Name>") << fast;
    QTest::newRow("invalid UTF-8 decoded as Qt does") << esiDocument("<Name>a\xC3(\xED\xA0\x80\xFF</Name>") << fast;
    QTest::newRow("astral character") << esiDocument("<Name>\xF0\x9F\x98\x80</Name>") << fast;
    QTest::newRow("byte-order mark characters in texts")
        << esiDocument("<Name>\xEF\xBB\xBF</Name><Type ProductCode=\"\xEF\xBB\xBF\xEF\xBB\xBF"
                       "12\">\xEF\xBB\xBFT</Type><Fmmu Sm=\"&#xFEFF;1\"/>")
        << fast;

    // Left to the DOM: the fast tree would read them otherwise.
    QTest::newRow("character reference beyond 16 bits") << esiDocument("<Name>&#x1F600;</Name>") << dom;
    QTest::newRow("character reference to a surrogate") << esiDocument("<Name>a&#xD800;b</Name>") << dom;
    QTest::newRow("character reference 0") << esiDocument("<Name>a&#0;b</Name>") << dom;
    QTest::newRow("undeclared entity") << esiDocument("<Slots><Slot><ModuleIdent>&x;</ModuleIdent></Slot></Slots>")
                                       << dom;
    QTest::newRow("document type") << esiDocument("<Name>x</Name>", "<!DOCTYPE EtherCATInfo>") << dom;
    QTest::newRow("attribute local names repeat")
        << esiDocument("<Type a:ProductCode=\"1\" ProductCode=\"2\" xmlns:a=\"urn:a\">T</Type>") << dom;
    QTest::newRow("name beyond ASCII") << esiDocument("<N\xC3\xA4me>x</N\xC3\xA4me><Name>y</Name>") << dom;
    QTest::newRow("version 1.1") << esiDocument("<Name>x</Name>", "<?xml version=\"1.1\"?>") << dom;
    QTest::newRow("two byte-order marks")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") + esiDocument("<Name>x</Name>", "") << dom;
    QTest::newRow("character 0xFFFE") << esiDocument("<Name>\xEF\xBF\xBE</Name>") << dom;
    QTest::newRow("NUL byte") << esiDocument(QByteArray("<Name>a\0b</Name>", 16)) << dom;

    // Not well-formed for Qt, though pugixml takes them: the DOM reports the error.
    QTest::newRow("second root") << esiDocument("<Name>x</Name>") + "<x/>" << dom;
    QTest::newRow("text after the root") << esiDocument("<Name>x</Name>") + "x" << dom;
    QTest::newRow("double hyphen in a comment") << esiDocument("<!-- a -- b -->") << dom;
    QTest::newRow("comment ending in a hyphen") << esiDocument("<!-- a --->") << dom;
    QTest::newRow("end of character data in text") << esiDocument("<Name>]]></Name>") << dom;
    QTest::newRow("less-than in an attribute") << esiDocument("<Type ProductCode=\"<\">T</Type>") << dom;
    QTest::newRow("instruction named xml") << esiDocument("<?xml x?>") << dom;
    QTest::newRow("declaration after white space") << " " + esiDocument("<Name>x</Name>") << dom;
    QTest::newRow("standalone maybe") << esiDocument("", "<?xml version=\"1.0\" standalone=\"maybe\"?>") << dom;
    QTest::newRow("entity declared, never used")
        << esiDocument("<Name>x</Name>", "<!DOCTYPE EtherCATInfo [<!ENTITY e \"v\">]>") << dom;
    QTest::newRow("nested too deep") << esiDocument(QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300))
                                     << dom;

    // Namespace declarations: the fast tree reads them up to the limits the DOM's parse holds them to, 8 on one
    // element and 16 in scope, and leaves a file beyond them to the DOM, which refuses it.
    QByteArray eight;
    for (int i = 0; i < 8; ++i)
        eight += " xmlns:p" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\"";
    QByteArray sixteen = "<Info" + eight + "><Group" + QByteArray(eight).replace(" xmlns:p", " xmlns:q") + ">";
    QTest::newRow("namespace declarations at the limits")
        << esiDocument(sixteen + "<Name>x</Name></Group></Info>") << fast;
    QTest::newRow("namespace declarations beyond the limit in scope")
        << esiDocument(sixteen + "<Name xmlns=\"urn:n\">x</Name></Group></Info>") << dom;
    QTest::newRow("namespace declarations beyond the limit on one element")
        << esiDocument("<Name" + eight + " xmlns=\"urn:n\">x</Name>") << dom;
}

void TestFastReader::constructsGiveTheSameModel()
{
    QFETCH(QByteArray, document);
    QFETCH(EsiTree, tree);
    QTemporaryDir directory;
    requireSameBothWays(writtenFile(directory, document), tree);
}

void TestFastReader::undeclaredEntitiesReadAsQtsPlainParse_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("deviceType"); // what the profile gives as the first element of ChannelInfo
    // An entity in an attribute value is dropped from the value; one in a text leaves an entity-reference node.
    QTest::newRow("in an attribute of channel info's first element")
        << esiDocument("<Profile><ChannelInfo><ProfileNo Tag=\"a&nbsp;\">402</ProfileNo></ChannelInfo></Profile>") << 1;
    QTest::newRow("in a text, then in an attribute")
        << esiDocument("<Profile><ChannelInfo>&x;<ProfileNo Tag=\"&y;\">402</ProfileNo></ChannelInfo></Profile>") << 0;
    QTest::newRow("several in attributes beside other references")
        << esiDocument("<Type ProductCode=\"&lt;&a;#x7&#65;&b;\" RevisionNo=\"&amp;&c;1\">T&d;</Type>"
                       "<Profile Name=\"&e;\"><ChannelInfo><ProfileNo A=\"&f;&g;\">5001</ProfileNo></ChannelInfo>"
                       "</Profile>")
        << 3;
}

void TestFastReader::undeclaredEntitiesReadAsQtsPlainParse()
{
    // Both trees give the model of QDomDocument's plain parse.
    QFETCH(QByteArray, document);
    QTemporaryDir directory;
    const QString path = writtenFile(directory, document);
    QDomDocument plain;
    QVERIFY(plain.setContent(document, true));
    QVector<str_FilenameDevice> expected;
    QVERIFY(read_xmldevice(plain, path, expected));
    QTEST(int(expected[0].device[0].m_iDeviceType), "deviceType");
    for (const EsiTree tree : {EsiTree::Fast, EsiTree::Dom}) {
        const Loaded loaded = load(path, tree);
        QVERIFY(loaded.result.ok());
        QVERIFY2(loaded.files == expected, qPrintable(firstDifference(loaded.files, expected)));
    }
}

void TestFastReader::severalFilesJoinInTheirOrder()
{
    const QString data = QStringLiteral(OXL_TEST_DATA_DIR);
    const QStringList paths = {data + QStringLiteral("/esi/pdos.xml"),   data + QStringLiteral("/esi/missing.xml"),
                               data + QStringLiteral("/esi/slots.xml"),  data + QStringLiteral("/esi/no_vendor.xml"),
                               data + QStringLiteral("/esi/latin1.xml"), data + QStringLiteral("/esi/pdos.xml")};
    QVector<str_FilenameDevice> oneByOne;
    QVector<EsiLoadResult::Status> statuses;
    for (const QString &path : paths)
        statuses.append(esi_load_file(path, oneByOne).status);

    QVector<EsiLoadedFile> loaded = esi_load_files(paths);
    QCOMPARE(loaded.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(loaded[i].path, paths[i]);
        QCOMPARE(loaded[i].result.status, statuses[i]);
    }
    QVector<str_FilenameDevice> joined{str_FilenameDevice()}; // records join behind what the list holds
    for (EsiLoadedFile &file : loaded)
        esi_join_loaded(file, joined);
    QCOMPARE(joined.size(), 1 + oneByOne.size());
    QVERIFY(joined.mid(1) == oneByOne);
}

namespace {

const char memoryChildOption[] = "--tree-memory-child";
const QString vendorFile = QStringLiteral(OXL_ESI_SAMPLES_DIR "/Beckhoff EL1xxx.xml");

// The child of treeMemoryGivenBack: after a small file has set up what any load sets up once, it loads the vendor
// file 24 times one after the other, keeping every model as the window keeps its files. Each load after the first
// adds its model only; the first may add no more than twice that: a tree kept after its load would be three models
// more. 0 when it holds.
int measureTreeMemory()
{
    QVector<str_FilenameDevice> files;
    esi_load_file(QStringLiteral(OXL_TEST_DATA_DIR "/esi/pdos.xml"), files);
    files.clear();
    const std::int64_t before = testsystem::residentKilobytes();
    esi_load_file(vendorFile, files);
    const std::int64_t first = testsystem::residentKilobytes() - before;
    for (int i = 1; i < 24; ++i)
        esi_load_file(vendorFile, files);
    const std::int64_t eachModel = (testsystem::residentKilobytes() - before - first) / 23;
    if (first > 2 * eachModel)
        std::fprintf(stderr, "the first load keeps %lld KiB, a model takes %lld KiB\n", static_cast<long long>(first),
                     static_cast<long long>(eachModel));
    return files.size() == 24 && first <= 2 * eachModel ? 0 : 1;
}

} // namespace

void TestFastReader::treeMemoryGivenBack()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer keeps freed memory in quarantine");
#else
    if (!QFile::exists(vendorFile))
        QSKIP("the vendor files are absent");
    if (testsystem::residentKilobytes() < 0)
        QSKIP("this system tells no process its resident memory");
    // A child process (this executable started again), so that the memory the test run holds already does not
    // count.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(memoryChildOption)});
    QVERIFY2(child.waitForFinished(-1), qPrintable(child.errorString()));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
#endif
}

// Run with memoryChildOption, the executable measures the tree's memory (treeMemoryGivenBack) instead of running
// the tests.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], memoryChildOption) == 0)
        return measureTreeMemory();
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestFastReader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fastreader.moc"
