// The core loader of both front ends: which reader a file goes to, a file loaded from memory as from its path, and
// the load of many files on several threads with the results in request order and a cancel or a failure taking
// effect between files.
#include "oxl/inputload.h"

#include "esi/fast/parallelload.h"

#include "oxl/oxlexport.h"

#include <QDateTime>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <new>
#include <thread>

namespace {

// Long enough for any machine to answer, short enough that a broken load fails the test instead of hanging it.
constexpr int kAnswerWithinMs = 10000;

// OXL_TEST_DATA_DIR has to be a string literal, since the preprocessor joins it to the slash. The
// name is taken as Latin-1, so fixture names stay plain ASCII.
QString fixture(const char *name)
{
    return QStringLiteral(OXL_TEST_DATA_DIR "/") + QLatin1String(name);
}

// A file that cannot be opened gives the same empty array as an empty file. The caller notices
// only later: empty bytes count as OXL content and then fail to load.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every device of a file record by name, for comparing two loads.
QStringList deviceNames(const QVector<str_FilenameDevice> &files)
{
    // An entry reads "path: name", so two loads of one document under different paths differ until
    // the path is replaced. A file without devices adds nothing to the list.
    QStringList names;
    for (const str_FilenameDevice &file : files) {
        for (const str_EtherCatDevice &device : file.device)
            names << QString::fromUtf8(file.xmlfilepath + ": " + device.Name);
    }
    return names;
}

// Builds OXL bytes in memory from an ESI file, selecting all its devices. The time stamp is a
// constant, so the result does not depend on the clock. The results of loading and exporting are
// not looked at here; a failure shows when the caller loads the bytes again.
QByteArray exportOf(const QString &esiPath)
{
    QVector<str_FilenameDevice> files;
    esi_load_file(esiPath, files);
    QByteArray bytes;
    OXL_export_bytes(files, OXL_every_device(files), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), &bytes);
    return bytes;
}

} // namespace

class TestInputLoad : public QObject
{
    Q_OBJECT

private slots:
    void kindOfName_data();
    void kindOfName();
    void kindOfContent_data();
    void kindOfContent();
    void bytesLoadAsTheirFile_data();
    void bytesLoadAsTheirFile();
    void emptyOxlHoldsNoExport();
    void resultsFollowTheRequests();
    void largestFilesGoFirst();
    void cancelStopsTakingFiles();
    void workerFailureReachesTheCaller();
    void failureStopsTakingFiles();

private:
    // One folder for the whole run, removed when the test object is destroyed. The slots share it,
    // so they have to use different file names, as tiny.oxl and empty.oxl do.
    QTemporaryDir m_dir;
};

// The rows fix the rule at its edges: "xml" counts with letters after it (xmlx) or without a dot,
// but not when another suffix follows (a.xml.bak) or when it stands in a folder name. Case matters
// for both kinds, and a.oxlxml goes to the ESI reader although it also contains "oxl".
void TestInputLoad::kindOfName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    // The kind travels through the table as an int, because a column of the enum type would need
    // that type registered as a metatype.
    QTest::newRow("xml") << "a.xml" << int(InputKind::Esi);
    QTest::newRow("xmlx") << "dir/a.xmlx" << int(InputKind::Esi);
    QTest::newRow("no dot") << "xml" << int(InputKind::Esi);
    QTest::newRow("capitals") << "a.XML" << int(InputKind::Unsupported);
    QTest::newRow("backup") << "a.xml.bak" << int(InputKind::Unsupported);
    QTest::newRow("oxl") << "out.oxl" << int(InputKind::Oxl);
    QTest::newRow("OXL") << "out.OXL" << int(InputKind::Unsupported);
    QTest::newRow("folder named xml") << "x.xml/notes" << int(InputKind::Unsupported);
    QTest::newRow("both") << "a.oxlxml" << int(InputKind::Esi);
}

void TestInputLoad::kindOfName()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(int(input_kind_of_name(path)), kind);
}

void TestInputLoad::kindOfContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\"?>") << int(InputKind::Esi);
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<EtherCATInfo/>") << int(InputKind::Esi);
    QTest::newRow("mark and blanks") << QByteArray("\xEF\xBB\xBF \r\n\t<a/>") << int(InputKind::Esi);
    QTest::newRow("blanks") << QByteArray("\n  <a/>") << int(InputKind::Esi);
    QTest::newRow("empty") << QByteArray() << int(InputKind::Oxl);
    QTest::newRow("OXL head") << QByteArray::fromHex("409c000034000000") << int(InputKind::Oxl);
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << int(InputKind::Oxl);
    // UTF-16 and UTF-32, in either byte order: a byte-order mark, or "<" after blanks.
    QTest::newRow("UTF-16 mark") << QByteArray("\xFF\xFE<\0?\0", 6) << int(InputKind::Esi);
    QTest::newRow("UTF-16 mark, big-endian") << QByteArray("\xFE\xFF\0<", 4) << int(InputKind::Esi);
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << int(InputKind::Esi);
    QTest::newRow("UTF-32 mark") << QByteArray("\xFF\xFE\0\0<\0\0\0", 8) << int(InputKind::Esi);
    QTest::newRow("UTF-32 mark, big-endian") << QByteArray("\0\0\xFE\xFF", 4) << int(InputKind::Esi);
    QTest::newRow("UTF-16 blanks") << QByteArray("\n\0 \0<\0", 6) << int(InputKind::Esi);
    QTest::newRow("UTF-16, big-endian") << QByteArray("\0<\0?", 4) << int(InputKind::Esi);
    QTest::newRow("UTF-16 blanks, big-endian") << QByteArray("\0\r\0\n\0<", 6) << int(InputKind::Esi);
    QTest::newRow("UTF-32 blanks") << QByteArray("\t\0\0\0<\0\0\0", 8) << int(InputKind::Esi);
    QTest::newRow("UTF-32, big-endian") << QByteArray("\0\0\0<", 4) << int(InputKind::Esi);
    QTest::newRow("UTF-32 blanks, big-endian") << QByteArray("\0\0\0 \0\0\0<", 8) << int(InputKind::Esi);
    QTest::newRow("UTF-16 text") << QByteArray("a\0<\0", 4) << int(InputKind::Oxl);
    QTest::newRow("zeros") << QByteArray(8, '\0') << int(InputKind::Oxl);
}

void TestInputLoad::kindOfContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QCOMPARE(int(input_kind_of_content(bytes)), kind);
}

// An empty path asks the test to export an OXL file first. The prefix is put only into the bytes
// in memory, so the file on disk stays the plain reference.
void TestInputLoad::bytesLoadAsTheirFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<bool>("throughDom");
    QTest::newRow("ESI") << fixture("cli/tiny.xml") << QByteArray() << false;
    QTest::newRow("ESI after a byte-order mark") << fixture("cli/tiny.xml") << QByteArray("\xEF\xBB\xBF") << false;
    // A DOCTYPE sends the document to the DOM, which then reads the bytes in memory as well.
    QTest::newRow("ESI through the DOM") << fixture("cli/tiny.xml") << QByteArray("<!DOCTYPE EtherCATInfo>\n") << true;
    QTest::newRow("OXL") << QString() << QByteArray() << false;
}

void TestInputLoad::bytesLoadAsTheirFile()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, prefix);
    QFETCH(bool, throughDom);
    QByteArray bytes;
    if (path.isEmpty()) {
        bytes = exportOf(fixture("cli/tiny.xml"));
        path = m_dir.filePath(QStringLiteral("tiny.oxl"));
        // The file object lives only in this block. Leaving the block closes and flushes it, which
        // has to happen before load_input reads the same path below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    } else {
        bytes = contents(path);
        // The 2 steps over "?>" itself. Without a declaration this position is not used, because
        // the insertion below then goes to 0.
        const int declarationEnd = bytes.indexOf("?>") + 2;
        // A byte-order mark is only valid as the very first bytes, whereas a DOCTYPE has to follow
        // the XML declaration. Hence the mark goes to 0 and the DOCTYPE directly behind "?>".
        bytes.insert(bytes.startsWith("<?xml") && !prefix.startsWith('\xEF') ? declarationEnd : 0, prefix);
    }
    const InputLoad fromFile = load_input({path, input_kind_of_name(path)});
    const InputLoad fromBytes = load_input_bytes(bytes, QStringLiteral("-"));
    QVERIFY2(fromBytes.ok(), qPrintable(fromBytes.reason()));
    // The kind of the bytes was found from their content, the other from the file name; both ways
    // have to agree.
    QCOMPARE(int(fromBytes.kind), int(input_kind_of_name(path)));
    QCOMPARE(fromBytes.esi.tree == EsiTree::Dom, throughDom);
    QStringList expected = deviceNames(fromFile.files);
    // The bytes were loaded under the name "-", so the path inside the expected entries is swapped
    // for it before comparing.
    expected.replaceInStrings(path, QStringLiteral("-"));
    // Two loads that both found nothing would compare equal, so an empty expectation must fail.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(deviceNames(fromBytes.files), expected);
}

void TestInputLoad::emptyOxlHoldsNoExport()
{
    const QString path = m_dir.filePath(QStringLiteral("empty.oxl"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The file is given its kind in the request, while the bytes get theirs from the content,
    // where empty means OXL. Both routes have to end in the same status and text.
    for (const InputLoad &load : {load_input({path, InputKind::Oxl}), load_input_bytes(QByteArray(), path)}) {
        QVERIFY(!load.ok());
        QCOMPARE(int(load.oxl.status), int(OxlImportResult::NoExport));
        QCOMPARE(load.reason(), QStringLiteral("holds no export"));
    }
}

void TestInputLoad::resultsFollowTheRequests()
{
    // Files of very different sizes on four threads: the small ones finish first, the results keep the order.
    const QVector<InputRequest> requests = {
        {fixture("cli/limits.xml"), InputKind::Esi},
        {fixture("cli/tiny.xml"), InputKind::Esi},
        {fixture("nosuch.oxl"), InputKind::Oxl},
        {fixture("cli/records.xml"), InputKind::Esi},
        {fixture("gui/notes.txt"), InputKind::Unsupported},
        {fixture("cli/malformed.xml"), InputKind::Esi},
        {fixture("cli/tiny.xml"), InputKind::Esi},
    };
    // The reference is one load after another on this thread. An entry joins device names and
    // failure reason around "|", so a failed file still has a recognisable entry at its place.
    QStringList oneByOne;
    for (const InputRequest &request : requests) {
        const InputLoad load = load_input(request);
        oneByOne << deviceNames(load.files).join(QLatin1Char(',')) + QLatin1Char('|') + load.reason();
    }
    // stopAtFailure is left at its default. The comparison needs all seven results, although the
    // file at index 2 fails early in the list.
    InputLoadControl control;
    control.filesAtOnce = 4;
    QStringList atOnce;
    for (const InputLoad &load : load_inputs(requests, control))
        atOnce << deviceNames(load.files).join(QLatin1Char(',')) + QLatin1Char('|') + load.reason();
    QCOMPARE(atOnce, oneByOne);
    // Makes sure the missing file really gave a reason, as two equally blank entries would also
    // match.
    QVERIFY(oneByOne.at(2).contains(QLatin1String("cannot be read: ")));
}

void TestInputLoad::largestFilesGoFirst()
{
    // Nothing can stop this load, so the files are taken largest first (a missing file as an empty one), and the
    // results still follow the requests. A load that may stop takes them in request order (failureStopsTakingFiles).
    const QVector<InputRequest> requests = {
        {fixture("cli/limits.xml"), InputKind::Esi},  // 792 bytes
        {fixture("nosuch.oxl"), InputKind::Oxl},      // none
        {fixture("cli/records.xml"), InputKind::Esi}, // 3079 bytes
        {fixture("cli/tiny.xml"), InputKind::Esi},    // 3393 bytes
    };
    QStringList read;
    InputLoadControl control;
    control.filesAtOnce = 1;
    control.reader = [&](const InputRequest &request) {
        read << request.path;
        return load_input(request);
    };
    const QVector<InputLoad> loads = load_inputs(requests, control);
    QCOMPARE(read, (QStringList{requests.at(3).path, requests.at(2).path, requests.at(0).path, requests.at(1).path}));
    QCOMPARE(loads.size(), requests.size());
    for (int index = 0; index < requests.size(); ++index) {
        const QString path = index == 1 ? QString() : requests.at(index).path;
        QCOMPARE(loads.at(index).files.isEmpty() ? QString()
                                                 : QString::fromUtf8(loads.at(index).files.first().xmlfilepath),
                 path);
    }
}

void TestInputLoad::cancelStopsTakingFiles()
{
    // Two threads take files 0 and 1; the cancel comes while both are read. Both are finished and kept, and no
    // thread takes another file, although four are left.
    QVector<InputRequest> requests(6, {fixture("cli/tiny.xml"), InputKind::Esi});
    std::atomic<bool> cancelled{false};
    // Both semaphores start at zero and form a handshake: the first reader waits until the second
    // has begun, cancels, and then lets the second go on. Without it the cancel could come before
    // the second file was taken, and only one would be read.
    QSemaphore secondStarted;
    QSemaphore cancelGiven;
    std::mutex mutex;
    int reads = 0;
    InputLoadControl control;
    control.filesAtOnce = 2;
    control.cancelled = &cancelled;
    control.reader = [&](const InputRequest &request) {
        int read = 0;
        {
            // The lock covers only the numbering. Held during the waits below, it would keep the
            // second reader from getting its number, and the first would wait until the time-out.
            std::lock_guard<std::mutex> lock(mutex);
            read = reads++;
        }
        // The number is the order of arrival here, not the file's index; either thread may be
        // first.
        if (read == 0) {
            secondStarted.tryAcquire(1, kAnswerWithinMs);
            cancelled = true;
            // Released only after the flag is set. Otherwise the second thread could finish its
            // file and take a third before the cancel is visible.
            cancelGiven.release();
        } else {
            secondStarted.release();
            cancelGiven.tryAcquire(1, kAnswerWithinMs);
        }
        return load_input(request);
    };
    const QVector<InputLoad> loads = load_inputs(requests, control);
    QCOMPARE(reads, 2);
    QCOMPARE(loads.size(), 2);
    QVERIFY(loads.at(0).ok() && loads.at(1).ok());
}

void TestInputLoad::workerFailureReachesTheCaller()
{
    // A job that runs out of memory on a worker (the text of a list, say) ends the taking, and the exception reaches
    // the calling thread once every thread has finished, where the program answers it, instead of ending the program
    // on the worker. The calling thread's first job waits until a worker is about to throw.
    const std::thread::id caller = std::this_thread::get_id();
    QSemaphore thrown;
    bool waited = false; // the calling thread's alone
    const auto job = [&](int) {
        if (std::this_thread::get_id() == caller) {
            if (!waited)
                QVERIFY(thrown.tryAcquire(1, kAnswerWithinMs));
            waited = true;
            return;
        }
        thrown.release();
        throw std::bad_alloc();
    };
    QVERIFY_EXCEPTION_THROWN(parallel_take(100, 4, job, [] { return false; }), std::bad_alloc);
}

void TestInputLoad::failureStopsTakingFiles()
{
    const QVector<InputRequest> requests = {{fixture("cli/tiny.xml"), InputKind::Esi},
                                            {fixture("cli/notethercat.xml"), InputKind::Esi},
                                            {fixture("cli/tiny.xml"), InputKind::Esi}};
    // Needs no lock because filesAtOnce is 1, which also makes the order of the paths predictable.
    QStringList read;
    QList<QPair<int, int>> reading;
    InputLoadControl control;
    control.filesAtOnce = 1;
    control.stopAtFailure = true;
    control.reader = [&](const InputRequest &request) {
        read << request.path;
        return load_input(request);
    };
    // The callback reports a half-open range: file 0 is {0, 1} and file 1 is {1, 2}. No third pair
    // may appear, since the failure of file 1 ends the taking of files.
    control.reading = [&](int first, int end) { reading.append({first, end}); };
    const QVector<InputLoad> loads = load_inputs(requests, control);
    QCOMPARE(read, (QStringList{requests.at(0).path, requests.at(1).path}));
    // The failed load is kept as the last result, so its reason can still be read.
    QCOMPARE(loads.size(), 2);
    QCOMPARE(loads.at(1).reason(), QStringLiteral("not an EtherCAT description (no Vendor element)"));
    QCOMPARE(reading, (QList<QPair<int, int>>{{0, 1}, {1, 2}}));
}

QTEST_GUILESS_MAIN(TestInputLoad)
#include "tst_inputload.moc"
