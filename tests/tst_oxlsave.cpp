// Saving an export: the bytes and the dump on disk, refused outputs, and that no failure, signal or second writer
// changes or loses a file it should not. Failures of the disk are a file-size limit set in a child process.
#include "esi/xmlparsing.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlsave.h"
#include "tst_oxlsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestOxlSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newFileAndDump();
    void overwriteReplacesAndKeepsPermissions();
    void appendGoesBehind();
    void appendRefusesIncompleteFile_data();
    void appendRefusesIncompleteFile();
    void refusedOutputs_data();
    void refusedOutputs();
    void failureKeepsOldFiles_data();
    void failureKeepsOldFiles();
    void twoAppendsAtOnce();
    void fileShape_data();
    void fileShape();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    OxlSaveResult save(const QString &oxlPath, OxlSaveMode mode, const QStringList &inputs = {}) const;
    // The files of the folder, hidden ones included: a temporary left behind shows here.
    QStringList entries() const;

    QVector<str_FilenameDevice> m_files;
    QByteArray m_export; // the bytes of one export of m_files
    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {

const QDateTime exportTime(QDate(2026, 12, 18), QTime(9, 5, 7));
const QString tinyEsi = QStringLiteral(OXL_TEST_DATA_DIR "/cli/tiny.xml");

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray dumpOf(const QByteArray &oxl)
{
    FILE *in = streamOf(oxl);
    const QByteArray text = writtenBytes([&](FILE *out) {
        int error = 0;
        OXL_write_log_devices(out, in, &error);
    });
    std::fclose(in);
    return text;
}

// How a save in the child meets the file-size limit.
enum class LimitMeets
{
    Failure, // the write fails (SIGXFSZ ignored), as on a full disk
    Signal,  // the write raises SIGXFSZ, whose handler undoes the save and ends the process
};

extern "C" void undoAndEnd(int signal)
{
    OXL_undo_unfinished_save();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

OxlSaveResult TestOxlSave::save(const QString &oxlPath, OxlSaveMode mode, const QStringList &inputs) const
{
    return OXL_save_devices(oxlPath, mode, m_files, OXL_every_device(m_files), exportTime, inputs);
}

QStringList TestOxlSave::entries() const
{
    return QDir(m_dir->path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void TestOxlSave::initTestCase()
{
    QCOMPARE(esi_load_file(tinyEsi, m_files).status, EsiLoadResult::Loaded);
    m_export = writtenBytes([&](FILE *stream) {
        int error = 0;
        QVERIFY(OXL_write_devices(stream, m_files, OXL_every_device(m_files), exportTime, &error));
    });
    QVERIFY(m_export.size() > 100);
}

void TestOxlSave::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestOxlSave::newFileAndDump()
{
    const OxlSaveResult result = save(path(QStringLiteral("配置.oxl")), OxlSaveMode::Overwrite);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(contents(path(QStringLiteral("配置.oxl"))), m_export);
    QCOMPARE(contents(path(QStringLiteral("配置.oxl.txt"))), dumpOf(m_export));
    QCOMPARE(entries(), QStringList({QStringLiteral("配置.oxl"), QStringLiteral("配置.oxl.txt")}));
}

void TestOxlSave::overwriteReplacesAndKeepsPermissions()
{
    const QString oxl = path(QStringLiteral("a.oxl"));
    writeFile(oxl, QByteArray(5000, 'x'));
    writeFile(oxl + QStringLiteral(".txt"), "old dump");
    QVERIFY(chmod(QFile::encodeName(oxl).constData(), 0640) == 0);
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    QCOMPARE(contents(oxl), m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export));
    struct stat info;
    QVERIFY(stat(QFile::encodeName(oxl).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0640);

    // Through a symlink the file it names is replaced and the link stays.
    QVERIFY(QFile::link(oxl, path(QStringLiteral("link.oxl"))));
    writeFile(oxl, m_export + m_export);
    QVERIFY(save(path(QStringLiteral("link.oxl")), OxlSaveMode::Overwrite).ok());
    QVERIFY(QFileInfo(path(QStringLiteral("link.oxl"))).isSymLink());
    QCOMPARE(contents(oxl), m_export);
    QCOMPARE(entries().size(), 4);
}

void TestOxlSave::appendGoesBehind()
{
    const QString oxl = path(QStringLiteral("a.oxl"));
    QVERIFY(save(oxl, OxlSaveMode::Append).ok()); // an absent file is created
    QVERIFY(save(oxl, OxlSaveMode::Append).ok());
    QCOMPARE(contents(oxl), m_export + m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export + m_export));
    QCOMPARE(entries().size(), 2);
}

void TestOxlSave::appendRefusesIncompleteFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QString>("reason");
    const QByteArray endRecord = QByteArray::fromHex("000000000c00000000000000");
    QTest::newRow("ESI file") << contents(tinyEsi) << QStringLiteral("malformed OXL record head");
    QTest::newRow("cut inside a record") << m_export.left(m_export.size() - 5)
                                         << QStringLiteral("cut off after %1 bytes").arg(m_export.size() - 5);
    QTest::newRow("export without END")
        << m_export + m_export.left(m_export.size() - endRecord.size())
        << QStringLiteral("cut off after %1 bytes").arg(2 * m_export.size() - endRecord.size());
    QTest::newRow("cut inside a head") << m_export + endRecord.left(3)
                                       << QStringLiteral("cut off after %1 bytes").arg(m_export.size() + 3);
    QTest::newRow("negative type behind an export") << m_export + QByteArray::fromHex("ffffffff0c00000000000000")
                                                    << QStringLiteral("at byte %1").arg(m_export.size());
}

void TestOxlSave::appendRefusesIncompleteFile()
{
    QFETCH(QByteArray, old);
    QFETCH(QString, reason);
    const QString oxl = path(QStringLiteral("a.oxl"));
    writeFile(oxl, old);
    writeFile(oxl + QStringLiteral(".txt"), "old dump");
    const OxlSaveResult result = save(oxl, OxlSaveMode::Append);
    QCOMPARE(result.status, OxlSaveResult::NotCompleteOxl);
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    QCOMPARE(contents(oxl), old);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), QByteArray("old dump"));
    QCOMPARE(entries().size(), 2);
}

void TestOxlSave::refusedOutputs_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("status");
    const int overwrite = int(OxlSaveMode::Overwrite);
    const int append = int(OxlSaveMode::Append);
    QTest::newRow("the input") << QStringLiteral("in.oxl") << overwrite << int(OxlSaveResult::SameAsInput);
    QTest::newRow("the input, appended") << QStringLiteral("in.oxl") << append << int(OxlSaveResult::SameAsInput);
    QTest::newRow("a link to the input") << QStringLiteral("link.oxl") << overwrite << int(OxlSaveResult::SameAsInput);
    QTest::newRow("the input as dump") << QStringLiteral("in") << overwrite << int(OxlSaveResult::SameAsInput);
    QTest::newRow("FIFO") << QStringLiteral("fifo.oxl") << overwrite << int(OxlSaveResult::NotRegularFile);
    QTest::newRow("FIFO, appended") << QStringLiteral("fifo.oxl") << append << int(OxlSaveResult::NotRegularFile);
    QTest::newRow("folder") << QStringLiteral("folder.oxl") << append << int(OxlSaveResult::NotRegularFile);
    QTest::newRow("folder as dump") << QStringLiteral("folder") << overwrite << int(OxlSaveResult::NotRegularFile);
}

void TestOxlSave::refusedOutputs()
{
    QFETCH(QString, output);
    QFETCH(int, mode);
    QFETCH(int, status);
    writeFile(path(QStringLiteral("in.oxl")), m_export);
    writeFile(path(QStringLiteral("in.txt")), m_export);
    QVERIFY(QFile::link(path(QStringLiteral("in.oxl")), path(QStringLiteral("link.oxl"))));
    QVERIFY(mkfifo(QFile::encodeName(path(QStringLiteral("fifo.oxl"))).constData(), 0644) == 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.oxl")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.txt")));
    const QStringList before = entries();

    const QStringList inputs = {path(QStringLiteral("in.oxl")), path(QStringLiteral("in.txt"))};
    const OxlSaveResult result = save(path(output), OxlSaveMode(mode), inputs);
    QCOMPARE(int(result.status), status);
    QVERIFY(!result.reason.isEmpty());
    QCOMPARE(contents(path(QStringLiteral("in.oxl"))), m_export);
    QCOMPARE(contents(path(QStringLiteral("in.txt"))), m_export);
    QCOMPARE(entries(), before);
}

void TestOxlSave::failureKeepsOldFiles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dumpFails"); // the limit lets the OXL bytes through and stops the dump
    QTest::addColumn<int>("meets");
    const int overwrite = int(OxlSaveMode::Overwrite);
    const int append = int(OxlSaveMode::Append);
    const int failure = int(LimitMeets::Failure);
    const int signal = int(LimitMeets::Signal);
    QTest::newRow("overwrite, OXL write fails") << overwrite << false << failure;
    QTest::newRow("overwrite, dump write fails") << overwrite << true << failure;
    QTest::newRow("append, OXL write fails") << append << false << failure;
    QTest::newRow("append, dump write fails") << append << true << failure;
    QTest::newRow("overwrite, signal in OXL write") << overwrite << false << signal;
    QTest::newRow("overwrite, signal in dump write") << overwrite << true << signal;
    QTest::newRow("append, signal in OXL write") << append << false << signal;
    QTest::newRow("append, signal in dump write") << append << true << signal;
}

void TestOxlSave::failureKeepsOldFiles()
{
    QFETCH(int, mode);
    QFETCH(bool, dumpFails);
    QFETCH(int, meets);
    const QString oxl = path(QStringLiteral("good.oxl"));
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    const QByteArray oldDump = contents(oxl + QStringLiteral(".txt"));

    // The largest file the save writes that must still fit: the OXL file as it will be (a dump is always longer).
    const bool appending = OxlSaveMode(mode) == OxlSaveMode::Append;
    const QByteArray newOxl = appending ? m_export + m_export : m_export;
    QVERIFY(dumpOf(newOxl).size() > newOxl.size());
    const rlim_t limit = dumpFails ? rlim_t(newOxl.size()) + 1 : rlim_t(newOxl.size()) - 7;

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, LimitMeets(meets) == LimitMeets::Signal ? undoAndEnd : SIG_IGN);
        const rlimit fileSize{limit, limit};
        const rlimit noCore{0, 0}; // SIGXFSZ would leave a core file
        setrlimit(RLIMIT_FSIZE, &fileSize);
        setrlimit(RLIMIT_CORE, &noCore);
        _exit(save(oxl, OxlSaveMode(mode)).status);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    if (LimitMeets(meets) == LimitMeets::Signal) {
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGXFSZ);
    } else {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), int(dumpFails ? OxlSaveResult::DumpFailed : OxlSaveResult::WriteFailed));
    }
    QCOMPARE(contents(oxl), m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), oldDump);
    QCOMPARE(entries(), QStringList({QStringLiteral("good.oxl"), QStringLiteral("good.oxl.txt")}));

    // The file takes the next append as if nothing had happened.
    QVERIFY(save(oxl, OxlSaveMode::Append).ok());
    QCOMPARE(contents(oxl), m_export + m_export);
}

void TestOxlSave::twoAppendsAtOnce()
{
    const QString oxl = path(QStringLiteral("shared.oxl"));
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    constexpr int appendsPerWriter = 4;
    pid_t writers[2];
    for (pid_t &writer : writers) {
        writer = fork();
        QVERIFY(writer >= 0);
        if (writer == 0) {
            bool saved = true;
            for (int i = 0; i < appendsPerWriter; ++i)
                saved = save(oxl, OxlSaveMode::Append).ok() && saved;
            _exit(saved ? 0 : 1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        QCOMPARE(waitpid(writer, &status, 0), writer);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QByteArray expected = m_export.repeated(1 + 2 * appendsPerWriter);
    QCOMPARE(contents(oxl), expected);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(expected));
    QCOMPARE(entries().size(), 2);
}

void TestOxlSave::fileShape_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    const QByteArray end = QByteArray::fromHex("000000000c00000000000000");
    QTest::newRow("empty") << QByteArray() << int(OxlFileShape::Empty) << QStringLiteral("holds no export");
    QTest::newRow("two exports") << m_export + end << int(OxlFileShape::Complete) << QString();
    QTest::newRow("no END") << m_export.left(m_export.size() - end.size()) << int(OxlFileShape::CutOff)
                            << QStringLiteral("cut off after %1 bytes").arg(m_export.size() - end.size());
    QTest::newRow("half a head") << end.left(5) << int(OxlFileShape::CutOff) << QStringLiteral("cut off after 5 bytes");
    QTest::newRow("length 4") << end + QByteArray::fromHex("409c000004000000") << int(OxlFileShape::Malformed)
                              << OXL_malformed_head_text() + QStringLiteral(" at byte 12");
}

void TestOxlSave::fileShape()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, text);
    FILE *stream = streamOf(bytes);
    const OxlFileShape shape = OXL_file_shape(stream);
    std::fclose(stream);
    QCOMPARE(int(shape.status), status);
    QCOMPARE(OXL_file_shape_text(shape), text);
}

QTEST_GUILESS_MAIN(TestOxlSave)
#include "tst_oxlsave.moc"
