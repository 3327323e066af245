// Files a user may open or drop that are broken or built to hurt: each gives a clear result, in bounded time and
// memory, and never a crash. The fixtures are in tests/data/hostile/ (README.md there says what each holds); the
// large ones are built here.
#include "derive/slotrows.h"
#include "esi/documentparse.h"
#include "esi/readerlimits.h"
#include "esi/xmlparsing.h"
#include "model/xmlparsing.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlimport.h"
#include "tests/testsupport_addressspacelimit.h"
#include "tests/testsupport_system.h"
#include "tst_oxlsupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(EsiTree)
Q_DECLARE_METATYPE(EsiLoadResult::Status)

class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    void xmlRefused_data();
    void xmlRefused();
    void xmlNestedTooDeep();
    void xmlNestedDeepButWithinLimit();
    void xmlAttributesBeyondLimit_data();
    void xmlAttributesBeyondLimit();
    void xmlManyAttributesReadNoFurther();
    void xmlAttributeCountNotFooled_data();
    void xmlAttributeCountNotFooled();
    void xmlNamespaceDeclarationsBounded_data();
    void xmlNamespaceDeclarationsBounded();
    void xmlFromNamedPipe_data();
    void xmlFromNamedPipe();
    void esiFieldLimits();
    void esiPdoOf65535Entries();
    void esiOversamplingBounded();
    void esiDefaultModulesBounded();
    void esi100000Slots();
    void esiBeyondMemory_data();
    void esiBeyondMemory();
    void oxlImportResult_data();
    void oxlImportResult();
    void oxlDumpStopsAtBrokenHead_data();
    void oxlDumpStopsAtBrokenHead();
    void oxlDumpOfRecordBeyondFile();
    void oxlDumpOfManyRecords();
    void oxlCountsBoundedByRecord();
    void oxlBitLengthsBeyond32Bits();
    void oxlSlotsBeyondTable();
    void oxlExportOfTooManySlots();
    void oxlModuleStartupOfOneMegabyte();
};

namespace {

QString hostile(const char *name)
{
    return QStringLiteral(OXL_TEST_DATA_DIR "/hostile/") + QLatin1String(name);
}

struct Imported
{
    bool ok = false;
    int errorCode = 1;
    QVector<str_FilenameDevice> files;
};

Imported importStream(FILE *stream)
{
    Imported result;
    result.ok = device_writeoxltodevices(stream, QStringLiteral("hostile.oxl"), result.files, &result.errorCode);
    std::fclose(stream);
    return result;
}

Imported importFile(const QString &path)
{
    FILE *stream = OXL_open_file(path, "rb");
    if (!stream)
        qFatal("cannot open %s", qPrintable(path));
    return importStream(stream);
}

QByteArray exportAll(const QVector<str_FilenameDevice> &files)
{
    QVector<QPair<int, int>> positions;
    for (int f = 0; f < files.size(); ++f) {
        for (int d = 0; d < files[f].device.size(); ++d)
            positions.append({f, d});
    }
    return writtenBytes([&](FILE *stream) {
        int errorCode = 0;
        QVERIFY(OXL_write_devices(stream, files, positions, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), &errorCode));
    });
}

struct Dump
{
    bool ok = false;
    QByteArray text;
};

Dump dumpFile(const QString &path)
{
    FILE *in = OXL_open_file(path, "rb");
    if (!in)
        qFatal("cannot open %s", qPrintable(path));
    Dump dump;
    dump.text = writtenBytes([&](FILE *out) {
        int errorCode = 1;
        dump.ok = OXL_write_log_devices(out, in, &errorCode);
        QCOMPARE(errorCode, 0);
    });
    std::fclose(in);
    return dump;
}

struct Loaded
{
    EsiLoadResult result;
    QVector<str_FilenameDevice> files;
};

Loaded loadEsi(const QString &path, EsiTree tree = EsiTree::Fast)
{
    Loaded loaded;
    loaded.result = esi_load_file(path, loaded.files, tree);
    return loaded;
}

// A document in memory that counts how many of its bytes a reader took.
class CountingBuffer : public QBuffer
{
public:
    explicit CountingBuffer(const QByteArray &bytes) { setData(bytes); }
    qint64 bytesRead() const { return m_bytesRead; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 read = QBuffer::readData(data, size);
        m_bytesRead += std::max<qint64>(read, 0);
        return read;
    }

private:
    qint64 m_bytesRead = 0;
};

// Writes `text` into a file of `directory` and loads it.
Loaded loadEsiText(const QTemporaryDir &directory, const QByteArray &text, EsiTree tree = EsiTree::Fast)
{
    const QString path = directory.filePath(QStringLiteral("built.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    return loadEsi(path, tree);
}

// Parses `text` through the DOM, which must refuse it: how many of its bytes the parse read (-1 when it did not
// refuse), and the line of the error in *line.
qint64 bytesReadByRefusedParse(const QByteArray &text, int *line)
{
    CountingBuffer source(text);
    source.open(QIODevice::ReadOnly);
    QDomDocument document;
    QString errorText;
    int column = 0;
    if (parse_esi_document(&source, document, &errorText, line, &column))
        return -1;
    return source.bytesRead();
}

// An ESI document of one device whose elements (inside Device) are `deviceBody`.
QByteArray esiWithDevice(const QByteArray &deviceBody)
{
    return "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>2</Id></Vendor><Descriptions><Devices><Device>"
           "<Type ProductCode=\"#x1\">Built</Type><Name>Built</Name>" +
           deviceBody + "</Device></Devices></Descriptions></EtherCATInfo>\n";
}

// `count` attributes named a0, a1, ...
QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return text;
}

// The device's elements with one element of `count` attributes among them.
QByteArray esiWithAttributes(int count)
{
    return esiWithDevice("<Extra" + attributes(count) + "/>");
}

// `count` namespace declarations of the prefixes `prefix`0, `prefix`1, ...
QByteArray declarations(const char *prefix, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " xmlns:" + QByteArray(prefix) + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\"";
    return text;
}

// The 1-based line and column of text[at].
QPair<int, int> positionOf(const QByteArray &text, int at)
{
    return {text.left(at).count('\n') + 1, at - text.lastIndexOf('\n', at - 1)};
}

// Runs `check` with the address space of this process held to `bytes` beyond what it holds already, where the system
// has such a limit (a sanitizer reserves more address space than any such limit would leave: its build runs without
// one). The check prints what went wrong; true when it passed.
bool passesWithinMemory(std::uint64_t bytes, const std::function<bool()> &check)
{
#if defined(__SANITIZE_ADDRESS__)
    const bool limited = false;
#else
    const bool limited = AddressSpaceLimit::available;
#endif
    try {
        const std::unique_ptr<AddressSpaceLimit> limit(limited ? new AddressSpaceLimit(bytes) : nullptr);
        return check();
    } catch (const std::bad_alloc &) {
        fprintf(stderr, "out of memory\n");
        return false;
    }
}

int commandCount(const str_EtherCatDevice &device)
{
    return device.Mailbox.COE.InitCmd.vinitcmd.size() + device.mMailbox.COE.vinitcmd.size();
}

// The device's export imports back as one device with every PDO and startup command.
void requireRoundTrip(const QVector<str_FilenameDevice> &files)
{
    const QByteArray exported = exportAll(files);
    QVERIFY(!recordWalk(exported).isEmpty());
    const Imported again = importStream(streamOf(exported));
    QVERIFY(again.ok);
    QCOMPARE(again.files.size(), 1);
    const str_EtherCatDevice &original = files[0].device[0];
    const str_EtherCatDevice &imported = again.files[0].device[0];
    QCOMPARE(commandCount(imported), commandCount(original));
}

} // namespace

// ------------------------------------------------------------------------------------------------------------------
// XML documents

void TestHostile::xmlRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("errorPart");
    QTest::addColumn<int>("line");
    // Entity declarations are refused at the first one, on line 3, before anything is expanded: the bomb would take
    // gigabytes, and the external entity would read a local file into the device's type.
    const QString noEntities = QStringLiteral("entity declarations are not supported in device descriptions");
    QTest::newRow("entity bomb") << hostile("xml_entity_bomb.xml") << noEntities << 3;
    QTest::newRow("external entity") << hostile("xml_external_entity.xml") << noEntities << 3;
    QTest::newRow("cut in an element") << hostile("xml_truncated.xml") << QString() << 9;
    QTest::newRow("binary garbage") << hostile("garbage.bin") << QString() << 1;
    QTest::newRow("empty file") << hostile("empty.xml") << QString() << 1;
}

void TestHostile::xmlRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, errorPart);
    const Loaded loaded = loadEsi(file);
    QCOMPARE(loaded.result.status, EsiLoadResult::NotWellFormed);
    QVERIFY(!loaded.result.errorText.isEmpty());
    QVERIFY2(loaded.result.errorText.contains(errorPart), qPrintable(loaded.result.errorText));
    QTEST(loaded.result.line, "line");
    QVERIFY(loaded.files.isEmpty());
}

void TestHostile::xmlNestedTooDeep()
{
    // 100000 levels would take Qt's DOM parser seconds and then overflow its stack; the parse stops at the first
    // element beyond the limit and the loader reports it as a parse error.
    const int levels = 100000;
    QByteArray text = "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>2</Id></Vendor>\n";
    text += QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels) + "</EtherCATInfo>\n";
    QTemporaryDir directory;
    const Loaded loaded = loadEsiText(directory, text);
    QCOMPARE(loaded.result.status, EsiLoadResult::NotWellFormed);
    QVERIFY2(loaded.result.errorText.contains(QString::number(kXmlNestingMax)), qPrintable(loaded.result.errorText));
    // The root is level 1, so the first refused element is the 256th <a> of line 3, which ends at column 768.
    QCOMPARE(loaded.result.line, 3);
    QCOMPARE(loaded.result.column, 3 * kXmlNestingMax);
    QVERIFY(loaded.files.isEmpty());

    // The parse stops there rather than reading on. The refused element ends within the first kilobyte of the 700 KB
    // and Qt's reader takes a kilobyte at a time, so 16 KB leave room for any read-ahead.
    int line = 0;
    const qint64 read = bytesReadByRefusedParse(text, &line);
    QVERIFY(read >= 0);
    QCOMPARE(line, 3);
    QVERIFY2(read < 16 * 1024, qPrintable(QString::number(read)));
}

void TestHostile::xmlNestedDeepButWithinLimit()
{
    // Nesting up to the limit is no fault: the device inside still loads.
    const int wrappers = kXmlNestingMax - 4; // EtherCATInfo, Descriptions, Devices and Device are the other levels
    QByteArray text = "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>2</Id></Vendor><Descriptions><Devices>";
    text += QByteArray("<Group>").repeated(wrappers - 1) + "<Device><Name>Deep</Name></Device>";
    text += QByteArray("</Group>").repeated(wrappers - 1) + "</Devices></Descriptions></EtherCATInfo>\n";
    QTemporaryDir directory;
    const Loaded loaded = loadEsiText(directory, text);
    QCOMPARE(loaded.result.status, EsiLoadResult::Loaded);
    QCOMPARE(loaded.files.size(), 1);
    QCOMPARE(loaded.files[0].device.size(), 1);
}

void TestHostile::xmlAttributesBeyondLimit_data()
{
    QTest::addColumn<EsiTree>("tree");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("refused");
    for (const EsiTree tree : {EsiTree::Fast, EsiTree::Dom}) {
        const char *name = tree == EsiTree::Fast ? "fast tree" : "DOM";
        QTest::addRow("%s, at the limit", name) << tree << kXmlAttributesMax << false;
        QTest::addRow("%s, one beyond", name) << tree << kXmlAttributesMax + 1 << true;
    }
}

void TestHostile::xmlAttributesBeyondLimit()
{
    // Both trees refuse the element, with its position, as a parse error; at the limit the file loads.
    QFETCH(EsiTree, tree);
    QFETCH(int, count);
    QFETCH(bool, refused);
    const QByteArray text = esiWithAttributes(count);
    QTemporaryDir directory;
    const Loaded loaded = loadEsiText(directory, text, tree);
    if (!refused) {
        QCOMPARE(loaded.result.status, EsiLoadResult::Loaded);
        QCOMPARE(loaded.files.size(), 1);
        return;
    }
    QCOMPARE(loaded.result.status, EsiLoadResult::NotWellFormed);
    QCOMPARE(loaded.result.errorText, QStringLiteral("an element with more than 1024 attributes"));
    QCOMPARE(loaded.result.line, 2);
    QCOMPARE(loaded.result.column, text.indexOf("<Extra") - text.indexOf('\n'));
    QVERIFY(loaded.files.isEmpty());
}

void TestHostile::xmlManyAttributesReadNoFurther()
{
    // Qt's time grows with the square of an element's attributes (20000 take it seconds): the parse stops within a
    // few kilobytes of the element's start, before Qt reads the rest of them.
    const QByteArray text = esiWithAttributes(20000);
    int line = 0;
    const qint64 read = bytesReadByRefusedParse(text, &line);
    QVERIFY(read >= 0);
    QCOMPARE(line, 2);
    QVERIFY2(read < 32 * 1024, qPrintable(QString::number(read)));
}

void TestHostile::xmlAttributeCountNotFooled_data()
{
    QTest::addColumn<QByteArray>("prolog");     // between the XML declaration and the root
    QTest::addColumn<QByteArray>("before");     // inside the device, before the element of many attributes
    QTest::addColumn<QByteArray>("namespaces"); // declared on that element besides its attributes
    // Quotes and '>' in comments, instructions, character data and the document type with its internal subset are
    // no markup; a start tag in them (1025 attributes, commented out) counts for nothing.
    const QByteArray oldElement = "<Old" + attributes(kXmlAttributesMax + 1) + "/>";
    QTest::newRow("comment before the root") << QByteArray("<!-- it's \"a\" > b -->\n") << QByteArray() << QByteArray();
    QTest::newRow("start tag in a comment") << QByteArray() << "<!-- was > " + oldElement + " -->" << QByteArray();
    QTest::newRow("instruction") << QByteArray() << QByteArray("<?note it's > \"a?>") << QByteArray();
    QTest::newRow("character data") << QByteArray() << "<Comment><![CDATA[it's > " + oldElement + "]]></Comment>"
                                    << QByteArray();
    QTest::newRow("document type's comment with an apostrophe")
        << QByteArray("<!DOCTYPE EtherCATInfo [<!-- it's -->]>\n") << QByteArray() << QByteArray();
    QTest::newRow("document type's comment with a start tag")
        << "<!DOCTYPE EtherCATInfo [<!-- was > " + oldElement + " -->]>\n"
        << QByteArray() << QByteArray();
    QTest::newRow("document type's instruction") << "<!DOCTYPE EtherCATInfo [<?note it's > " + oldElement + "?>]>\n"
                                                 << QByteArray() << QByteArray();
    QTest::newRow("document type's literal")
        << QByteArray("<!DOCTYPE EtherCATInfo [<!ATTLIST Old a CDATA \"it's > x\" b CDATA 'say \"a\"'>]>\n")
        << QByteArray() << QByteArray();
    QTest::newRow("namespace declarations beside")
        << QByteArray() << QByteArray() << declarations("p", kXmlNamespacesPerElementMax - 1) + " xmlns=\"urn:d\"";
}

void TestHostile::xmlAttributeCountNotFooled()
{
    // Both trees refuse the element of one attribute beyond the limit, at its position, and load it at the limit.
    QFETCH(QByteArray, prolog);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, namespaces);
    QTemporaryDir directory;
    for (const int count : {kXmlAttributesMax, kXmlAttributesMax + 1}) {
        QByteArray text = esiWithDevice(before + "<Extra" + namespaces + attributes(count) + "/>");
        text.replace("?>\n", "?>\n" + prolog);
        const auto position = positionOf(text, text.indexOf("<Extra"));
        for (const EsiTree tree : {EsiTree::Fast, EsiTree::Dom}) {
            const Loaded loaded = loadEsiText(directory, text, tree);
            if (count == kXmlAttributesMax) {
                QVERIFY2(loaded.result.ok(), qPrintable(loaded.result.reason));
                QCOMPARE(loaded.files.size(), 1);
                continue;
            }
            QCOMPARE(loaded.result.status, EsiLoadResult::NotWellFormed);
            QCOMPARE(loaded.result.errorText, QStringLiteral("an element with more than 1024 attributes"));
            QCOMPARE(loaded.result.line, position.first);
            QCOMPARE(loaded.result.column, position.second);
        }
    }
}

void TestHostile::xmlNamespaceDeclarationsBounded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("errorText");       // empty: the file loads
    QTest::addColumn<QByteArray>("refusedAfter"); // the refusal is reported right after the first of these bytes
    const QByteArray head = "<?xml version=\"1.0\"?>\n<EtherCATInfo";
    const QByteArray device = "><Vendor><Id>2</Id></Vendor><Descriptions><Devices><Device><Name>N</Name></Device>"
                              "</Devices></Descriptions>";
    const QByteArray tail = "</EtherCATInfo>\n";
    const QString perElement = QStringLiteral("an element with more than 8 namespace declarations");
    const QString inScope = QStringLiteral("an element with more than 16 namespace declarations in scope");
    const QByteArray ninth = "=\"urn:8\"";
    // Each took Qt's parser seconds to minutes (the time grows with the square of the prefixes in scope times the
    // elements) or hundreds of megabytes (the prefixes copied at every element that declares one).
    const QByteArray empties = QByteArray("<c/>").repeated(4000);
    QTest::newRow("1024 prefixes over 4000 empty elements")
        << head + declarations("p", 1024) + device + empties + tail << perElement << ninth;
    QTest::newRow("twice 1024 prefixes over 4000 empty elements")
        << head + declarations("p", 1024) + device + "<g" + declarations("q", 1024) + ">" + empties + "</g>" + tail
        << perElement << ninth;
    QTest::newRow("1024 prefixes over 30000 empty elements")
        << head + declarations("p", 1024) + device + QByteArray("<c/>").repeated(30000) + tail << perElement << ninth;
    QByteArray nested;
    for (int level = 0; level < 250; ++level)
        nested += "<n" + declarations(qPrintable(QStringLiteral("p%1_").arg(level)), 100) + ">";
    QTest::newRow("250 nested elements of 100 prefixes")
        << head + device + nested + QByteArray("</n>").repeated(250) + tail << perElement << ninth;

    // The limits themselves: 8 on one element, 16 in scope, a declaration made again counted again.
    const QByteArray eight = declarations("p", 8);
    QTest::newRow("8 on the root, 8 below")
        << head + eight + device + "<g" + declarations("q", 8) + "/>" + tail << QString() << QByteArray();
    QTest::newRow("8 on the root, 8 below, 1 below that")
        << head + eight + device + "<g" + declarations("q", 8) + "><h xmlns=\"urn:h\"/></g>" + tail << inScope
        << QByteArray("\"urn:h\"");
    QTest::newRow("9 on one element") << head + device + "<g" + declarations("q", 9) + "/>" + tail << perElement
                                      << ninth;
    QTest::newRow("the default namespace 16 levels deep")
        << head + device + QByteArray("<g xmlns=\"urn:g\">").repeated(16) + QByteArray("</g>").repeated(16) + tail
        << QString() << QByteArray();
    QTest::newRow("the default namespace 17 levels deep")
        << head + device + QByteArray("<g xmlns=\"urn:g\">").repeated(16) + "<g xmlns=\"urn:last\"/>" +
               QByteArray("</g>").repeated(16) + tail
        << inScope << QByteArray("\"urn:last\"");
}

void TestHostile::xmlNamespaceDeclarationsBounded()
{
    // Both trees refuse the declaration beyond a limit with its position, or load the file, taking no more than
    // 100 MB.
    QFETCH(QByteArray, text);
    QFETCH(QString, errorText);
    QFETCH(QByteArray, refusedAfter);
    const auto position = positionOf(text, text.indexOf(refusedAfter) + refusedAfter.size());
    QTemporaryDir directory;
    for (const EsiTree tree : {EsiTree::Fast, EsiTree::Dom}) {
        const bool passed = passesWithinMemory(100u << 20, [&] {
            const Loaded loaded = loadEsiText(directory, text, tree);
            if (errorText.isEmpty()
                    ? loaded.result.ok() && loaded.files.size() == 1
                    : loaded.result.status == EsiLoadResult::NotWellFormed && loaded.result.errorText == errorText &&
                          loaded.result.line == position.first && loaded.result.column == position.second)
                return true;
            fprintf(stderr, "%s: %s at %d:%d\n", tree == EsiTree::Fast ? "fast tree" : "DOM",
                    qPrintable(loaded.result.reason), loaded.result.line, loaded.result.column);
            return false;
        });
        QVERIFY(passed);
    }
    // The parse stops at the refused declaration rather than reading on: within the first kilobytes (Qt's reader takes
    // a kilobyte at a time).
    if (!errorText.isEmpty()) {
        int line = 0;
        const qint64 read = bytesReadByRefusedParse(text, &line);
        QVERIFY(read >= 0);
        QVERIFY2(read < 16 * 1024, qPrintable(QString::number(read)));
    }
}

void TestHostile::xmlFromNamedPipe_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<EsiTree>("tree");
    QTest::addColumn<EsiLoadResult::Status>("status");
    // The fast tree leaves both files to the DOM, which must read the bytes taken from the pipe already.
    const QByteArray withDoctype = esiWithDevice("").replace("?>\n", "?>\n<!DOCTYPE EtherCATInfo>\n");
    QTest::newRow("document type") << withDoctype << EsiTree::Fast << EsiLoadResult::Loaded;
    QTest::newRow("document type, DOM") << withDoctype << EsiTree::Dom << EsiLoadResult::Loaded;
    QTest::newRow("not well-formed") << esiWithDevice("<Name>") << EsiTree::Fast << EsiLoadResult::NotWellFormed;
}

void TestHostile::xmlFromNamedPipe()
{
    // The test loads from the pipe that a thread writes into; reading the pipe a second time would wait for a writer
    // forever, so after a minute the thread opens the pipe once more, which ends that wait as a failure.
    QFETCH(QByteArray, text);
    QFETCH(EsiTree, tree);
    QFETCH(EsiLoadResult::Status, status);
    if (!testsystem::hasFifos)
        QSKIP("this system has no FIFOs");
    QTemporaryDir directory;
    const QString pipePath = directory.filePath(QStringLiteral("pipe.xml"));
    QVERIFY(testsystem::makeFifo(pipePath));
    std::mutex mutex;
    std::condition_variable loaded;
    bool done = false;
    bool written = false;
    bool waitedForMore = false;
    std::thread writer([&] {
        QFile pipe(pipePath);
        written = pipe.open(QIODevice::WriteOnly) && pipe.write(text) == text.size(); // waits for the load to open it
        pipe.close();
        std::unique_lock<std::mutex> lock(mutex);
        if (!loaded.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) {
            waitedForMore = true;
            QFile again(pipePath);
            again.open(QIODevice::WriteOnly);
        }
    });
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(pipePath, files, tree);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    loaded.notify_one();
    writer.join();
    QVERIFY(written);
    QVERIFY2(!waitedForMore, "the load waited for the pipe to be written again");
    QCOMPARE(result.status, status);
    QCOMPARE(result.tree, EsiTree::Dom);
    if (status == EsiLoadResult::Loaded) {
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].device.size(), 1);
    } else {
        QVERIFY(!result.errorText.isEmpty());
        QCOMPARE(result.line, 2);
    }
}

// ------------------------------------------------------------------------------------------------------------------
// ESI values at their limits

void TestHostile::esiFieldLimits()
{
    const Loaded loaded = loadEsi(hostile("esi_limits.xml"));
    QCOMPARE(loaded.result.status, EsiLoadResult::Loaded);
    const str_EtherCatDevice &device = loaded.files[0].device[0];
    QCOMPARE(device.TypeAttributes.Product_Code, 0xFFFFFFFFu);
    QCOMPARE(device.TypeAttributes.Revision_No, 0u); // beyond 32 bits: no number

    // MaxInstances is held to 16; a value beyond 32 bits converts to 0.
    QCOMPARE(device.Slots.vslot.size(), 2);
    QCOMPARE(device.Slots.vslot[0].Attributes.MaxInstances, 16u);
    QCOMPARE(device.Slots.vslot[1].Attributes.MaxInstances, 0u);

    // The oversampled PDO becomes instances 1 to 65535; indexes wrap at 16 bits: the last PDO index is
    // 0x1a01 + 65534 - 65536 = 0x19ff and its entry 0x6010 + 65534 - 65536 = 0x600e.
    const auto &tx = device.TxPdo.vpdo;
    QCOMPARE(tx.size(), 1 + 65535);
    QCOMPARE(tx[0].Name, QByteArray("Nowhere"));
    QCOMPARE(tx[1].Name, QByteArray("Sample 0"));
    QCOMPARE(tx.last().Name, QByteArray("Sample 65534"));
    QCOMPARE(tx.last().IndexAttributes.Index, quint16(0x19FF));
    QCOMPARE(tx.last().Entry.vPdo_c[0].Index, quint16(0x600E));
    QCOMPARE(tx[9].Attributes.SM, 3);   // instance 9
    QCOMPARE(tx[10].Attributes.SM, -1); // instance 10 and on belong to no sync manager

    // Lengths: the PDO on sync manager 7 counts nowhere; of the instances only the first nine count on SM 3.
    QCOMPARE(device.vSM.size(), 4);
    QCOMPARE(device.vSM[2].Length, 1.0f);
    QCOMPARE(device.vSM[3].Length, 18.0f);

    // The sub-index of 300 is cut to its 8 bits (0x2c) in the mapping value; the index keeps its own 16 bits.
    const auto &coe = device.Mailbox.COE.InitCmd.vinitcmd;
    const auto wide = std::find_if(coe.begin(), coe.end(),
                                   [](const str_InitCmd &cmd) { return cmd.Index == 0xFFFF && cmd.SubIndex == 1; });
    QVERIFY(wide != coe.end());
    QCOMPARE(wide->Data, 0xFFFF2C08u);

    requireRoundTrip(loaded.files);
}

void TestHostile::esiPdoOf65535Entries()
{
    const int entries = 65535;
    const QByteArray pdo = "<RxPdo Sm=\"2\"><Index>#x1600</Index>" +
                           QByteArray("<Entry><BitLen>1</BitLen></Entry>").repeated(entries) + "</RxPdo>";
    const QByteArray sms = "<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm><Sm>Inputs</Sm>";
    QTemporaryDir directory;
    const Loaded loaded =
        loadEsiText(directory, esiWithDevice("<Mailbox><CoE PdoConfig=\"true\"/></Mailbox>" + sms + pdo));
    QCOMPARE(loaded.result.status, EsiLoadResult::Loaded);
    const str_EtherCatDevice &device = loaded.files[0].device[0];
    QCOMPARE(device.RxPdo.vpdo[0].Entry.vPdo_c.size(), entries);
    // 65535 bits: 8191 bytes and 7 bits.
    QCOMPARE(device.vSM[2].Length, 8191.7f);
    // A mapping object has the sub-indexes 1 to 255: mapping clear, the first 255 entries, and the count 255.
    const auto &coe = device.Mailbox.COE.InitCmd.vinitcmd;
    QCOMPARE(coe.size(), 255 + 2);
    QCOMPARE(coe[255].SubIndex, quint8(255));
    QCOMPARE(coe.last().SubIndex, quint8(0));
    QCOMPARE(coe.last().Data, 255u);

    requireRoundTrip(loaded.files);
}

void TestHostile::esiOversamplingBounded()
{
    // Ten PDOs of one entry, each claiming 65535 instances: 2 KB of XML that, expanded in full, would take more than
    // half a gigabyte of PDOs and commands. The file's oversampling budget of 262144 takes the first two whole (their
    // 65534 further instances cost 2 apiece: 262136), the third gets four more instances from the 8 left, the other
    // seven keep their first instance.
    QByteArray pdos;
    for (int p = 0; p < 10; ++p) {
        pdos +=
            "<TxPdo Sm=\"3\" Fixed=\"1\" OSFac=\"1\" OSMin=\"1\" OSMax=\"65535\" OSIndexInc=\"1\"><Index>#x1a00</Index>"
            "<Name>P" +
            QByteArray::number(p) + "</Name><Entry><Index>#x6000</Index><BitLen>16</BitLen></Entry></TxPdo>";
    }
    QTemporaryDir directory;
    const Loaded loaded =
        loadEsiText(directory, esiWithDevice("<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm><Sm>Inputs</Sm>" + pdos));
    QCOMPARE(loaded.result.status, EsiLoadResult::Loaded);
    const auto &tx = loaded.files[0].device[0].TxPdo.vpdo;
    QCOMPARE(tx.size(), 2 * 65535 + 5 + 7);
    QCOMPARE(tx[65534].Name, QByteArray("P0 65534"));
    QCOMPARE(tx[2 * 65535 - 1].Name, QByteArray("P1 65534"));
    QCOMPARE(tx[2 * 65535 + 4].Name, QByteArray("P2 4"));
    for (int p = 3; p < 10; ++p)
        QCOMPARE(tx[2 * 65535 + 5 + p - 3].Name, QByteArray("P") + QByteArray::number(p) + " 0");
}

void TestHostile::esiDefaultModulesBounded()
{
    // 2000 slots that all default to one module of 250 entries and objects plus its PDO: every placement copies the
    // module into the device's module lists. The file's budget of 262144 for default modules takes 1044 placements
    // (1044 * 251 = 262044); the later slots stay empty.
    QByteArray entries;
    QByteArray objects;
    for (int i = 0; i < 50; ++i)
        entries += "<Entry><Index>#x6000</Index><SubIndex>" + QByteArray::number(i + 1) +
                   "</SubIndex><BitLen>8</BitLen></Entry>";
    for (int i = 0; i < 200; ++i)
        objects += "<Object><Index>#x" + QByteArray::number(0x2000 + i, 16) + "</Index><Name>O</Name></Object>";
    const QByteArray module =
        "<Module><Type ModuleIdent=\"#x1001\">M</Type><Name>M</Name><TxPdo Sm=\"3\"><Index>#x1a00</Index>" + entries +
        "</TxPdo><Profile><ProfileNo>402</ProfileNo><Dictionary><Objects>" + objects +
        "</Objects></Dictionary></Profile></Module>";
    const QByteArray slotList =
        "<Slots>" +
        QByteArray("<Slot MaxInstances=\"1\"><Name>S</Name><ModuleIdent Default=\"1\">#x1001</ModuleIdent></Slot>")
            .repeated(2000) +
        "</Slots>";
    QByteArray text = esiWithDevice(slotList + "<Profile><ProfileNo>402</ProfileNo></Profile>");
    text.replace("</Devices>", "</Devices><Modules>" + module + "</Modules>");
    QTemporaryDir directory;
    const Loaded loaded = loadEsiText(directory, text);
    QCOMPARE(loaded.result.status, EsiLoadResult::Loaded);
    const str_EtherCatDevice &device = loaded.files[0].device[0];
    QCOMPARE(device.Slots.vslot.size(), 2000);
    QCOMPARE(device.Slots.vslot[1043].slotmodule.size(), 1);
    QVERIFY(device.Slots.vslot[1044].slotmodule.isEmpty());
    QVERIFY(device.Slots.vslot.last().slotmodule.isEmpty());
    QCOMPARE(device.mTxPdo.mpdo.size(), 1044);
    QCOMPARE(device.mDictionary.mobject.size(), 1044 * 200);
    QCOMPARE(device.m_iDriveAxies, quint16(1044));
}

void TestHostile::esiBeyondMemory_data()
{
    QTest::addColumn<EsiTree>("tree");
    QTest::newRow("fast tree") << EsiTree::Fast;
    QTest::newRow("DOM") << EsiTree::Dom;
}

void TestHostile::esiBeyondMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit that would leave the load short");
#else
    // A file of a few megabytes loads with the address space held to a little more than the test uses already: the
    // load fails as too large, and the process goes on to report it.
    QFETCH(EsiTree, tree);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("large.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(esiWithDevice(QByteArray("<TxPdo Sm=\"3\"><Index>#x1a00</Index><Entry><Index>#x6000</Index>"
                                        "<BitLen>1</BitLen><Name>Input</Name></Entry></TxPdo>")
                                 .repeated(40000)));
    file.close();
    if (!AddressSpaceLimit::available)
        QSKIP("this system has no address-space limit to leave the load short");
    QVector<str_FilenameDevice> files;
    EsiLoadResult result;
    {
        const AddressSpaceLimit limit(16 << 20);
        result = esi_load_file(path, files, tree);
    }
    QCOMPARE(result.status, EsiLoadResult::TooLarge);
    QVERIFY(files.isEmpty());
    QCOMPARE(result.errorText, QStringLiteral("file too large to load"));
#endif
}

void TestHostile::esi100000Slots()
{
    const int count = 100000;
    const QByteArray slotList = "<Slots>" + QByteArray("<Slot MaxInstances=\"1\"/>").repeated(count) + "</Slots>";
    QTemporaryDir directory;
    const Loaded loaded = loadEsiText(directory, esiWithDevice(slotList));
    QCOMPARE(loaded.result.status, EsiLoadResult::Loaded);
    const str_EtherCatDevice &device = loaded.files[0].device[0];
    QCOMPARE(device.Slots.vslot.size(), count);
    QCOMPARE(slot_table_row_count(device.Slots.vslot), count);
    QCOMPARE(slot_row_place(device.Slots.vslot, count - 1).slot, count - 1);
    QVERIFY(!slot_row_place(device.Slots.vslot, count).isValid());
}

// ------------------------------------------------------------------------------------------------------------------
// OXL files

void TestHostile::oxlImportResult_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<int>("entries");
    // A broken head stops the file (-2) and drops the export under construction.
    QTest::newRow("length below 8") << hostile("oxl_length_below_8.oxl") << false << -2 << 0;
    QTest::newRow("2 GB length in 100 bytes") << hostile("oxl_length_2gb.oxl") << false << -2 << 0;
    // A record cut off by the end of the file is an interrupted export: nothing is added, and that is no error.
    QTest::newRow("length beyond the file") << hostile("oxl_length_beyond_file.oxl") << true << 0 << 0;
    QTest::newRow("count beyond its record") << hostile("oxl_count_beyond_record.oxl") << true << 0 << 1;
    QTest::newRow("CoE of 16 bytes counting 200") << hostile("oxl_coe_count_200.oxl") << true << 0 << 1;
    QTest::newRow("255 slots of 4294967295") << hostile("oxl_slots_255_max.oxl") << true << 0 << 1;
    QTest::newRow("3000 records") << hostile("oxl_3000_records.oxl") << true << 0 << 1500;
}

void TestHostile::oxlImportResult()
{
    QFETCH(QString, file);
    QFETCH(bool, ok);
    const Imported imported = importFile(file);
    QCOMPARE(imported.ok, ok);
    QTEST(imported.errorCode, "errorCode");
    QTEST(imported.files.size(), "entries");
    for (const auto &entry : imported.files)
        QCOMPARE(entry.device.size(), 1);
}

void TestHostile::oxlDumpStopsAtBrokenHead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::newRow("length below 8") << hostile("oxl_length_below_8.oxl")
                                    << QByteArray("Err para: Id value-dec: 40001,Len: 4\r\n  \r\n");
    // 0x7FFFFFF8: the dump refuses the head instead of printing half a billion missing words.
    QTest::newRow("2 GB length in 100 bytes")
        << hostile("oxl_length_2gb.oxl") << QByteArray("Err para: Id value-dec: 40006,Len: 2147483640\r\n  \r\n");
}

void TestHostile::oxlDumpStopsAtBrokenHead()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, lastLine);
    const Dump dump = dumpFile(file);
    QVERIFY(!dump.ok);
    QVERIFY2(dump.text.endsWith(lastLine), dump.text.right(80).constData());
    // The General record before the broken head is still dumped.
    QVERIFY(dump.text.contains("ItemHead-dec: 40000,Len: 52    General \r\n"));
    QVERIFY(dump.text.size() < 400);
}

void TestHostile::oxlDumpOfRecordBeyondFile()
{
    // A CoE head claiming 1000 bytes, followed by the 40 bytes 01 02 ... 28 and the end of the file: the words the
    // file holds, then a 0 for each of the (1000 - 8) / 4 - 10 = 238 words it does not.
    const Dump dump = dumpFile(hostile("oxl_length_beyond_file.oxl"));
    QVERIFY(dump.ok);
    const QByteArray head = "ItemHead-dec: 40006,Len: 1000    CoE \r\n  0x";
    const int at = dump.text.indexOf(head);
    QVERIFY(at > 0);
    QByteArray words = dump.text.mid(at + head.size());
    QVERIFY(words.endsWith("\r\n"));
    words.chop(2);
    const QList<QByteArray> printed = words.split('\t');
    QCOMPARE(printed.size(), 248 + 1); // every word ends with a tab
    QCOMPARE(printed.at(0), QByteArray("4030201 "));
    QCOMPARE(printed.at(9), QByteArray("28272625 "));
    for (int i = 10; i < 248; ++i)
        QCOMPARE(printed.at(i), QByteArray("0 "));
}

void TestHostile::oxlDumpOfManyRecords()
{
    const Dump dump = dumpFile(hostile("oxl_3000_records.oxl"));
    QVERIFY(dump.ok);
    QCOMPARE(dump.text.count("ItemHead-dec: 40000,Len: 52 "), 1500);
    QCOMPARE(dump.text.count("ItemHead-dec: 0,Len: 12 "), 1500);
}

void TestHostile::oxlCountsBoundedByRecord()
{
    // The SM count says 1000, the record holds one sync manager: exactly that one is read.
    const Imported sm = importFile(hostile("oxl_count_beyond_record.oxl"));
    QCOMPARE(sm.files.size(), 1);
    const str_EtherCatDevice &smDevice = sm.files[0].device[0];
    QCOMPARE(smDevice.vSM.size(), 1);
    QCOMPARE(smDevice.vSM[0].Attributes.StartAddress, quint16(0x1000));
    QCOMPARE(smDevice.vSM[0].Attributes.MaxSize, quint16(128));
    QCOMPARE(smDevice.vSM[0].Attributes.ControlByte, 0x26u);
    QCOMPARE(smDevice.vSM[0].Attributes.Enable, 1u);

    // The CoE count byte says 200, the record ends with its head: the attributes, and no command.
    const Imported coe = importFile(hostile("oxl_coe_count_200.oxl"));
    QCOMPARE(coe.files.size(), 1);
    const auto &mailbox = coe.files[0].device[0].Mailbox.COE;
    QVERIFY(mailbox.InitCmd.vinitcmd.isEmpty());
    QVERIFY(mailbox.Attributes.SdoInfo && mailbox.Attributes.PdoAssign && mailbox.Attributes.PdoConfig);
    QVERIFY(!mailbox.Attributes.PdoUpload && !mailbox.Attributes.CompleteAccess);
}

void TestHostile::oxlBitLengthsBeyond32Bits()
{
    // Two entries of 2147483647 bits: the PDO size is their sum, 4294967294 bits (536870911 bytes and 6 bits), not
    // a 32-bit overflow (found by fuzz_oxl_import; the sanitizer build stops at such an overflow).
    const Imported imported = importFile(hostile("oxl_bitlen_overflow.oxl"));
    QCOMPARE(imported.files.size(), 1);
    const auto &pdos = imported.files[0].device[0].RxPdo.vpdo;
    QCOMPARE(pdos.size(), 1);
    QCOMPARE(pdos[0].Entry.vPdo_c.size(), 2);
    QCOMPARE(pdos[0].Entry.vPdo_c[1].Bitlen, 2147483647);
    QCOMPARE(pdos[0].Size, 536870911.6f);
}

void TestHostile::oxlSlotsBeyondTable()
{
    // Slots made by the import keep what the file says: the 16-instance limit is the ESI reader's.
    const Imported imported = importFile(hostile("oxl_slots_255_max.oxl"));
    QCOMPARE(imported.files.size(), 1);
    const str_EtherCatDevice &device = imported.files[0].device[0];
    QCOMPARE(device.m_iDeviceType, quint16(5));
    QCOMPARE(device.Slots.vslot.size(), 255);
    for (const auto &slot : device.Slots.vslot)
        QCOMPARE(slot.Attributes.MaxInstances, 4294967295u);

    // The slots table shows no rows for them, and every row calculation skips them alike: with an ordinary slot of
    // two instances behind them, rows 0 and 1 are that slot's, row 2 is no slot's.
    QVector<str_Slot> slotList = device.Slots.vslot;
    QCOMPARE(slot_table_row_count(slotList), 0);
    QVERIFY(!slot_row_place(slotList, 0).isValid());
    str_Slot ordinary;
    ordinary.Attributes.MaxInstances = 2;
    slotList.append(ordinary);
    QCOMPARE(slot_table_row_count(slotList), 2);
    QCOMPARE(slot_first_row(slotList, 0), -1);
    QCOMPARE(slot_first_row(slotList, 255), 0);
    QCOMPARE(slot_row_place(slotList, 1).slot, 255);
    QCOMPARE(slot_row_place(slotList, 1).instance, 1);
    QVERIFY(!slot_row_place(slotList, 2).isValid());

    // Exported again (with its slot pre-configuration), the device gives a small file that imports back alike.
    const QByteArray exported = exportAll(imported.files);
    QVERIFY(!recordWalk(exported).isEmpty());
    QVERIFY(recordTypes(exported).contains(OXL_ITEM_SlotPreConfig));
    QVERIFY(exported.size() < 64 * 1024);
    const Imported again = importStream(streamOf(exported));
    QCOMPARE(again.files.size(), 1);
    QCOMPARE(again.files[0].device[0].Slots.vslot, device.Slots.vslot);
}

void TestHostile::oxlExportOfTooManySlots()
{
    // 140000 slots (a 1 MB ESI file of empty Slot elements) would make a Slot record of 17 MB, which the import and
    // the dump refuse. The writer keeps the record within their limit, so the export stays readable.
    str_FilenameDevice file;
    str_EtherCatDevice device;
    device.TypeAttributes.Product_Code = 0x44;
    device.Slots.vslot.resize(140000);
    file.device.append(device);
    const QByteArray exported = exportAll({file});
    const auto records = recordWalk(exported);
    QVERIFY(!records.isEmpty());
    for (const auto &record : records)
        QVERIFY(std::uint32_t(record.size) <= OXL_RECORD_SIZE_MAX);
    const Imported again = importStream(streamOf(exported));
    QVERIFY(again.ok);
    QCOMPARE(again.files.size(), 1);
    QCOMPARE(again.files[0].device[0].Slots.vslot.size(), 140000 % 256); // the counts name slots modulo 256
}

void TestHostile::oxlModuleStartupOfOneMegabyte()
{
    // A coupler, one catalogue module and its startup record of 65535 commands (12 + 16 * 65535 bytes, 1 MB).
    Le file;
    file.u32(OXL_ITEM_General).u32(52).u32(2).u32(0x33).u32(1).u32(0).u16(3).u16(1).zeros(24);
    file.u32(OXL_ITEM_ModuleType).u32(20).u32(0x1001).i32(0).u8(0).u8(0).u16(0);
    const int count = 65535;
    file.u32(OXL_ITEM_ModuleCoEInitCmdType).u32(12 + 16 * count).u32(count);
    for (int i = 0; i < count; ++i)
        file.u8(1).u8(0).u8(0).u8(4).u16(0x8000 + (i & 0xFF)).u16(0).u16(2).u8(i & 0xFF).u8(0).u32(i);
    file.u32(OXL_ITEM_END).u32(12).u32(0);

    const Imported imported = importStream(streamOf(file));
    QVERIFY(imported.ok);
    QCOMPARE(imported.files.size(), 1);
    QCOMPARE(imported.files[0].vcommentmodule.size(), 1);
    const auto &commands = imported.files[0].vcommentmodule[0].vmodule[0].Mailbox.COE.vinitcmd;
    QCOMPARE(commands.size(), count);
    QCOMPARE(commands.last().Data, std::uint32_t(count - 1));
    QCOMPARE(commands.last().indexAttributes.index, quint16(0x80FE));
    QCOMPARE(commands.last().SubIndex, quint16(0xFE));
    QVERIFY(commands.last().indexAttributes.DependOnSlot);
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
