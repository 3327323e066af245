#include "oxl/oxlsave.h"

#include "model/loadtexts.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// What a signal handler must undo. Plain memory only, so OXL_undo_unfinished_save can read it from a handler. One
// save runs at a time in a process (the window's export and oxltool's run on one thread each).

struct PendingTemporary
{
    char path[PATH_MAX];
    volatile std::sig_atomic_t armed;
    int fd; // held open and locked while the temporary lives, so another save sees it is not stale
};

// The staged OXL file and the staged dump.
PendingTemporary pendingTemporaries[2] = {{{}, 0, -1}, {{}, 0, -1}};
enum TemporarySlot
{
    OxlSlot,
    DumpSlot
};

// Set once both renames of the last save are done: a signal then no longer undoes anything.
volatile std::sig_atomic_t saveFinished = 0;

OxlSaveStepHook stepHook = nullptr;

void reachStep(const char *step)
{
    if (stepHook)
        stepHook(step);
}

// Blocks every signal that can be blocked while the renames that finish a save run, so a handler never sees half a
// finished save; the signal is delivered right after.
class SignalBlock
{
public:
    SignalBlock()
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &m_old);
    }
    ~SignalBlock() { sigprocmask(SIG_SETMASK, &m_old, nullptr); }
    SignalBlock(const SignalBlock &) = delete;
    SignalBlock &operator=(const SignalBlock &) = delete;

private:
    sigset_t m_old;
};

// ---------------------------------------------------------------------------------------------------------------
// Results

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

OxlSaveResult failure(OxlSaveResult::Status status, const QString &path, const QString &reason)
{
    OxlSaveResult result;
    result.status = status;
    result.path = path;
    result.reason = reason;
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Files

bool writeAll(int fd, const QByteArray &bytes, off_t offset)
{
    const char *data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = pwrite(fd, data, left, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO; // no progress and no error: never retried forever
        if (written <= 0)
            return false;
        data += written;
        left -= std::size_t(written);
        offset += written;
    }
    return true;
}

bool readAll(int fd, off_t size, QByteArray *bytes)
{
    bytes->resize(int(size));
    off_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, bytes->data() + done, std::size_t(size - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes->resize(int(done));
    return true;
}

void lockExclusively(int fd)
{
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

void syncFolderOf(const QByteArray &path)
{
    const int fd = open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// What a replaced file keeps: its permission bits and, where the process may set them (as root, or a group the
// user is in), its owner and group, so the owner's next save still may write it. No file: the usual new file.
struct FileOwnership
{
    bool exists = false;
    struct stat info;
};

FileOwnership ownershipOf(const QByteArray &path)
{
    FileOwnership ownership;
    ownership.exists = stat(path.constData(), &ownership.info) == 0;
    return ownership;
}

bool takeOwnership(int fd, const FileOwnership &ownership)
{
    if (!ownership.exists)
        return true;
    // Refused without the right to: the file is then the user's own, as any new file is.
    (void)fchown(fd, ownership.info.st_uid, ownership.info.st_gid);
    // After the owner, as changing it clears the set-id bits.
    return fchmod(fd, ownership.info.st_mode & 07777) == 0;
}

// The hidden name of a temporary beside `target`: ".NAME.RANDOM.tmp", RANDOM in base 36.
QByteArray temporaryPrefix(const QByteArray &target)
{
    const int slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + '.';
}

bool isTemporaryName(const QByteArray &name, const QByteArray &prefixName)
{
    static const QByteArray suffix(".tmp");
    if (!name.startsWith(prefixName) || !name.endsWith(suffix))
        return false;
    const QByteArray random = name.mid(prefixName.size(), name.size() - prefixName.size() - suffix.size());
    return !random.isEmpty() && random.size() <= 7 &&
           std::all_of(random.cbegin(), random.cend(), [](char c) { return std::isdigit(c) || std::islower(c); });
}

// Removes the temporaries an earlier save of `target` left behind when it was killed: only names a save makes, and
// only those no living save holds locked. Called under the lock of the target, so no save of it is staging now.
void removeStaleTemporaries(const QByteArray &target)
{
    const QByteArray prefix = temporaryPrefix(target);
    const QByteArray folder = folderOf(target);
    const QByteArray prefixName = prefix.mid(prefix.lastIndexOf('/') + 1);
    DIR *entries = opendir(folder.constData());
    if (!entries)
        return;
    while (const dirent *entry = readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name, prefixName))
            continue;
        const QByteArray path = folder + '/' + name;
        const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.constData());
        close(fd);
    }
    closedir(entries);
}

// A new file beside `target`, hidden and named at random, holding `bytes` synced to the disk, with the permission
// bits and owner of the file it replaces. It stays open and locked until it is committed or discarded. Registered
// in `slot` so a handler can remove it. Returns false with errno set; nothing stays behind then.
bool stageTemporary(TemporarySlot slot, const QByteArray &target, const QByteArray &bytes)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    const FileOwnership ownership = ownershipOf(target);
    const QByteArray prefix = temporaryPrefix(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        if (std::size_t(name.size()) >= sizeof pending.path) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(pending.path, name.constData(), std::size_t(name.size()) + 1);
        pending.armed = 1;
        const int fd = open(pending.path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            pending.armed = 0;
            if (errno == EEXIST)
                continue;
            return false;
        }
        pending.fd = fd;
        lockExclusively(fd);
        if (takeOwnership(fd, ownership) && writeAll(fd, bytes, 0) && fsync(fd) == 0)
            return true;
        const int error = errno;
        unlink(pending.path);
        pending.armed = 0;
        close(fd);
        pending.fd = -1;
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

void closeTemporary(PendingTemporary &pending)
{
    if (pending.fd >= 0)
        close(pending.fd);
    pending.fd = -1;
}

void discardTemporary(TemporarySlot slot)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    if (pending.armed) {
        unlink(pending.path);
        pending.armed = 0;
    }
    closeTemporary(pending);
}

bool commitTemporary(TemporarySlot slot, const QByteArray &target)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    if (rename(pending.path, target.constData()) != 0)
        return false;
    pending.armed = 0;
    closeTemporary(pending);
    return true;
}

// Holds an exclusive lock on the file a path names for as long as it lives, and closes it. Every save of the path
// takes it, so saves of one file run one after the other. While a save waits, the one before it may replace the
// file: the lock is then taken again on the file the path names now.
class LockedFile
{
public:
    // `create`: an absent file is made (empty) to hold the lock, and a file that cannot be opened is an error (an
    // append must read it). Else such a file is replaced without a lock, as no other save can hold one on it.
    LockedFile(const QByteArray &path, bool create) : m_path(path)
    {
        for (int attempt = 0; attempt < 64; ++attempt) {
            release();
            m_fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_fd < 0 && errno == ENOENT && create) {
                m_fd = open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
                m_created = m_fd >= 0;
                if (m_fd < 0 && errno == EEXIST)
                    continue;
            }
            if (m_fd < 0) {
                m_error = create ? errno : 0;
                return;
            }
            reachStep("waiting");
            lockExclusively(m_fd);
            if (stillNamed())
                return;
        }
        release();
        m_error = EAGAIN;
    }
    ~LockedFile() { release(); }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    int fd() const { return m_fd; }
    // The errno of a failed open; 0 when the file is locked, or is replaced without a lock.
    int error() const { return m_error; }
    // Takes away the empty file this lock made, after a save that failed before it renamed anything over it.
    void removeIfCreated() const
    {
        if (m_created && stillNamed())
            unlink(m_path.constData());
    }

private:
    // True when the open file is still the one the path names (no save replaced it while we waited for the lock).
    bool stillNamed() const
    {
        struct stat open;
        struct stat named;
        return fstat(m_fd, &open) == 0 && stat(m_path.constData(), &named) == 0 && OXL_same_file(open, named);
    }
    void release()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        m_created = false;
    }

    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_created = false;
};

// ---------------------------------------------------------------------------------------------------------------
// The checks before anything is written

// The input that `output` is the same file as (so through any link), or an empty text.
QString inputSameAs(const QString &output, const QStringList &inputPaths)
{
    struct stat target;
    if (stat(QFile::encodeName(output).constData(), &target) != 0)
        return QString();
    for (const QString &input : inputPaths) {
        struct stat info;
        if (stat(QFile::encodeName(input).constData(), &info) == 0 && OXL_same_file(info, target))
            return input;
    }
    return QString();
}

// Whether the file holds a complete OXL file: then its import read all of it, and replacing it loses nothing.
bool isCompleteOxlFile(const QString &path)
{
    FILE *stream = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!stream)
        return false;
    const bool complete = OXL_file_shape(stream).status == OxlFileShape::Complete;
    std::fclose(stream);
    return complete;
}

bool isOtherThanRegularFile(const QByteArray &path)
{
    struct stat info;
    return stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Why a symlink `path` cannot be written through (its target is missing, or the links go round); empty otherwise.
QString brokenLinkReason(const QByteArray &path)
{
    struct stat info;
    if (lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode) || stat(path.constData(), &info) == 0)
        return QString();
    if (errno == ELOOP)
        return QStringLiteral("a symlink loop");
    return QStringLiteral("a symlink whose target does not exist");
}

// Replacing a file takes a new file beside it, and so a folder we may write.
bool cannotReplace(const QByteArray &path)
{
    return access(path.constData(), F_OK) == 0 && access(folderOf(path).constData(), W_OK | X_OK) != 0;
}

// Why `path` (the OXL file or its dump) may not be written; a result with status Saved when it may.
OxlSaveResult outputRefusal(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QString brokenLink = brokenLinkReason(name);
    if (!brokenLink.isEmpty())
        return failure(OxlSaveResult::NotRegularFile, path, brokenLink);
    if (isOtherThanRegularFile(name))
        return failure(OxlSaveResult::NotRegularFile, path, QStringLiteral("not a regular file"));
    if (cannotReplace(name))
        return failure(OxlSaveResult::FolderNotWritable, path,
                       QStringLiteral("the folder is not writable: cannot replace safely"));
    return OxlSaveResult();
}

// Why the OXL file or its dump may not be written at all; a result with status Saved when they may.
OxlSaveResult refusal(const QString &oxlPath, const QString &dumpPath, OxlSaveMode mode, const QStringList &inputPaths)
{
    const QByteArray oxl = QFile::encodeName(oxlPath);
    if (access(oxl.constData(), F_OK) == 0 && access(oxl.constData(), W_OK) != 0)
        return failure(OxlSaveResult::NotWritable, oxlPath, QStringLiteral("the file does not have write permission"));
    // Both are checked before anything is written, so the OXL file is never replaced beside a dump that cannot be.
    for (const QString &output : {oxlPath, dumpPath}) {
        const OxlSaveResult refused = outputRefusal(output);
        if (!refused.ok())
            return refused;
    }
    const QString oxlInput = inputSameAs(oxlPath, inputPaths);
    if (!oxlInput.isEmpty() && !(mode == OxlSaveMode::Overwrite && isCompleteOxlFile(oxlPath)))
        return failure(OxlSaveResult::SameAsInput, oxlPath,
                       QStringLiteral("the output is the input file %1").arg(oxlInput));
    const QString dumpInput = inputSameAs(dumpPath, inputPaths);
    if (!dumpInput.isEmpty())
        return failure(OxlSaveResult::SameAsInput, dumpPath,
                       QStringLiteral("the output is the input file %1").arg(dumpInput));
    return OxlSaveResult();
}

// The path a save writes: an existing symlink's target, so the link stays and its file is updated.
QString targetPath(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

// ---------------------------------------------------------------------------------------------------------------
// Overwrite and append

// Stages both files and renames them over the old ones. Signals wait while the renames run; a signal that then
// arrives finds the save finished.
OxlSaveResult replacePair(const QString &oxlPath, const QString &dumpPath, const QByteArray &oxlBytes,
                          const QByteArray &dumpBytes)
{
    const QByteArray oxl = QFile::encodeName(oxlPath);
    const QByteArray dump = QFile::encodeName(dumpPath);
    if (!stageTemporary(OxlSlot, oxl, oxlBytes))
        return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
    reachStep("staged OXL");
    if (!stageTemporary(DumpSlot, dump, dumpBytes)) {
        const int error = errno;
        discardTemporary(OxlSlot);
        return failure(OxlSaveResult::DumpFailed, dumpPath, systemError(error));
    }
    reachStep("staged dump");
    OxlSaveResult result;
    {
        const SignalBlock block;
        if (!commitTemporary(OxlSlot, oxl)) {
            result = failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
        } else {
            reachStep("renamed OXL");
            if (!commitTemporary(DumpSlot, dump))
                result = failure(OxlSaveResult::DumpFailed, dumpPath, systemError(errno));
            else
                saveFinished = 1;
        }
        discardTemporary(OxlSlot);
        discardTemporary(DumpSlot);
    }
    syncFolderOf(oxl);
    if (folderOf(dump) != folderOf(oxl))
        syncFolderOf(dump);
    return result;
}

// The old content of the locked file, checked to be a complete OXL file an export may go behind.
OxlSaveResult readAppendable(const LockedFile &file, const QString &oxlPath, QByteArray *old)
{
    struct stat info;
    if (fstat(file.fd(), &info) != 0)
        return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return failure(OxlSaveResult::NotRegularFile, oxlPath, QStringLiteral("not a regular file"));
    // The whole file is checked and dumped in memory.
    if (info.st_size > INT_MAX / 2)
        return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the file is too large to append to"));
    if (!readAll(file.fd(), info.st_size, old))
        return failure(OxlSaveResult::WriteFailed, oxlPath, load_cannot_read_text(systemError(errno)));
    const OxlFileShape shape = OXL_shape_empty_as_complete(*old);
    if (shape.status != OxlFileShape::Complete)
        return failure(OxlSaveResult::NotCompleteOxl, oxlPath,
                       QStringLiteral("not a complete OXL file (%1); nothing appended").arg(shape.reason));
    return OxlSaveResult();
}

OxlSaveResult appendLocked(const LockedFile &file, const QString &oxlPath, const QString &dumpPath,
                           const QByteArray &exportBytes)
{
    QByteArray bytes;
    const OxlSaveResult readable = readAppendable(file, oxlPath, &bytes);
    if (!readable.ok())
        return readable;
    bytes += exportBytes;
    return replacePair(oxlPath, dumpPath, bytes, OXL_dump_text(bytes));
}

OxlSaveResult writeLocked(const LockedFile &file, const QString &oxlPath, const QString &dumpPath, OxlSaveMode mode,
                          const QByteArray &exportBytes)
{
    if (mode == OxlSaveMode::Append)
        return appendLocked(file, oxlPath, dumpPath, exportBytes);
    return replacePair(oxlPath, dumpPath, exportBytes, OXL_dump_text(exportBytes));
}

OxlSaveResult saveLocked(const QString &oxlPath, const QString &dumpPath, OxlSaveMode mode,
                         const QByteArray &exportBytes)
{
    const QByteArray oxl = QFile::encodeName(oxlPath);
    // The append locks a file it makes, so two first appends go one behind the other.
    const LockedFile file(oxl, mode == OxlSaveMode::Append);
    if (file.error() != 0)
        return failure(OxlSaveResult::WriteFailed, oxlPath,
                       file.error() == EAGAIN ? QStringLiteral("the file kept being replaced")
                                              : systemError(file.error()));
    reachStep("locked");
    if (file.fd() >= 0) {
        removeStaleTemporaries(oxl);
        removeStaleTemporaries(QFile::encodeName(dumpPath));
    }
    OxlSaveResult result;
    try {
        result = writeLocked(file, oxlPath, dumpPath, mode, exportBytes);
    } catch (const std::bad_alloc &) {
        // Nothing was renamed yet: the temporaries go, and the old pair stays.
        discardTemporary(OxlSlot);
        discardTemporary(DumpSlot);
        result = failure(OxlSaveResult::WriteFailed, oxlPath, save_out_of_memory_text());
    }
    if (!result.ok())
        file.removeIfCreated();
    return result;
}

// The export built in memory; false when there is no memory for it.
bool exportWithinMemory(const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                        const QDateTime &exportTime, QByteArray *bytes)
{
    try {
        return OXL_export_bytes(files, positions, exportTime, bytes);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace

OxlSaveResult OXL_save_devices(const QString &oxlPath, OxlSaveMode mode, const QVector<str_FilenameDevice> &files,
                               const QVector<QPair<int, int>> &positions, const QDateTime &exportTime,
                               const QStringList &inputPaths)
{
    saveFinished = 0;
    if (oxlPath.isEmpty())
        return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the file path is empty"));
    // A failed step before the export (an empty input in a pipe) must not replace the last good export.
    if (positions.isEmpty())
        return failure(OxlSaveResult::NoDevice, oxlPath, QStringLiteral("no device to export"));
    const QString target = targetPath(oxlPath);
    const QString dumpTarget = targetPath(OXL_dump_path(oxlPath));
    const OxlSaveResult refused = refusal(target, dumpTarget, mode, inputPaths);
    if (!refused.ok())
        return refused;
    QByteArray bytes;
    // The export is built in memory, where writing fails only when the memory runs out.
    if (!exportWithinMemory(files, positions, exportTime, &bytes))
        return failure(OxlSaveResult::WriteFailed, oxlPath, save_out_of_memory_text());
    const OxlSaveResult result = saveLocked(target, dumpTarget, mode, bytes);
    if (result.ok())
        reachStep("saved");
    return result;
}

bool OXL_same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool OXL_undo_unfinished_save()
{
    if (saveFinished)
        return false;
    for (PendingTemporary &pending : pendingTemporaries) {
        if (pending.armed)
            unlink(pending.path);
    }
    return true;
}

namespace {

extern "C" void undoSaveAndEnd(int signal)
{
    const bool end = OXL_undo_unfinished_save();
    std::signal(signal, SIG_DFL);
    if (end)
        std::raise(signal);
}

} // namespace

void OXL_undo_save_on_signals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, undoSaveAndEnd);
}

void OXL_set_save_step_hook(OxlSaveStepHook hook)
{
    stepHook = hook;
}
