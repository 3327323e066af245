// Saving an export: the bytes and the dump on disk, refused outputs, and that no failure, signal, kill or second
// writer changes or loses a file it should not. Failures of the disk are a file-size limit set in a child process;
// kills and races run saves in child processes that stop at each step until the test lets them go on.
#include "esi/xmlparsing.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlsave.h"
#include "platform/filesystem.h"
#include "tst_oxlsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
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
    void dumpGoesBesideTheFileWritten();
    void appendGoesBehind();
    void appendRefusesIncompleteFile_data();
    void appendRefusesIncompleteFile();
    void refusedOutputs_data();
    void refusedOutputs();
    void standardInputIsAnInput_data();
    void standardInputIsAnInput();
    void readOnlyOutput_data();
    void readOnlyOutput();
    void plantedLinks_data();
    void plantedLinks();
    void failureKeepsOldFiles_data();
    void failureKeepsOldFiles();
    void twoAppendsAtOnce();
    void sameFileNeedsDeviceAndInode();
    void nothingToExport();
    void overwriteKeepsOwner();
    void folderNotWritable_data();
    void folderNotWritable();
    void killedSave_data();
    void killedSave();
    void cleanupRemovesOnlyItsOwn_data();
    void cleanupRemovesOnlyItsOwn();
    void liveTemporariesStay();
    void signalDuringSave_data();
    void signalDuringSave();
    void signalWhileWaitingLeavesTheOtherLock();
    void appendWaitingForOverwriteLandsInNewFile();
    void overwriteWaitsForAppend();
    void savesOfAnAbsentFileWaitForEachOther_data();
    void savesOfAnAbsentFileWaitForEachOther();
    void fileShape_data();
    void fileShape();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    OxlSaveResult save(const QString &oxlPath, OxlSaveMode mode, const QStringList &inputs = {}) const;
    // The files of the folder, hidden ones included: a temporary left behind shows here.
    QStringList entries() const;
    // Every file of the folder with its bytes (a folder or a FIFO as "<other>"): what a refused save must not change.
    QMap<QString, QByteArray> snapshot() const;
    // Runs `run` in a child process as the user nobody when the test runs as root (root may write anywhere), else as
    // the test's user; the child's exit code.
    int asUnprivilegedUser(const std::function<int()> &run) const;

    QVector<str_FilenameDevice> m_files;
    QByteArray m_export; // the bytes of one export of m_files
    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {

const QDateTime exportTime(QDate(2026, 12, 18), QTime(9, 5, 7));
const QString tinyEsi = QStringLiteral(OXL_TEST_DATA_DIR "/cli/tiny.xml");
const uid_t nobody = 65534;
// A dump another export left: what a save may replace beside an OXL file.
const QByteArray oldDump(OXL_DUMP_FIRST_LINE_START "V1.0.27 \n");
const QString importedReason =
    QStringLiteral("an imported OXL file does not keep everything the export wrote: save under another name");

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

// ---------------------------------------------------------------------------------------------------------------
// A save in a child process that stops at every step it reaches until the test lets it go on.

int stepOut = -1; // in the child: where it names the step it reached
int stepIn = -1;  // in the child: where it waits for the word to go on

extern "C" void reportStepAndWait(const char *step)
{
    const QByteArray line = QByteArray(step) + '\n';
    if (write(stepOut, line.constData(), std::size_t(line.size())) == line.size()) {
        char go = 0;
        while (read(stepIn, &go, 1) < 0 && errno == EINTR) {
        }
    }
}

class PausedSave
{
public:
    explicit PausedSave(const std::function<bool()> &save)
    {
        int toParent[2];
        int toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0)
            qFatal("no pipe");
        m_pid = fork();
        if (m_pid == 0) {
            close(toParent[0]);
            close(toChild[1]);
            stepOut = toParent[1];
            stepIn = toChild[0];
            OXL_set_save_step_hook(reportStepAndWait);
            _exit(save() ? 0 : 1);
        }
        close(toParent[1]);
        close(toChild[0]);
        m_steps = toParent[0];
        m_go = toChild[1];
    }
    ~PausedSave()
    {
        if (m_pid > 0)
            kill();
        close(m_steps);
        close(m_go);
    }
    PausedSave(const PausedSave &) = delete;
    PausedSave &operator=(const PausedSave &) = delete;

    pid_t pid() const { return m_pid; }
    int stepFd() const { return m_steps; }

    // The next step the child reached (it waits there), or an empty text when it ended.
    QByteArray nextStep()
    {
        QByteArray line;
        char c = 0;
        while (read(m_steps, &c, 1) == 1 && c != '\n')
            line += c;
        m_waiting = !line.isEmpty();
        return line;
    }
    // Lets the child pass the step it waits at.
    void goOn()
    {
        if (m_waiting)
            (void)!write(m_go, "g", 1);
        m_waiting = false;
    }
    // Lets the child go on until it reaches `step`, where it waits; false when it ended before.
    bool runTo(const QByteArray &step)
    {
        for (QByteArray reached = nextStep(); !reached.isEmpty(); reached = nextStep()) {
            if (reached == step)
                return true;
            goOn();
        }
        return false;
    }
    // Lets the child run to its end; its exit code, or -1 when a signal ended it.
    int finish()
    {
        goOn();
        while (!nextStep().isEmpty())
            goOn();
        return waitForEnd();
    }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        waitForEnd();
    }

private:
    int waitForEnd()
    {
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, 0);
        m_pid = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = -1;
    int m_steps = -1;
    int m_go = -1;
    bool m_waiting = false; // the child waits at the step last read
};

// Whether the kernel lists `pid` as waiting for a file lock.
bool waitsForLock(pid_t pid)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pidText = QByteArray::number(pid);
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.contains("->") && fields.contains(pidText))
            return true;
    }
    return false;
}

// Lets a save that reached "waiting" go on, and tells whether it then waits for the lock (true) or goes on to its
// next step without waiting (false). Bounded, never timed: the answer does not depend on how fast the child is.
bool goesOnToWaitForLock(PausedSave &save)
{
    save.goOn();
    for (int round = 0; round < 1000; ++round) {
        if (waitsForLock(save.pid()))
            return true;
        pollfd step{save.stepFd(), POLLIN, 0};
        if (poll(&step, 1, 10) > 0)
            return false;
    }
    return false;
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

QMap<QString, QByteArray> TestOxlSave::snapshot() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info(file);
        const QString name = QDir(m_dir->path()).relativeFilePath(file);
        if (info.isSymLink())
            files[name] = "<link to " + QFile::encodeName(info.symLinkTarget()) + '>';
        else
            files[name] = info.isFile() ? contents(file) : QByteArray("<other>");
    }
    return files;
}

int TestOxlSave::asUnprivilegedUser(const std::function<int()> &run) const
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(100);
        _exit(run());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void TestOxlSave::initTestCase()
{
    // A child that ends early closes its pipe: a write to it fails instead of ending the test.
    std::signal(SIGPIPE, SIG_IGN);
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
    writeFile(oxl, m_export + m_export.left(50)); // a cut-off OXL file is replaced as well
    writeFile(oxl + QStringLiteral(".txt"), oldDump);
    QVERIFY(chmod(QFile::encodeName(oxl).constData(), 0640) == 0);
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    QCOMPARE(contents(oxl), m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export));
    struct stat info;
    QVERIFY(stat(QFile::encodeName(oxl).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0640);

    // An empty file (a name made ready for the save) is replaced too.
    writeFile(oxl, QByteArray());
    writeFile(oxl + QStringLiteral(".txt"), QByteArray());
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    QCOMPARE(contents(oxl), m_export);
    QCOMPARE(entries().size(), 2);
}

// Through a symlink the file it names is replaced, the link stays, and the dump beside that file is the one renewed:
// none is made beside the link.
void TestOxlSave::dumpGoesBesideTheFileWritten()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    const QString oxl = path(QStringLiteral("real/a.oxl"));
    writeFile(oxl, m_export.repeated(3));
    writeFile(oxl + QStringLiteral(".txt"), dumpOf(m_export.repeated(3)));
    QVERIFY(QFile::link(oxl, path(QStringLiteral("link.oxl"))));
    for (const OxlSaveMode mode : {OxlSaveMode::Overwrite, OxlSaveMode::Append}) {
        QVERIFY(save(path(QStringLiteral("link.oxl")), mode).ok());
        QVERIFY(QFileInfo(path(QStringLiteral("link.oxl"))).isSymLink());
    }
    QCOMPARE(contents(oxl), m_export + m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export + m_export));
    QCOMPARE(entries(), QStringList({QStringLiteral("link.oxl"), QStringLiteral("real")}));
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
    writeFile(oxl + QStringLiteral(".txt"), oldDump);
    const OxlSaveResult result = save(oxl, OxlSaveMode::Append);
    QCOMPARE(result.status, OxlSaveResult::NotCompleteOxl);
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    QCOMPARE(contents(oxl), old);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), oldDump);
    QCOMPARE(entries().size(), 2);
}

void TestOxlSave::refusedOutputs_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("named"); // the file the refusal names
    QTest::addColumn<QString>("reason");
    const int overwrite = int(OxlSaveMode::Overwrite);
    const int append = int(OxlSaveMode::Append);
    const int sameAsInput = int(OxlSaveResult::SameAsInput);
    const int notRegular = int(OxlSaveResult::NotRegularFile);
    const int otherKind = int(OxlSaveResult::OtherKindOfFile);
    const QString isInput = QStringLiteral("the output is the input file");
    const QString notRegularText = QStringLiteral("not a regular file");
    const QString dangling = QStringLiteral("a symlink whose target does not exist");
    auto row = [](const char *name, const char *output, int mode, int status, const char *named,
                  const QString &reason) {
        QTest::newRow(name) << QString::fromUtf8(output) << mode << status << QString::fromUtf8(named) << reason;
    };
    row("an ESI input", "in.xml", overwrite, sameAsInput, "in.xml", isInput);
    row("a link to an ESI input", "esilink.oxl", overwrite, sameAsInput, "in.xml", isInput);
    row("an OXL input", "in.oxl", overwrite, sameAsInput, "in.oxl", importedReason);
    row("a link to an OXL input", "link.oxl", overwrite, sameAsInput, "in.oxl", importedReason);
    row("a cut-off OXL input", "cut.oxl", overwrite, sameAsInput, "cut.oxl", importedReason);
    row("an OXL input, appended", "in.oxl", append, sameAsInput, "in.oxl", isInput);
    row("a link to an OXL input, appended", "link.oxl", append, sameAsInput, "in.oxl", isInput);
    row("an input as dump", "in", overwrite, sameAsInput, "in.txt", isInput);
    row("an ESI file", "other.xml", overwrite, otherKind, "other.xml",
        QStringLiteral("other.xml is an ESI file, not an OXL file"));
    row("a dump", "b.oxl.txt", overwrite, otherKind, "b.oxl.txt",
        QStringLiteral("b.oxl.txt is a dump, not an OXL file"));
    row("a text", "notes.oxl", overwrite, otherKind, "notes.oxl", QStringLiteral("notes.oxl is not an OXL file"));
    row("an OXL file beside an ESI file as dump", "e.oxl", overwrite, otherKind, "e.oxl.txt",
        QStringLiteral("e.oxl.txt is an ESI file, not a dump"));
    row("an ESI file as dump of a new file", "new.xml", overwrite, otherKind, "new.xml.txt",
        QStringLiteral("new.xml.txt is an ESI file, not a dump"));
    row("an ESI file as dump, appended", "e.oxl", append, otherKind, "e.oxl.txt",
        QStringLiteral("e.oxl.txt is an ESI file, not a dump"));
    row("an OXL file as dump", "x", overwrite, otherKind, "x.txt", QStringLiteral("x.txt is an OXL file, not a dump"));
    row("a text as dump", "notes", overwrite, otherKind, "notes.txt", QStringLiteral("notes.txt is not a dump"));
    row("FIFO", "fifo.oxl", overwrite, notRegular, "fifo.oxl", notRegularText);
    row("FIFO, appended", "fifo.oxl", append, notRegular, "fifo.oxl", notRegularText);
    row("folder", "folder.oxl", append, notRegular, "folder.oxl", notRegularText);
    row("folder as dump", "folder", overwrite, notRegular, "folder.txt", notRegularText);
    row("dangling symlink", "dangling.oxl", overwrite, notRegular, "dangling.oxl", dangling);
    row("dangling symlink, appended", "dangling.oxl", append, notRegular, "dangling.oxl", dangling);
    row("dangling symlink as dump", "d.oxl", overwrite, notRegular, "d.oxl.txt", dangling);
    row("symlink loop", "loop.oxl", overwrite, notRegular, "loop.oxl", QStringLiteral("a symlink loop"));
}

// Nothing but an OXL file and its dump is replaced: no input, no other kind of file, nothing a link does not lead to.
// A refused save changes no file and leaves none behind.
void TestOxlSave::refusedOutputs()
{
    QFETCH(QString, output);
    QFETCH(int, mode);
    QFETCH(int, status);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    const QByteArray esi = contents(tinyEsi);
    for (const char *oxl : {"in.oxl", "in.txt", "e.oxl", "x.txt"})
        writeFile(path(QLatin1String(oxl)), m_export);
    for (const char *file : {"in.xml", "other.xml", "e.oxl.txt", "new.xml.txt"})
        writeFile(path(QLatin1String(file)), esi);
    writeFile(path(QStringLiteral("cut.oxl")), m_export.left(m_export.size() - 5));
    writeFile(path(QStringLiteral("b.oxl.txt")), dumpOf(m_export));
    writeFile(path(QStringLiteral("notes.oxl")), "a user's notes, more than a record head long\n");
    writeFile(path(QStringLiteral("notes.txt")), "a user's notes, more than a record head long\n");
    QVERIFY(QFile::link(path(QStringLiteral("in.oxl")), path(QStringLiteral("link.oxl"))));
    QVERIFY(QFile::link(path(QStringLiteral("in.xml")), path(QStringLiteral("esilink.oxl"))));
    QVERIFY(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling.oxl"))));
    QVERIFY(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("d.oxl.txt"))));
    QVERIFY(QFile::link(path(QStringLiteral("loop.oxl")), path(QStringLiteral("loop.oxl"))));
    QVERIFY(mkfifo(QFile::encodeName(path(QStringLiteral("fifo.oxl"))).constData(), 0644) == 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.oxl")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.txt")));
    const QMap<QString, QByteArray> before = snapshot();

    QStringList inputs;
    for (const char *input : {"in.oxl", "in.txt", "in.xml", "cut.oxl"})
        inputs << path(QLatin1String(input));
    const OxlSaveResult result = save(path(output), OxlSaveMode(mode), inputs);
    QCOMPARE(int(result.status), status);
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    QCOMPARE(QFileInfo(result.path).canonicalFilePath(), QFileInfo(path(named)).canonicalFilePath());
    QCOMPARE(snapshot(), before);
}

void TestOxlSave::standardInputIsAnInput_data()
{
    QTest::addColumn<QString>("input"); // the file standard input reads
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason");
    const QString isStandardInput = QStringLiteral("the output is the file read as standard input");
    QTest::newRow("ESI file") << QStringLiteral("in.xml") << QStringLiteral("in.xml") << int(OxlSaveMode::Overwrite)
                              << isStandardInput;
    QTest::newRow("OXL file, appended") << QStringLiteral("self.oxl") << QStringLiteral("self.oxl")
                                        << int(OxlSaveMode::Append) << isStandardInput;
    QTest::newRow("OXL file through a link, appended")
        << QStringLiteral("self.oxl") << QStringLiteral("link.oxl") << int(OxlSaveMode::Append) << isStandardInput;
    QTest::newRow("OXL file") << QStringLiteral("self.oxl") << QStringLiteral("self.oxl") << int(OxlSaveMode::Overwrite)
                              << importedReason;
    QTest::newRow("its dump") << QStringLiteral("self.oxl.txt") << QStringLiteral("self.oxl")
                              << int(OxlSaveMode::Overwrite) << isStandardInput;
}

// "-" among the inputs is the file standard input reads (`oxltool export -o in.xml - < in.xml`): it is no output.
void TestOxlSave::standardInputIsAnInput()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(int, mode);
    QFETCH(QString, reason);
    writeFile(path(QStringLiteral("in.xml")), contents(tinyEsi));
    writeFile(path(QStringLiteral("self.oxl")), m_export);
    writeFile(path(QStringLiteral("self.oxl.txt")), dumpOf(m_export));
    QVERIFY(QFile::link(path(QStringLiteral("self.oxl")), path(QStringLiteral("link.oxl"))));
    const QMap<QString, QByteArray> before = snapshot();

    const int standardInput = dup(STDIN_FILENO);
    const int file = open(QFile::encodeName(path(input)).constData(), O_RDONLY);
    QVERIFY(standardInput >= 0 && file >= 0);
    QVERIFY(dup2(file, STDIN_FILENO) == STDIN_FILENO);
    close(file);
    const OxlSaveResult result = save(path(output), OxlSaveMode(mode), {QStringLiteral("-")});
    QVERIFY(dup2(standardInput, STDIN_FILENO) == STDIN_FILENO);
    close(standardInput);
    QCOMPARE(result.status, OxlSaveResult::SameAsInput);
    QCOMPARE(result.reason, reason);
    QCOMPARE(snapshot(), before);

    // Standard input that reads no file of the folder (the test's own) keeps no save from going on.
    QVERIFY(save(path(QStringLiteral("new.oxl")), OxlSaveMode::Overwrite, {QStringLiteral("-")}).ok());
}

void TestOxlSave::readOnlyOutput_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("overwrite") << int(OxlSaveMode::Overwrite);
    QTest::newRow("append") << int(OxlSaveMode::Append);
}

// A file the user may not write is not replaced, though its folder would let a save put a new file in its place.
// Run as another user than root, for whom every file is writable.
void TestOxlSave::readOnlyOutput()
{
    QFETCH(int, mode);
    const QString oxl = path(QStringLiteral("ro.oxl"));
    writeFile(oxl, m_export);
    writeFile(oxl + QStringLiteral(".txt"), dumpOf(m_export));
    QVERIFY(chmod(QFile::encodeName(oxl).constData(), 0444) == 0);
    QVERIFY(chmod(QFile::encodeName(oxl + QStringLiteral(".txt")).constData(), 0666) == 0);
    QVERIFY(chmod(QFile::encodeName(m_dir->path()).constData(), 0777) == 0);
    const QMap<QString, QByteArray> before = snapshot();
    const int code = asUnprivilegedUser([&] {
        const OxlSaveResult result = save(oxl, OxlSaveMode(mode));
        const bool told = result.reason == QLatin1String("the file does not have write permission");
        return result.status == OxlSaveResult::NotWritable && result.path == oxl && told ? 0 : 1 + int(result.status);
    });
    QCOMPARE(code, 0);
    QCOMPARE(snapshot(), before);
}

void TestOxlSave::plantedLinks_data()
{
    QTest::addColumn<QString>("link");       // the name the other user's link has in the shared folder
    QTest::addColumn<bool>("folderOfOther"); // the shared folder belongs to the link's owner
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<bool>("followed");
    QTest::newRow("the dump, in root's sticky folder") << QStringLiteral("out.oxl.txt") << false << true << false;
    QTest::newRow("the OXL file, in root's sticky folder") << QStringLiteral("out.oxl") << false << true << false;
    QTest::newRow("the dump, in the link owner's sticky folder")
        << QStringLiteral("out.oxl.txt") << true << true << true;
    QTest::newRow("the dump, in a folder without the sticky bit")
        << QStringLiteral("out.oxl.txt") << false << false << true;
}

// In a folder every user may write and only owners may remove from (/tmp), another user can plant a link where a
// save of root's will write. Such a link is followed only when it is the folder owner's: the rule the kernel applies
// with fs.protected_symlinks, kept by the save where the kernel does not.
void TestOxlSave::plantedLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, folderOfOther);
    QFETCH(bool, sticky);
    QFETCH(bool, followed);
    if (geteuid() != 0)
        QSKIP("only root can give a link to another user");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QByteArray shared = QFile::encodeName(path(QStringLiteral("shared")));
    QVERIFY(chmod(shared.constData(), sticky ? 01777 : 0777) == 0);
    QVERIFY(chown(shared.constData(), folderOfOther ? nobody : 0, folderOfOther ? nobody : 0) == 0);
    // Root's file the link leads to: an OXL file or a dump, which a save may replace where the link is honest.
    const bool dump = link.endsWith(QLatin1String(".txt"));
    const QByteArray victimBytes = dump ? dumpOf(m_export + m_export) : m_export + m_export;
    writeFile(path(QStringLiteral("victim")), victimBytes);
    const QByteArray linkPath = QFile::encodeName(path(QStringLiteral("shared/") + link));
    QVERIFY(symlink(QFile::encodeName(path(QStringLiteral("victim"))).constData(), linkPath.constData()) == 0);
    QVERIFY(lchown(linkPath.constData(), nobody, nobody) == 0);

    const OxlSaveResult result = save(path(QStringLiteral("shared/out.oxl")), OxlSaveMode::Overwrite);
    if (followed) {
        QVERIFY2(result.ok(), qPrintable(result.reason));
        QCOMPARE(contents(path(QStringLiteral("victim"))), dump ? dumpOf(m_export) : m_export);
        return;
    }
    QCOMPARE(result.status, OxlSaveResult::PlantedLink);
    QCOMPARE(result.reason, QStringLiteral("a symlink of another user in a shared folder: not followed"));
    QCOMPARE(QFileInfo(result.path).fileName(), link);
    QCOMPARE(contents(path(QStringLiteral("victim"))), victimBytes);
    QCOMPARE(QDir(path(QStringLiteral("shared")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{link});
}

// Inode numbers repeat across file systems: an input on another disk with the output's inode number is another file.
void TestOxlSave::sameFileNeedsDeviceAndInode()
{
    const QString original = path(QStringLiteral("a.oxl"));
    writeFile(original, m_export);
    writeFile(path(QStringLiteral("copy.oxl")), m_export);
    QVERIFY(link(QFile::encodeName(original).constData(), QFile::encodeName(path(QStringLiteral("hard.oxl")))) == 0);
    const platform::FileIdentity file = platform::factsOf(QFile::encodeName(original)).identity;
    QVERIFY(file == platform::factsOf(QFile::encodeName(path(QStringLiteral("hard.oxl")))).identity);
    QVERIFY(file != platform::factsOf(QFile::encodeName(path(QStringLiteral("copy.oxl")))).identity);
    QVERIFY(file != platform::factsOf(QFile::encodeName(path(QStringLiteral("absent.oxl")))).identity);
    platform::FileIdentity otherDevice = file;
    otherDevice.volume += 1;
    QVERIFY(file != otherDevice);
}

void TestOxlSave::nothingToExport()
{
    const QString oxl = path(QStringLiteral("keep.oxl"));
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    for (const OxlSaveMode mode : {OxlSaveMode::Overwrite, OxlSaveMode::Append}) {
        for (const QString &output : {oxl, path(QStringLiteral("new.oxl"))}) {
            const OxlSaveResult result = OXL_save_devices(output, mode, m_files, {}, exportTime, {});
            QCOMPARE(result.status, OxlSaveResult::NoDevice);
            QCOMPARE(result.reason, QStringLiteral("no device to export"));
        }
    }
    QCOMPARE(contents(oxl), m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export));
    QCOMPARE(entries(), QStringList({QStringLiteral("keep.oxl"), QStringLiteral("keep.oxl.txt")}));
}

void TestOxlSave::overwriteKeepsOwner()
{
    if (geteuid() != 0)
        QSKIP("only root can give a file to another user");
    const uid_t nobody = 65534;
    const QString oxl = path(QStringLiteral("owned.oxl"));
    writeFile(oxl, m_export);
    writeFile(oxl + QStringLiteral(".txt"), dumpOf(m_export));
    for (const QString &file : {oxl, oxl + QStringLiteral(".txt")})
        QVERIFY(chown(QFile::encodeName(file).constData(), nobody, nobody) == 0);
    QVERIFY(chmod(QFile::encodeName(oxl).constData(), 0640) == 0);
    for (const OxlSaveMode mode : {OxlSaveMode::Overwrite, OxlSaveMode::Append}) {
        QVERIFY(save(oxl, mode).ok());
        for (const QString &file : {oxl, oxl + QStringLiteral(".txt")}) {
            struct stat info;
            QVERIFY(stat(QFile::encodeName(file).constData(), &info) == 0);
            QCOMPARE(info.st_uid, nobody);
            QCOMPARE(info.st_gid, gid_t(nobody));
        }
    }
    struct stat info;
    QVERIFY(stat(QFile::encodeName(oxl).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0640);
    QCOMPARE(contents(oxl), m_export + m_export);
}

void TestOxlSave::folderNotWritable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("named"); // the file the refusal names
    const int overwrite = int(OxlSaveMode::Overwrite);
    const int append = int(OxlSaveMode::Append);
    QTest::newRow("overwrite") << overwrite << QStringLiteral("ro/a.oxl") << QStringLiteral("ro/a.oxl");
    QTest::newRow("append") << append << QStringLiteral("ro/a.oxl") << QStringLiteral("ro/a.oxl");
    QTest::newRow("the dump's folder") << overwrite << QStringLiteral("b.oxl") << QStringLiteral("ro/b.txt");
    QTest::newRow("the dump's folder, append") << append << QStringLiteral("b.oxl") << QStringLiteral("ro/b.txt");
}

// A file that may be written in a folder that may not: no temporary can be made beside it, so it cannot be replaced
// without risk. The save runs in a child, as another user when the test runs as root (root may write anywhere).
void TestOxlSave::folderNotWritable()
{
    QFETCH(int, mode);
    QFETCH(QString, output);
    QFETCH(QString, named);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ro")));
    for (const char *file : {"ro/a.oxl", "b.oxl"})
        writeFile(path(QLatin1String(file)), m_export);
    for (const char *file : {"ro/a.oxl.txt", "ro/b.txt"})
        writeFile(path(QLatin1String(file)), "old dump");
    QVERIFY(QFile::link(path(QStringLiteral("ro/b.txt")), path(QStringLiteral("b.oxl.txt"))));
    for (const char *file : {"ro/a.oxl", "b.oxl", "ro/a.oxl.txt", "ro/b.txt"})
        QVERIFY(chmod(QFile::encodeName(path(QLatin1String(file))).constData(), 0666) == 0);
    QVERIFY(chmod(QFile::encodeName(m_dir->path()).constData(), 0777) == 0);
    QVERIFY(chmod(QFile::encodeName(path(QStringLiteral("ro"))).constData(), 0555) == 0);
    const QString namedPath = QFileInfo(path(named)).canonicalFilePath();

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(100);
        const OxlSaveResult result = save(path(output), OxlSaveMode(mode));
        const bool named = QFileInfo(result.path).canonicalFilePath() == namedPath;
        const bool told = result.reason == QLatin1String("the folder is not writable: cannot replace safely");
        _exit(result.status == OxlSaveResult::FolderNotWritable && named && told ? 0 : 1 + int(result.status));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(chmod(QFile::encodeName(path(QStringLiteral("ro"))).constData(), 0755) == 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(contents(path(QStringLiteral("ro/a.oxl"))), m_export);
    QCOMPARE(contents(path(QStringLiteral("b.oxl"))), m_export);
    QCOMPARE(contents(path(QStringLiteral("ro/b.txt"))), QByteArray("old dump"));
}

void TestOxlSave::killedSave_data()
{
    QTest::addColumn<bool>("first"); // the file does not exist yet
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<bool>("saved");
    for (const bool first : {false, true}) {
        for (const OxlSaveMode mode : {OxlSaveMode::Overwrite, OxlSaveMode::Append}) {
            const char *modeName = mode == OxlSaveMode::Overwrite ? "overwrite" : "append";
            for (const char *step : {"locked", "staged OXL", "staged dump", "saved"})
                QTest::addRow("%s%s, killed at %s", first ? "first " : "", modeName, step)
                    << first << int(mode) << QByteArray(step) << (qstrcmp(step, "saved") == 0);
        }
    }
}

// SIGKILL between any two steps leaves the old pair or the new one (for a first save: none), and the next save
// clears what it left.
void TestOxlSave::killedSave()
{
    QFETCH(bool, first);
    QFETCH(int, mode);
    QFETCH(QByteArray, step);
    QFETCH(bool, saved);
    const QString oxl = path(QStringLiteral("k.oxl"));
    if (!first) {
        QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
        QVERIFY(save(oxl, OxlSaveMode::Append).ok());
    }
    const QByteArray old = first ? QByteArray() : m_export + m_export;
    const QByteArray renewed = OxlSaveMode(mode) == OxlSaveMode::Append ? old + m_export : m_export;
    {
        PausedSave killed([&] { return save(oxl, OxlSaveMode(mode)).ok(); });
        QVERIFY(killed.runTo(step));
        killed.kill();
    }
    const QByteArray expected = saved ? renewed : old;
    if (expected.isEmpty()) {
        QVERIFY(!QFileInfo::exists(oxl));
        QVERIFY(!QFileInfo::exists(oxl + QStringLiteral(".txt")));
    } else {
        QCOMPARE(contents(oxl), expected);
        QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(expected));
    }
    if (step.startsWith("staged"))
        QVERIFY(!entries().filter(QStringLiteral(".tmp")).isEmpty()); // its temporaries

    QVERIFY(save(oxl, OxlSaveMode::Append).ok());
    QCOMPARE(contents(oxl), expected + m_export);
    QCOMPARE(entries(), QStringList({QStringLiteral("k.oxl"), QStringLiteral("k.oxl.txt")}));
}

void TestOxlSave::cleanupRemovesOnlyItsOwn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("owner");       // -1: the test's user
    QTest::addColumn<int>("targetOwner"); // -1: the test's user
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("removed");
    const QByteArray oxlStart = m_export.left(40);
    const QByteArray dumpStart = dumpOf(m_export).left(40);
    auto row = [](const char *name, const char *file, const QByteArray &bytes, bool removed, int owner = -1,
                  int targetOwner = -1, bool hardLinked = false) {
        QTest::newRow(name) << QString::fromUtf8(file) << bytes << owner << targetOwner << hardLinked << removed;
    };
    row("an empty staged OXL file", ".a.oxl.oxlsave-0123456789az.tmp", QByteArray(), true);
    row("a staged OXL file", ".a.oxl.oxlsave-0123456789az.tmp", oxlStart, true);
    row("a staged dump", ".a.oxl.txt.oxlsave-zz3456789abc.tmp", dumpStart, true);
    row("a few bytes of a staged dump", ".a.oxl.txt.oxlsave-zz3456789abc.tmp", "OXL V", true);
    row("a user's file of the form", ".a.oxl.oxlsave-0123456789az.tmp", "my notes, not an export\n", false);
    row("no .tmp suffix", ".a.oxl.oxlsave-0123456789az.tmq", oxlStart, false);
    row("no suffix at all", ".a.oxl.oxlsave-0123456789az", oxlStart, false);
    row("a shorter random part", ".a.oxl.oxlsave-0123456789a.tmp", oxlStart, false);
    row("a longer random part", ".a.oxl.oxlsave-0123456789abc.tmp", oxlStart, false);
    row("capitals in the random part", ".a.oxl.oxlsave-0123456789AZ.tmp", oxlStart, false);
    row("no marker", ".a.oxl.0123456789az.tmp", oxlStart, false);
    row("a backup", ".a.oxl.backup.tmp", oxlStart, false);
    row("a hidden dump", ".a.oxl.txt.tmp", dumpStart, false);
    row("another file's temporary", ".b.oxl.oxlsave-0123456789az.tmp", oxlStart, false);
    row("a hard-linked name", ".a.oxl.oxlsave-0123456789az.tmp", oxlStart, false, -1, -1, true);
    row("another user's file", ".a.oxl.oxlsave-0123456789az.tmp", oxlStart, false, int(nobody));
    row("the target owner's temporary", ".a.oxl.oxlsave-0123456789az.tmp", oxlStart, true, int(nobody), int(nobody));
}

// A save removes only the temporaries a killed save of its own target provably made; a user's files of a like name
// stay.
void TestOxlSave::cleanupRemovesOnlyItsOwn()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, owner);
    QFETCH(int, targetOwner);
    QFETCH(bool, hardLinked);
    QFETCH(bool, removed);
    if ((owner >= 0 || targetOwner >= 0) && geteuid() != 0)
        QSKIP("only root can give a file to another user");
    const QString oxl = path(QStringLiteral("a.oxl"));
    writeFile(oxl, m_export);
    writeFile(oxl + QStringLiteral(".txt"), dumpOf(m_export));
    writeFile(path(name), bytes);
    if (hardLinked)
        QVERIFY(link(QFile::encodeName(path(name)).constData(),
                     QFile::encodeName(path(QStringLiteral("keep"))).constData()) == 0);
    if (owner >= 0)
        QVERIFY(chown(QFile::encodeName(path(name)).constData(), uid_t(owner), gid_t(owner)) == 0);
    for (const QString &file : {oxl, oxl + QStringLiteral(".txt")}) {
        if (targetOwner >= 0)
            QVERIFY(chown(QFile::encodeName(file).constData(), uid_t(targetOwner), gid_t(targetOwner)) == 0);
    }
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    QCOMPARE(!QFileInfo::exists(path(name)), removed);
    if (!removed)
        QCOMPARE(contents(path(name)), bytes);
}

// A temporary another save holds open is alive, though its name is one the cleanup removes: a save of a.oxl.txt as
// an OXL file stages what a save of a.oxl stages as its dump. It stays, and that save finishes.
void TestOxlSave::liveTemporariesStay()
{
    const QString other = path(QStringLiteral("a.oxl.txt"));
    PausedSave first([&] { return save(other, OxlSaveMode::Overwrite).ok(); });
    QVERIFY(first.runTo("staged dump"));
    const QStringList staged = entries();
    QCOMPARE(
        staged.filter(QRegularExpression(QStringLiteral("^\\.a\\.oxl\\.txt\\.oxlsave-[0-9a-z]{12}\\.tmp$"))).size(), 1);

    QVERIFY(save(path(QStringLiteral("a.oxl")), OxlSaveMode::Overwrite).ok());
    for (const QString &name : staged)
        QVERIFY2(entries().contains(name), qPrintable(name));
    QCOMPARE(first.finish(), 0);
    QCOMPARE(contents(other), m_export);
}

namespace {

const char *raiseAt = "";
int signalToRaise = 0;

extern "C" void raiseAtStep(const char *step)
{
    if (qstrcmp(step, raiseAt) == 0)
        std::raise(signalToRaise);
}

} // namespace

void TestOxlSave::signalDuringSave_data()
{
    QTest::addColumn<bool>("first"); // the file does not exist yet
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("saved");
    const int overwrite = int(OxlSaveMode::Overwrite);
    const int append = int(OxlSaveMode::Append);
    QTest::newRow("SIGINT while staging") << false << overwrite << QByteArray("staged OXL") << SIGINT << false;
    QTest::newRow("SIGTERM with both staged") << false << overwrite << QByteArray("staged dump") << SIGTERM << false;
    QTest::newRow("SIGHUP while staging an append") << false << append << QByteArray("staged OXL") << SIGHUP << false;
    QTest::newRow("SIGINT between the renames") << false << overwrite << QByteArray("renamed OXL") << SIGINT << true;
    QTest::newRow("SIGTERM between the renames of an append")
        << false << append << QByteArray("renamed OXL") << SIGTERM << true;
    QTest::newRow("SIGINT with the lock of a first append")
        << true << append << QByteArray("locked") << SIGINT << false;
    QTest::newRow("SIGTERM while staging a first append")
        << true << append << QByteArray("staged OXL") << SIGTERM << false;
    QTest::newRow("SIGINT with a first export staged")
        << true << overwrite << QByteArray("staged dump") << SIGINT << false;
}

// oxltool's handlers: a signal before the renames undoes the save and ends the program by it; one that arrives
// while they run is held until both are done, and then lets the program report the save it made.
void TestOxlSave::signalDuringSave()
{
    QFETCH(bool, first);
    QFETCH(int, mode);
    QFETCH(QByteArray, step);
    QFETCH(int, signal);
    QFETCH(bool, saved);
    const QString oxl = path(QStringLiteral("s.oxl"));
    if (!first) {
        QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
        QVERIFY(save(oxl, OxlSaveMode::Append).ok());
    }
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        OXL_undo_save_on_signals();
        raiseAt = step.constData();
        signalToRaise = signal;
        OXL_set_save_step_hook(raiseAtStep);
        _exit(save(oxl, OxlSaveMode(mode)).ok() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    if (saved) {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signal);
    }
    if (first && !saved) {
        QCOMPARE(entries(), QStringList()); // no file, no temporary, no lock
        return;
    }
    const QByteArray old = m_export + m_export;
    const QByteArray expected = !saved ? old : OxlSaveMode(mode) == OxlSaveMode::Append ? old + m_export : m_export;
    QCOMPARE(contents(oxl), expected);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(expected));
    QCOMPARE(entries(), QStringList({QStringLiteral("s.oxl"), QStringLiteral("s.oxl.txt")}));
}

// A save that a signal ends while it waits for another save's lock leaves that lock alone: a third save still waits.
void TestOxlSave::signalWhileWaitingLeavesTheOtherLock()
{
    const QString oxl = path(QStringLiteral("l.oxl"));
    PausedSave holding([&] { return save(oxl, OxlSaveMode::Overwrite).ok(); });
    QVERIFY(holding.runTo("staged dump"));
    const QStringList held = entries();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        OXL_undo_save_on_signals();
        raiseAt = "waiting";
        signalToRaise = SIGINT;
        OXL_set_save_step_hook(raiseAtStep);
        _exit(save(oxl, OxlSaveMode::Append).ok() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    QCOMPARE(entries(), held);
    PausedSave third([&] { return save(oxl, OxlSaveMode::Append).ok(); });
    QVERIFY(third.runTo("waiting"));
    QVERIFY(goesOnToWaitForLock(third));
    QCOMPARE(holding.finish(), 0);
    QCOMPARE(third.finish(), 0);
    QCOMPARE(contents(oxl), m_export + m_export);
    QCOMPARE(entries(), QStringList({QStringLiteral("l.oxl"), QStringLiteral("l.oxl.txt")}));
}

// An append that waits for the lock while an overwrite replaces the file goes behind the new file's export.
void TestOxlSave::appendWaitingForOverwriteLandsInNewFile()
{
    const QString oxl = path(QStringLiteral("r.oxl"));
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    QVERIFY(save(oxl, OxlSaveMode::Append).ok()); // the old file holds two exports, the new one will hold one
    PausedSave overwriting([&] { return save(oxl, OxlSaveMode::Overwrite).ok(); });
    QVERIFY(overwriting.runTo("staged dump"));
    PausedSave appending([&] { return save(oxl, OxlSaveMode::Append).ok(); });
    QVERIFY(appending.runTo("waiting"));
    QVERIFY(goesOnToWaitForLock(appending));
    QCOMPARE(overwriting.finish(), 0);
    QCOMPARE(appending.finish(), 0);
    QCOMPARE(contents(oxl), m_export + m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export + m_export));
    QCOMPARE(entries().size(), 2);
}

void TestOxlSave::overwriteWaitsForAppend()
{
    const QString oxl = path(QStringLiteral("w.oxl"));
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    PausedSave appending([&] { return save(oxl, OxlSaveMode::Append).ok(); });
    QVERIFY(appending.runTo("staged dump"));
    PausedSave overwriting([&] { return save(oxl, OxlSaveMode::Overwrite).ok(); });
    QVERIFY(overwriting.runTo("waiting"));
    QVERIFY(goesOnToWaitForLock(overwriting));
    QCOMPARE(appending.finish(), 0);
    QCOMPARE(overwriting.finish(), 0);
    QCOMPARE(contents(oxl), m_export); // the overwrite came last
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export));
    QCOMPARE(entries().size(), 2);
}

void TestOxlSave::savesOfAnAbsentFileWaitForEachOther_data()
{
    QTest::addColumn<int>("firstMode");
    QTest::addColumn<int>("secondMode");
    const int overwrite = int(OxlSaveMode::Overwrite);
    const int append = int(OxlSaveMode::Append);
    QTest::newRow("two overwrites") << overwrite << overwrite;
    QTest::newRow("an append behind an overwrite") << overwrite << append;
    QTest::newRow("an overwrite behind an append") << append << overwrite;
    QTest::newRow("two appends") << append << append;
}

// Two saves of a file that does not exist yet: the second waits for the first's lock, so the pair on disk is one
// save's OXL file and its own dump. The file appears only when the first renames it into place.
void TestOxlSave::savesOfAnAbsentFileWaitForEachOther()
{
    QFETCH(int, firstMode);
    QFETCH(int, secondMode);
    const QString oxl = path(QStringLiteral("n.oxl"));
    PausedSave first([&] { return save(oxl, OxlSaveMode(firstMode)).ok(); });
    QVERIFY(first.runTo("staged dump"));
    QVERIFY(!QFileInfo::exists(oxl));
    QVERIFY(!QFileInfo::exists(oxl + QStringLiteral(".txt")));
    PausedSave second([&] { return save(oxl, OxlSaveMode(secondMode)).ok(); });
    QVERIFY(second.runTo("waiting"));
    QVERIFY(goesOnToWaitForLock(second));
    QCOMPARE(first.finish(), 0);
    QCOMPARE(second.finish(), 0);
    const QByteArray expected = OxlSaveMode(secondMode) == OxlSaveMode::Append ? m_export + m_export : m_export;
    QCOMPARE(contents(oxl), expected);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(expected));
    QCOMPARE(entries(), QStringList({QStringLiteral("n.oxl"), QStringLiteral("n.oxl.txt")}));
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
    QCOMPARE(shape.reason, text);
}

QTEST_GUILESS_MAIN(TestOxlSave)
#include "tst_oxlsave.moc"
