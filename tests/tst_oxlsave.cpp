// Saving an export: the bytes and the dump on disk, refused outputs, and that no failure, signal, kill or second
// writer changes or loses a file it should not. Failures of the disk are a file-size limit set in a child process;
// kills and races run saves in child processes (this executable started again) that stop at each step until the
// test lets them go on. What differs between the systems is in testsupport_system.h.
#include "esi/xmlparsing.h"
#include "model/loadtexts.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlsave.h"
#include "platform/filesystem.h"
#include "platform/textfile.h"
#include "tests/testsupport_system.h"
#include "tests/testsupport_unprivileged.h"
#include "tst_oxlsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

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

    QVector<str_FilenameDevice> m_files;
    QByteArray m_export; // the bytes of one export of m_files
    // Resetting the pointer deletes the previous QTemporaryDir, which removes its folder with
    // everything the last test left in it.
    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {

const QDateTime exportTime(QDate(2026, 12, 18), QTime(9, 5, 7));
const QString tinyEsi = QStringLiteral(OXL_TEST_DATA_DIR "/cli/tiny.xml");
// A dump another export left: what a save may replace beside an OXL file.
const QByteArray oldDump(OXL_DUMP_FIRST_LINE_START "V1.0.27 \n");
const QString importedReason =
    QStringLiteral("an imported OXL file does not keep everything the export wrote: save under another name");

// A file that cannot be opened gives "<missing>" and not an empty array, so a comparison tells a
// lost file from an emptied one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncates an existing file in place, so its inode, owner and permissions stay. A failed check
// here returns only from this helper; QtTest still records the failure for the running test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The dump of `oxl` as a file holds it: in the system's line ends.
QByteArray dumpOf(const QByteArray &oxl)
{
    FILE *in = streamOf(oxl);
    const QByteArray text = writtenBytes([&](FILE *out) {
        int error = 0;
        OXL_write_log_devices(out, in, &error);
    });
    std::fclose(in);
    return platform::textFileBytes(text);
}

// ---------------------------------------------------------------------------------------------------------------
// Saves in child processes: this executable started again with childOption (see main), so that a save can stop
// between two steps, be killed, race another save or meet a file-size limit while the test watches its files.

const char childOption[] = "--save-in-child";

// What a save in a child does.
struct ChildSave
{
    QString path;
    OxlSaveMode mode = OxlSaveMode::Overwrite;
    int saves = 1;       // saves one after the other
    bool paused = false; // stops at every step until the test lets it go on (PausedSave)
    QByteArray raiseAt;  // with oxltool's handlers installed, interrupts itself by `signal` at this step
    int signal = 0;
    qint64 fileSizeLimit = -1; // writes beyond it fail, as on a full disk
    bool limitRaises = false;  // ... by SIGXFSZ, whose handler undoes the save and ends the process

    QStringList arguments() const
    {
        return {QStringLiteral("path=") + path,
                QStringLiteral("mode=%1").arg(int(mode)),
                QStringLiteral("saves=%1").arg(saves),
                QStringLiteral("paused=%1").arg(int(paused)),
                QStringLiteral("raise=") + QString::fromLatin1(raiseAt),
                QStringLiteral("signal=%1").arg(signal),
                QStringLiteral("limit=%1").arg(fileSizeLimit),
                QStringLiteral("raises=%1").arg(int(limitRaises))};
    }
    static ChildSave fromArguments(const QStringList &arguments)
    {
        QHash<QString, QString> values;
        for (const QString &argument : arguments)
            values.insert(argument.section(QLatin1Char('='), 0, 0), argument.section(QLatin1Char('='), 1));
        ChildSave save;
        save.path = values.value(QStringLiteral("path"));
        save.mode = OxlSaveMode(values.value(QStringLiteral("mode")).toInt());
        save.saves = values.value(QStringLiteral("saves")).toInt();
        save.paused = values.value(QStringLiteral("paused")).toInt() != 0;
        save.raiseAt = values.value(QStringLiteral("raise")).toLatin1();
        save.signal = values.value(QStringLiteral("signal")).toInt();
        save.fileSizeLimit = values.value(QStringLiteral("limit")).toLongLong();
        save.limitRaises = values.value(QStringLiteral("raises")).toInt() != 0;
        return save;
    }
};

// How a save in the child meets the file-size limit.
enum class LimitMeets
{
    Failure, // the write fails (SIGXFSZ ignored), as on a full disk
    Signal,  // the write raises SIGXFSZ, whose handler undoes the save and ends the process
};

// In the child: what its step hook does.
QByteArray stepToRaiseAt;
int signalToRaise = 0;

extern "C" void raiseAtStep(const char *step)
{
    if (stepToRaiseAt == step)
        testsystem::interrupt(signalToRaise, OXL_undo_unfinished_save);
}

// Names the step reached on standard output and waits for a byte on standard input: the word to go on (or the end
// of the input, when the test is gone).
extern "C" void reportStepAndWait(const char *step)
{
    if (std::fprintf(stdout, "%s\n", step) > 0 && std::fflush(stdout) == 0)
        (void)std::fgetc(stdin);
}

// Setting the default action back before raising again makes the process end by the signal itself,
// so the parent sees WIFSIGNALED with this number and not an ordinary exit code.
extern "C" void undoAndEnd(int signal)
{
    OXL_undo_unfinished_save();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The child's work: the saves of `child`; the status of the first that fails, 0 when all are saved.
int saveInChild(const ChildSave &child)
{
    QVector<str_FilenameDevice> files;
    if (esi_load_file(tinyEsi, files).status != EsiLoadResult::Loaded)
        return 100;
    if (child.fileSizeLimit >= 0)
        testsystem::limitFileSize(child.fileSizeLimit, child.limitRaises ? undoAndEnd : nullptr);
    if (child.paused)
        OXL_set_save_step_hook(reportStepAndWait);
    if (!child.raiseAt.isEmpty()) {
        OXL_undo_save_on_signals();
        stepToRaiseAt = child.raiseAt;
        signalToRaise = child.signal;
        OXL_set_save_step_hook(raiseAtStep);
    }
    int status = 0;
    for (int i = 0; i < child.saves; ++i) {
        const OxlSaveResult result =
            OXL_save_devices(child.path, child.mode, files, OXL_every_device(files), exportTime, {});
        if (!result.ok() && status == 0)
            status = int(result.status);
    }
    return status;
}

// How a child ended: its exit code, or the signal that ended it (on Windows: killed).
struct ChildEnd
{
    bool bySignal = true;
    int code = -1;
};

// A running save in a child process; killed when destroyed before it ends.
class ChildProcess
{
public:
    explicit ChildProcess(const ChildSave &save)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        QStringList{QLatin1String(childOption)} + save.arguments());
        if (!m_process.waitForStarted(-1))
            qFatal("cannot start a child: %s", qPrintable(m_process.errorString()));
    }
    ~ChildProcess()
    {
        if (m_process.state() != QProcess::NotRunning)
            kill();
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    qint64 pid() const { return m_process.processId(); }
    ChildEnd waitForEnd()
    {
        m_process.waitForFinished(-1);
        ChildEnd end;
        end.bySignal = m_process.exitStatus() != QProcess::NormalExit;
        end.code = m_process.exitCode();
        return end;
    }
    // SIGKILL on POSIX, TerminateProcess on Windows: the save gets no chance to undo anything.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }

protected:
    QProcess m_process;
};

ChildEnd endOfChild(const ChildSave &save)
{
    return ChildProcess(save).waitForEnd();
}

// A save in a child process that stops at every step it reaches until the test lets it go on.
class PausedSave : public ChildProcess
{
public:
    PausedSave(const QString &path, OxlSaveMode mode) : ChildProcess(paused(path, mode)) {}

    // The next step the child reached (it waits there), or an empty text when it ended.
    QByteArray nextStep()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(-1)) {
        }
        const QByteArray line = m_process.readLine().trimmed(); // Windows' text mode ends it in CR LF
        m_waiting = !line.isEmpty();
        return line;
    }
    // Whether the child names its next step within `milliseconds`.
    bool namesStepWithin(int milliseconds)
    {
        return m_process.canReadLine() || m_process.waitForReadyRead(milliseconds);
    }
    // Lets the child pass the step it waits at.
    void goOn()
    {
        if (m_waiting) {
            m_process.write("g");
            m_process.waitForBytesWritten(-1);
        }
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
        const ChildEnd end = waitForEnd();
        return end.bySignal ? -1 : end.code;
    }

private:
    static ChildSave paused(const QString &path, OxlSaveMode mode)
    {
        ChildSave save;
        save.path = path;
        save.mode = mode;
        save.paused = true;
        return save;
    }

    bool m_waiting = false; // the child waits at the step last read
};

// Lets a save that reached "waiting" go on, and tells whether it then waits for the lock (true) or goes on to its
// next step without waiting (false). Where the system lists the processes that wait for a lock (/proc/locks), the
// answer is bounded, never timed: it does not depend on how fast the child is. Where it lists none (Windows), a
// child that names no next step within the bound counts as waiting: a slow child could hide a lock that does not
// hold, but never fails the test.
bool goesOnToWaitForLock(PausedSave &save)
{
    save.goOn();
    const int rounds = testsystem::listsLockWaiters ? 1000 : 50;
    for (int round = 0; round < rounds; ++round) {
        if (testsystem::waitsForLock(save.pid()))
            return true;
        if (save.namesStepWithin(10))
            return false;
    }
    return !testsystem::listsLockWaiters;
}

} // namespace

// Exports every loaded device with the fixed time, the same arguments initTestCase() used, so one
// successful save adds exactly the bytes of m_export.
OxlSaveResult TestOxlSave::save(const QString &oxlPath, OxlSaveMode mode, const QStringList &inputs) const
{
    return OXL_save_devices(oxlPath, mode, m_files, OXL_every_device(m_files), exportTime, inputs);
}

QStringList TestOxlSave::entries() const
{
    // Hidden covers names that begin with a dot, and System covers FIFOs and broken symlinks,
    // which QDir otherwise leaves out. Sorting by name lets tests compare the result with a
    // literal list.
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
    // The name is not ASCII on purpose: it has to survive the way from QString to the file system
    // for both files. The dump's name is the whole output name with ".txt" behind it.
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
    QVERIFY(testsystem::giveKeptMarks(oxl)); // permission bits, or on Windows attributes
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    QCOMPARE(contents(oxl), m_export);
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export));
    QCOMPARE(testsystem::keptMarksOf(oxl), testsystem::keptMarks());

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
    if (!testsystem::makeSymlink(oxl, path(QStringLiteral("link.oxl"))))
        QSKIP(testsystem::noSymlinks);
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
    // The dump is written anew for the whole file, so it must equal the dump of both exports and
    // not just gain text at its end.
    QCOMPARE(contents(oxl + QStringLiteral(".txt")), dumpOf(m_export + m_export));
    QCOMPARE(entries().size(), 2);
}

void TestOxlSave::appendRefusesIncompleteFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QString>("reason");
    // These twelve bytes close an export. Taking them off the end leaves only whole records but no
    // end, which must count as cut off just like a record broken in the middle.
    const QByteArray endRecord = QByteArray::fromHex("000000000c00000000000000");
    QTest::newRow("ESI file") << contents(tinyEsi) << QStringLiteral("malformed OXL record head");
    QTest::newRow("cut inside a record") << m_export.left(m_export.size() - 5)
                                         << QStringLiteral("cut off after %1 bytes").arg(m_export.size() - 5);
    // The count covers the whole file, not the second export alone: with an export of 200 bytes
    // the file has 200 + 188 = 388, and the reason must say "cut off after 388 bytes".
    QTest::newRow("export without END")
        << m_export + m_export.left(m_export.size() - endRecord.size())
        << QStringLiteral("cut off after %1 bytes").arg(2 * m_export.size() - endRecord.size());
    QTest::newRow("cut inside a head") << m_export + endRecord.left(3)
                                       << QStringLiteral("cut off after %1 bytes").arg(m_export.size() + 3);
    // A bad head is reported by where it starts, not by the file's length: behind a 200-byte
    // export that is byte 200, although the file has 212.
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
    // The links and the FIFO a system cannot make, with the reason: a row that needs one skips.
    QMap<QString, QString> unmade;
    const QString noLink = QLatin1String(testsystem::noSymlinks);
    for (const auto &link : {std::make_pair("in.oxl", "link.oxl"), std::make_pair("in.xml", "esilink.oxl"),
                             std::make_pair("nowhere", "dangling.oxl"), std::make_pair("nowhere", "d.oxl.txt"),
                             std::make_pair("loop.oxl", "loop.oxl")}) {
        if (!testsystem::makeSymlink(path(QLatin1String(link.first)), path(QLatin1String(link.second))))
            unmade.insert(QLatin1String(link.second), noLink);
    }
    if (!testsystem::hasFifos)
        unmade.insert(QStringLiteral("fifo.oxl"), QStringLiteral("this system has no FIFOs"));
    else
        QVERIFY(testsystem::makeFifo(path(QStringLiteral("fifo.oxl"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.oxl")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.txt")));
    for (const QString &needed : {output, named}) {
        if (unmade.contains(needed))
            QSKIP(qPrintable(unmade.value(needed)));
    }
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
    if (!testsystem::makeSymlink(path(QStringLiteral("self.oxl")), path(QStringLiteral("link.oxl"))) &&
        output == QLatin1String("link.oxl"))
        QSKIP(testsystem::noSymlinks);
    const QMap<QString, QByteArray> before = snapshot();

    OxlSaveResult result;
    {
        const testsystem::StandardInputFrom standardInput(path(input));
        QVERIFY(standardInput.ok());
        result = save(path(output), OxlSaveMode(mode), {QStringLiteral("-")});
    }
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
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions writable =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const QFileDevice::Permissions enterable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(oxl, readable));
    QVERIFY(QFile::setPermissions(oxl + QStringLiteral(".txt"), readable | writable));
    QVERIFY(QFile::setPermissions(m_dir->path(), readable | writable | enterable));
    const QMap<QString, QByteArray> before = snapshot();
    OxlSaveResult result;
    {
        const AsUnprivilegedUser user;
        QVERIFY(user.ok());
        // Wine runs as the machine's user: as root it writes a read-only file as Linux's root would.
        if (QFile(oxl).open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("a read-only file is writable for the user the test runs as (root under Wine)");
        result = save(oxl, OxlSaveMode(mode));
    }
    QCOMPARE(result.status, OxlSaveResult::NotWritable);
    QCOMPARE(result.path, oxl);
    QCOMPARE(result.reason, QStringLiteral("the file does not have write permission"));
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
    if (!testsystem::hasStickyFolders)
        QSKIP("this system has no sticky folders, where another user could plant a link");
    if (!testsystem::mayGiveFilesAway())
        QSKIP("only root can give a link to another user");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString shared = path(QStringLiteral("shared"));
    QVERIFY(testsystem::setMode(shared, sticky ? 01777 : 0777));
    QVERIFY(testsystem::giveTo(shared, folderOfOther ? testsystem::nobody : 0));
    // Root's file the link leads to: an OXL file or a dump, which a save may replace where the link is honest.
    const bool dump = link.endsWith(QLatin1String(".txt"));
    const QByteArray victimBytes = dump ? dumpOf(m_export + m_export) : m_export + m_export;
    writeFile(path(QStringLiteral("victim")), victimBytes);
    const QString linkPath = path(QStringLiteral("shared/") + link);
    QVERIFY(testsystem::makeSymlink(path(QStringLiteral("victim")), linkPath));
    QVERIFY(testsystem::giveLinkTo(linkPath, testsystem::nobody));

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
    QVERIFY(testsystem::makeHardLink(original, path(QStringLiteral("hard.oxl"))));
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
    // Tries both modes on an existing file and on an absent one, with devices loaded but none
    // selected. The existing pair must stay as it was and the new name must not appear, not even
    // as an empty file.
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
    if (!testsystem::hasOwners)
        QSKIP("this system has no owner for a replaced file to keep (it keeps the attributes instead)");
    if (!testsystem::mayGiveFilesAway())
        QSKIP("only root can give a file to another user");
    const std::uint32_t nobody = testsystem::nobody;
    const QString oxl = path(QStringLiteral("owned.oxl"));
    writeFile(oxl, m_export);
    writeFile(oxl + QStringLiteral(".txt"), dumpOf(m_export));
    for (const QString &file : {oxl, oxl + QStringLiteral(".txt")})
        QVERIFY(testsystem::giveTo(file, nobody));
    QVERIFY(testsystem::setMode(oxl, 0640));
    for (const OxlSaveMode mode : {OxlSaveMode::Overwrite, OxlSaveMode::Append}) {
        QVERIFY(save(oxl, mode).ok());
        for (const QString &file : {oxl, oxl + QStringLiteral(".txt")}) {
            QCOMPARE(testsystem::ownerOf(file), nobody);
            QCOMPARE(testsystem::groupOf(file), nobody);
        }
    }
    QCOMPARE(testsystem::modeOf(oxl), 0640u);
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
    // b.oxl itself lies in a writable folder, but its dump b.oxl.txt is a link into "ro". The
    // refusal has to name the link's target, since that is the file whose folder stands in the
    // way.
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
    if (!testsystem::hasFolderPermissionBits)
        QSKIP("this system keeps who may add files to a folder in its access list, not in permission bits");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ro")));
    for (const char *file : {"ro/a.oxl", "b.oxl"})
        writeFile(path(QLatin1String(file)), m_export);
    for (const char *file : {"ro/a.oxl.txt", "ro/b.txt"})
        writeFile(path(QLatin1String(file)), "old dump");
    QVERIFY(testsystem::makeSymlink(path(QStringLiteral("ro/b.txt")), path(QStringLiteral("b.oxl.txt"))));
    for (const char *file : {"ro/a.oxl", "b.oxl", "ro/a.oxl.txt", "ro/b.txt"})
        QVERIFY(testsystem::setMode(path(QLatin1String(file)), 0666));
    QVERIFY(testsystem::setMode(m_dir->path(), 0777));
    QVERIFY(testsystem::setMode(path(QStringLiteral("ro")), 0555));
    const QString namedPath = QFileInfo(path(named)).canonicalFilePath();

    OxlSaveResult result;
    {
        const AsUnprivilegedUser user;
        QVERIFY(user.ok());
        result = save(path(output), OxlSaveMode(mode));
    }
    QVERIFY(testsystem::setMode(path(QStringLiteral("ro")), 0755));
    QCOMPARE(result.status, OxlSaveResult::FolderNotWritable);
    QCOMPARE(QFileInfo(result.path).canonicalFilePath(), namedPath);
    QCOMPARE(result.reason, QStringLiteral("the folder is not writable: cannot replace safely"));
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
        PausedSave killed(oxl, OxlSaveMode(mode));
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
    const int nobody = int(testsystem::nobody);
    row("another user's file", ".a.oxl.oxlsave-0123456789az.tmp", oxlStart, false, nobody);
    row("the target owner's temporary", ".a.oxl.oxlsave-0123456789az.tmp", oxlStart, true, nobody, nobody);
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
    if ((owner >= 0 || targetOwner >= 0) && !testsystem::hasOwners)
        QSKIP("this system has no owners of files as numbers");
    if ((owner >= 0 || targetOwner >= 0) && !testsystem::mayGiveFilesAway())
        QSKIP("only root can give a file to another user");
    const QString oxl = path(QStringLiteral("a.oxl"));
    writeFile(oxl, m_export);
    writeFile(oxl + QStringLiteral(".txt"), dumpOf(m_export));
    writeFile(path(name), bytes);
    if (hardLinked)
        QVERIFY(testsystem::makeHardLink(path(name), path(QStringLiteral("keep"))));
    if (owner >= 0)
        QVERIFY(testsystem::giveTo(path(name), std::uint32_t(owner)));
    for (const QString &file : {oxl, oxl + QStringLiteral(".txt")}) {
        if (targetOwner >= 0)
            QVERIFY(testsystem::giveTo(file, std::uint32_t(targetOwner)));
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
    PausedSave first(other, OxlSaveMode::Overwrite);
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
    QTest::newRow("SIGHUP while staging an append")
        << false << append << QByteArray("staged OXL") << testsystem::hangUpSignal << false;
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
    if (saved && !testsystem::hasSignals)
        QSKIP("the console handler waits for the renames on a thread of its own, which no step of the save can "
              "sequence");
    const QString oxl = path(QStringLiteral("s.oxl"));
    if (!first) {
        QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
        QVERIFY(save(oxl, OxlSaveMode::Append).ok());
    }
    ChildSave child;
    child.path = oxl;
    child.mode = OxlSaveMode(mode);
    child.raiseAt = step;
    child.signal = signal;
    const ChildEnd end = endOfChild(child);
    QCOMPARE(end.bySignal, !saved);
    QCOMPARE(end.code, saved ? 0 : testsystem::interruptedExitCode(signal));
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
    PausedSave holding(oxl, OxlSaveMode::Overwrite);
    QVERIFY(holding.runTo("staged dump"));
    const QStringList held = entries();
    ChildSave interrupted;
    interrupted.path = oxl;
    interrupted.mode = OxlSaveMode::Append;
    interrupted.raiseAt = "waiting";
    interrupted.signal = SIGINT;
    const ChildEnd end = endOfChild(interrupted);
    QVERIFY(end.bySignal);
    QCOMPARE(end.code, testsystem::interruptedExitCode(SIGINT));
    QCOMPARE(entries(), held);
    PausedSave third(oxl, OxlSaveMode::Append);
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
    PausedSave overwriting(oxl, OxlSaveMode::Overwrite);
    QVERIFY(overwriting.runTo("staged dump"));
    PausedSave appending(oxl, OxlSaveMode::Append);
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
    PausedSave appending(oxl, OxlSaveMode::Append);
    QVERIFY(appending.runTo("staged dump"));
    PausedSave overwriting(oxl, OxlSaveMode::Overwrite);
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
    PausedSave first(oxl, OxlSaveMode(firstMode));
    QVERIFY(first.runTo("staged dump"));
    QVERIFY(!QFileInfo::exists(oxl));
    QVERIFY(!QFileInfo::exists(oxl + QStringLiteral(".txt")));
    PausedSave second(oxl, OxlSaveMode(secondMode));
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
    if (!testsystem::hasFileSizeLimit)
        QSKIP("this system has no file-size limit to make a write fail");
    const QString oxl = path(QStringLiteral("good.oxl"));
    QVERIFY(save(oxl, OxlSaveMode::Overwrite).ok());
    const QByteArray oldDump = contents(oxl + QStringLiteral(".txt"));

    // The largest file the save writes that must still fit: the OXL file as it will be (a dump is always longer).
    const bool appending = OxlSaveMode(mode) == OxlSaveMode::Append;
    const QByteArray newOxl = appending ? m_export + m_export : m_export;
    QVERIFY(dumpOf(newOxl).size() > newOxl.size());
    ChildSave limited;
    limited.path = oxl;
    limited.mode = OxlSaveMode(mode);
    limited.fileSizeLimit = dumpFails ? newOxl.size() + 1 : newOxl.size() - 7;
    limited.limitRaises = LimitMeets(meets) == LimitMeets::Signal;
    const ChildEnd end = endOfChild(limited);
    if (limited.limitRaises) {
        QVERIFY(end.bySignal);
        QCOMPARE(end.code, testsystem::fileSizeSignal);
    } else {
        QVERIFY(!end.bySignal);
        QCOMPARE(end.code, int(dumpFails ? OxlSaveResult::DumpFailed : OxlSaveResult::WriteFailed));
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
    ChildSave appends;
    appends.path = oxl;
    appends.mode = OxlSaveMode::Append;
    appends.saves = 16;
    ChildProcess first(appends);
    ChildProcess second(appends);
    for (ChildProcess *writer : {&first, &second}) {
        const ChildEnd end = writer->waitForEnd();
        QVERIFY(!end.bySignal);
        QCOMPARE(end.code, 0);
    }
    const QByteArray expected = m_export.repeated(1 + 2 * appends.saves);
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
                              << oxl_malformed_head_text() + QStringLiteral(" at byte 12");
}

void TestOxlSave::fileShape()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, text);
    FILE *stream = streamOf(bytes);
    // Status and reason are both checked, because the reason is shown to the user as it stands;
    // for a complete file it is empty.
    const OxlFileShape shape = OXL_file_shape(stream);
    std::fclose(stream);
    QCOMPARE(int(shape.status), status);
    QCOMPARE(shape.reason, text);
}

// Run with childOption, the executable runs one child's saves (ChildSave) instead of the tests.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], childOption) == 0)
        return saveInChild(ChildSave::fromArguments(app.arguments().mid(2)));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestOxlSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_oxlsave.moc"
