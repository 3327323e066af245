#include "oxl/oxlsave.h"

#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
};

// The staged OXL file and the staged dump.
PendingTemporary pendingTemporaries[2];
enum TemporarySlot
{
    OxlSlot,
    DumpSlot
};

// An append in progress: its file and the length to cut it back to.
volatile std::sig_atomic_t pendingAppendFd = -1;
off_t pendingAppendLength = 0;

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
// Bytes in memory

// A read-only stream over `bytes`, which must outlive it.
FILE *streamOver(const QByteArray &bytes)
{
    return fmemopen(const_cast<char *>(bytes.constData()), std::size_t(bytes.size()), "rb");
}

bool dumpText(const QByteArray &oxlBytes, QByteArray *text)
{
    FILE *in = streamOver(oxlBytes);
    char *buffer = nullptr;
    std::size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    if (in && out) {
        int errorCode = 0;
        // A complete file has no malformed head: the dump of it always runs to its end.
        OXL_write_log_devices(out, in, &errorCode);
    }
    const bool made = in && out && std::fclose(out) == 0;
    if (in)
        std::fclose(in);
    if (made)
        *text = QByteArray(buffer, int(size));
    std::free(buffer);
    return made;
}

OxlFileShape shapeOf(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return OxlFileShape();
    FILE *stream = streamOver(bytes);
    const OxlFileShape shape = OXL_file_shape(stream);
    if (stream)
        std::fclose(stream);
    return shape;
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

// The path a save writes: an existing symlink's target, so the link stays and its file is updated.
QString targetPath(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

void syncFolderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A new file beside `target`, hidden and named at random, holding `bytes` synced to the disk, with the permission
// bits `mode` (those of the file it replaces) or, when -1, the usual ones of a new file. Registered in `slot` so a
// handler can remove it. Returns false with errno set; nothing stays behind then.
bool stageTemporary(TemporarySlot slot, const QByteArray &target, const QByteArray &bytes, int mode)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    const int slash = target.lastIndexOf('/');
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = target.left(slash + 1) + '.' + target.mid(slash + 1) + '.' +
                                QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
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
        bool staged = (mode < 0 || fchmod(fd, mode_t(mode)) == 0) && writeAll(fd, bytes, 0) && fsync(fd) == 0;
        int error = errno;
        if (close(fd) != 0 && staged) {
            staged = false;
            error = errno;
        }
        if (staged)
            return true;
        unlink(pending.path);
        pending.armed = 0;
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

void discardTemporary(TemporarySlot slot)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    if (pending.armed) {
        unlink(pending.path);
        pending.armed = 0;
    }
}

bool commitTemporary(TemporarySlot slot, const QByteArray &target)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    if (rename(pending.path, target.constData()) != 0)
        return false;
    pending.armed = 0;
    return true;
}

// The permission bits of an existing file, -1 when there is none.
int modeOf(const QByteArray &path)
{
    struct stat info;
    return stat(path.constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Holds an exclusive lock on an open file for as long as it lives, and closes it.
class LockedFile
{
public:
    explicit LockedFile(int fd) : m_fd(fd)
    {
        if (m_fd >= 0) {
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~LockedFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// True when the open file is still the one `path` names (no save replaced it while we waited for the lock).
bool stillNamedBy(int fd, const QByteArray &path)
{
    struct stat open;
    struct stat named;
    return fstat(fd, &open) == 0 && stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// ---------------------------------------------------------------------------------------------------------------
// The checks before anything is written

struct FileId
{
    dev_t device;
    ino_t inode;
};

bool fileIdOf(const QString &path, FileId *id)
{
    struct stat info;
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *id = {info.st_dev, info.st_ino};
    return true;
}

// The input that `output` is the same file as (same device and inode, so through any link), or an empty text.
QString inputSameAs(const QString &output, const QStringList &inputPaths)
{
    FileId target;
    if (!fileIdOf(output, &target))
        return QString();
    for (const QString &input : inputPaths) {
        FileId id;
        if (fileIdOf(input, &id) && id.device == target.device && id.inode == target.inode)
            return input;
    }
    return QString();
}

bool isOtherThanRegularFile(const QByteArray &path)
{
    struct stat info;
    return stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Why the OXL file or its dump may not be written at all; a result with status Saved when they may.
OxlSaveResult refusal(const QString &oxlPath, const QString &dumpPath, const QStringList &inputPaths)
{
    const QByteArray oxl = QFile::encodeName(oxlPath);
    if (isOtherThanRegularFile(oxl))
        return failure(OxlSaveResult::NotRegularFile, oxlPath, QStringLiteral("not a regular file"));
    if (access(oxl.constData(), F_OK) == 0 && access(oxl.constData(), W_OK) != 0)
        return failure(OxlSaveResult::NotWritable, oxlPath, QStringLiteral("the file does not have write permission"));
    // Checked before anything is written, so the OXL file is never replaced beside a dump that cannot be.
    if (isOtherThanRegularFile(QFile::encodeName(dumpPath)))
        return failure(OxlSaveResult::NotRegularFile, dumpPath, QStringLiteral("not a regular file"));
    for (const QString &output : {oxlPath, dumpPath}) {
        const QString input = inputSameAs(output, inputPaths);
        if (!input.isEmpty())
            return failure(OxlSaveResult::SameAsInput, output,
                           QStringLiteral("the output is the input file %1").arg(input));
    }
    return OxlSaveResult();
}

// ---------------------------------------------------------------------------------------------------------------
// Overwrite and append

OxlSaveResult overwrite(const QString &oxlPath, const QString &dumpPath, const QByteArray &oxlBytes,
                        const QByteArray &dumpBytes)
{
    const QByteArray oxl = QFile::encodeName(oxlPath);
    const QByteArray dump = QFile::encodeName(dumpPath);
    // An append running on the old file finishes before the file is replaced (and then finds the new one).
    const LockedFile old(open(oxl.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!stageTemporary(OxlSlot, oxl, oxlBytes, modeOf(oxl)))
        return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
    if (!stageTemporary(DumpSlot, dump, dumpBytes, modeOf(dump))) {
        const int error = errno;
        discardTemporary(OxlSlot);
        return failure(OxlSaveResult::DumpFailed, dumpPath, systemError(error));
    }
    OxlSaveResult result;
    {
        const SignalBlock block;
        if (!commitTemporary(OxlSlot, oxl))
            result = failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
        else if (!commitTemporary(DumpSlot, dump))
            result = failure(OxlSaveResult::DumpFailed, dumpPath, systemError(errno));
        discardTemporary(OxlSlot);
        discardTemporary(DumpSlot);
    }
    syncFolderOf(oxl);
    return result;
}

// Cuts the file back to the length it had before the append, so the earlier exports stay readable and the next
// append lands behind them.
void cutBack(int fd, off_t length)
{
    const SignalBlock block;
    if (ftruncate(fd, length) == 0)
        fsync(fd);
    pendingAppendFd = -1;
}

// Appends under the lock of `file`, whose content is `old`. The export is written first and the dump staged after
// it, so a failure of either cuts the file back and leaves the old pair as it was.
OxlSaveResult appendLocked(const LockedFile &file, const QByteArray &old, const QString &oxlPath,
                           const QString &dumpPath, const QByteArray &exportBytes)
{
    const OxlFileShape shape = shapeOf(old);
    if (shape.status != OxlFileShape::Complete)
        return failure(
            OxlSaveResult::NotCompleteOxl, oxlPath,
            QStringLiteral("not a complete OXL file (%1); nothing appended").arg(OXL_file_shape_text(shape)));
    QByteArray dumpBytes;
    if (!dumpText(old + exportBytes, &dumpBytes))
        return failure(OxlSaveResult::DumpFailed, dumpPath, systemError(errno));

    const off_t oldLength = off_t(old.size());
    pendingAppendLength = oldLength;
    pendingAppendFd = file.fd();
    if (!writeAll(file.fd(), exportBytes, oldLength) || fsync(file.fd()) != 0) {
        const int error = errno;
        cutBack(file.fd(), oldLength);
        return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(error));
    }
    const QByteArray dump = QFile::encodeName(dumpPath);
    if (!stageTemporary(DumpSlot, dump, dumpBytes, modeOf(dump))) {
        const int error = errno;
        cutBack(file.fd(), oldLength);
        return failure(OxlSaveResult::DumpFailed, dumpPath, systemError(error));
    }
    const SignalBlock block;
    pendingAppendFd = -1;
    if (!commitTemporary(DumpSlot, dump)) {
        const int error = errno;
        discardTemporary(DumpSlot);
        cutBack(file.fd(), oldLength);
        return failure(OxlSaveResult::DumpFailed, dumpPath, systemError(error));
    }
    syncFolderOf(dump);
    return OxlSaveResult();
}

OxlSaveResult append(const QString &oxlPath, const QString &dumpPath, const QByteArray &exportBytes)
{
    const QByteArray oxl = QFile::encodeName(oxlPath);
    // An overwrite may replace the file while we wait for its lock; then the new file is the one to append to.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const LockedFile file(open(oxl.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
        if (file.fd() < 0)
            return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
        if (!stillNamedBy(file.fd(), oxl))
            continue;
        struct stat info;
        if (fstat(file.fd(), &info) != 0)
            return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
        if (!S_ISREG(info.st_mode))
            return failure(OxlSaveResult::NotRegularFile, oxlPath, QStringLiteral("not a regular file"));
        // The whole file is checked and dumped in memory.
        if (info.st_size > INT_MAX / 2)
            return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the file is too large to append to"));
        QByteArray old;
        if (!readAll(file.fd(), info.st_size, &old))
            return failure(OxlSaveResult::WriteFailed, oxlPath,
                           QStringLiteral("cannot be read: %1").arg(systemError(errno)));
        return appendLocked(file, old, oxlPath, dumpPath, exportBytes);
    }
    return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the file kept being replaced"));
}

} // namespace

OxlSaveResult OXL_save_devices(const QString &oxlPath, OxlSaveMode mode, const QVector<str_FilenameDevice> &files,
                               const QVector<QPair<int, int>> &positions, const QDateTime &exportTime,
                               const QStringList &inputPaths)
{
    if (oxlPath.isEmpty())
        return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the file path is empty"));
    const QString target = targetPath(oxlPath);
    const QString dumpTarget = targetPath(OXL_dump_path(oxlPath));
    const OxlSaveResult refused = refusal(target, dumpTarget, inputPaths);
    if (!refused.ok())
        return refused;
    QByteArray bytes;
    if (!OXL_export_bytes(files, positions, exportTime, &bytes))
        return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the export could not be built"));
    if (mode == OxlSaveMode::Append)
        return append(target, dumpTarget, bytes);
    QByteArray dumpBytes;
    if (!dumpText(bytes, &dumpBytes))
        return failure(OxlSaveResult::DumpFailed, dumpTarget, systemError(errno));
    return overwrite(target, dumpTarget, bytes, dumpBytes);
}

void OXL_undo_unfinished_save()
{
    for (PendingTemporary &pending : pendingTemporaries) {
        if (pending.armed)
            unlink(pending.path);
    }
    const int fd = pendingAppendFd;
    if (fd >= 0)
        (void)ftruncate(fd, pendingAppendLength);
}
