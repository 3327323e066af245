// The save's system calls on POSIX systems (Linux, the BSDs, macOS).
#include "platform/filesystem.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int descriptorOf(std::intptr_t handle)
{
    return int(handle);
}

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    return FileKind::Other;
}

FileFacts factsFrom(const struct stat &info)
{
    FileFacts facts;
    facts.kind = kindOf(info.st_mode);
    facts.identity.volume = std::uint64_t(info.st_dev);
    facts.identity.file[0] = std::uint64_t(info.st_ino);
    facts.identity.valid = true;
    facts.size = std::int64_t(info.st_size);
    facts.links = std::uint64_t(info.st_nlink);
    facts.owner = std::uint64_t(info.st_uid);
    facts.group = std::uint64_t(info.st_gid);
    facts.permissions = std::uint32_t(info.st_mode & 07777);
    return facts;
}

// A failed fstat, as on a closed file's -1, gives default facts: kind Absent and an identity that
// equals no other.
FileFacts factsOfDescriptor(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return FileFacts();
    return factsFrom(info);
}

// Works on the text alone: "a.oxl" gives ".", "/a.oxl" gives "/", and "/x/a.oxl" gives "/x".
QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

FileFacts factsOf(const QByteArray &path)
{
    struct stat info;
    if (stat(path.constData(), &info) == 0)
        return factsFrom(info);
    // The lstat below may overwrite errno, yet the reason stat failed is needed twice: to tell a
    // loop from a dangling link, and for the caller. A path that fails for another reason and is
    // no link stays Absent, with errno telling why.
    const int error = errno;
    FileFacts facts;
    if (lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        facts.kind = error == ELOOP ? FileKind::LinkLoop : FileKind::BrokenLink;
    errno = error;
    return facts;
}

FileFacts factsOfStandardInput()
{
    return factsOfDescriptor(STDIN_FILENO);
}

bool isLink(const QByteArray &path)
{
    struct stat info;
    return lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool mayWrite(const QByteArray &path)
{
    return access(path.constData(), W_OK) == 0;
}

bool mayChangeFolder(const QByteArray &folder)
{
    // Adding or removing a name takes write and search permission on the folder together.
    return access(folder.constData(), W_OK | X_OK) == 0;
}

std::uint64_t currentUser()
{
    return std::uint64_t(geteuid());
}

bool isPlantedLink(const QByteArray &path)
{
    struct stat link;
    struct stat folder;
    if (lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode) || stat(folderOf(path).constData(), &folder) != 0)
        return false;
    // With a folder of mode 1777 owned by root and a process of user 1000, a link of user 1001
    // counts as planted; one of root or of user 1000 does not.
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

OpenFile OpenFile::createNew(const QByteArray &path)
{
    // O_EXCL also fails on a symlink of that name, even a dangling one. The umask cuts the 0666
    // down.
    return OpenFile(open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
}

OpenFile OpenFile::openExisting(const QByteArray &path)
{
    // O_NOFOLLOW guards the last part of the path only; symlinked folders before it are followed.
    return OpenFile(open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

OpenFile OpenFile::openLockFile(const QByteArray &path)
{
    // Reading is enough, as flock asks for no write access. Without O_EXCL an existing lock file
    // is opened as it is.
    return OpenFile(open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
}

bool OpenFile::isOpen() const
{
    return m_handle >= 0;
}

FileFacts OpenFile::facts() const
{
    return factsOfDescriptor(descriptorOf(m_handle));
}

std::int64_t OpenFile::writeSomeAt(const char *data, std::int64_t size, std::int64_t offset)
{
    ssize_t written;
    // EINTR means a signal came before any byte moved, so the same call is repeated. A short count
    // goes back to the loop in writeAt, which asks for the rest.
    do
        written = pwrite(descriptorOf(m_handle), data, std::size_t(size), off_t(offset));
    while (written < 0 && errno == EINTR);
    return written;
}

std::int64_t OpenFile::readSomeAt(char *data, std::int64_t size, std::int64_t offset) const
{
    ssize_t got;
    do
        got = pread(descriptorOf(m_handle), data, std::size_t(size), off_t(offset));
    while (got < 0 && errno == EINTR);
    return got;
}

bool OpenFile::sync()
{
    return fsync(descriptorOf(m_handle)) == 0;
}

bool OpenFile::takePermissionsAndOwner(const FileFacts &facts)
{
    const int fd = descriptorOf(m_handle);
    // Refused without the right to: the file is then the user's own, as any new file is.
    (void)fchown(fd, uid_t(facts.owner), gid_t(facts.group));
    // After the owner, as changing it clears the set-id bits.
    return fchmod(fd, mode_t(facts.permissions)) == 0;
}

void OpenFile::lockExclusively()
{
    // A signal handler that returns ends the wait with EINTR; the loop then waits again.
    while (flock(descriptorOf(m_handle), LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool OpenFile::tryLockExclusively()
{
    return flock(descriptorOf(m_handle), LOCK_EX | LOCK_NB) == 0;
}

bool OpenFile::isNamedBy(const QByteArray &path) const
{
    struct stat named;
    // Two invalid identities compare unequal, so a closed file is named by no path.
    return stat(path.constData(), &named) == 0 && facts().identity == factsFrom(named).identity;
}

bool OpenFile::removeIfFree(const char *path) const
{
    const int fd = descriptorOf(m_handle);
    struct stat open;
    struct stat named;
    // The lock comes before the comparison, so the name is checked while no other process can hold
    // this file's lock. A descriptor that already holds the lock gets it again, so a save can
    // remove its own lock file. Only plain system calls on a C string are used, because a handler
    // must not allocate memory.
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &open) != 0 || stat(path, &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino && unlink(path) == 0;
}

void OpenFile::close()
{
    if (m_handle >= 0)
        ::close(descriptorOf(m_handle));
    // Marks the file closed, so that a second close, such as the destructor's, does nothing and
    // cannot hit a descriptor number reused meanwhile.
    m_handle = -1;
}

bool replaceByStaged(OpenFile &, const QByteArray &staged, const QByteArray &target)
{
    // rename swaps the name in one step, but only within one file system; across two it fails with
    // EXDEV. The open file stays valid and now goes by the target's name.
    return rename(staged.constData(), target.constData()) == 0;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

bool removeFile(const char *path)
{
    return unlink(path) == 0;
}

DeferredSignals::DeferredSignals()
{
    static_assert(sizeof(sigset_t) <= sizeof m_saved && alignof(sigset_t) <= 8, "the signal mask fits its storage");
    sigset_t all;
    sigfillset(&all);
    // Saves the mask that was in force, so signals blocked earlier stay blocked afterwards and
    // nested objects unwind correctly. SIGKILL and SIGSTOP cannot be blocked.
    sigprocmask(SIG_BLOCK, &all, reinterpret_cast<sigset_t *>(m_saved));
}

DeferredSignals::~DeferredSignals()
{
    sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t *>(m_saved), nullptr);
}

namespace {

InterruptionUndo interruptionUndo = nullptr;

extern "C" void undoOnInterruption(int signal)
{
    const bool end = interruptionUndo && interruptionUndo();
    // The default action must be back before the raise, or the signal would call this handler
    // again instead of ending the program. Raising the same signal lets the parent process see
    // which one ended it.
    std::signal(signal, SIG_DFL);
    if (end)
        std::raise(signal);
}

} // namespace

void onInterruption(InterruptionUndo undo)
{
    // Set before the handlers are installed, so a signal that arrives in between finds the undo in
    // place.
    interruptionUndo = undo;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, undoOnInterruption);
}

} // namespace platform
