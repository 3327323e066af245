#pragma once
// What the tests of the save, the file walks and the loader ask of the system beyond Qt: links, FIFOs, the marks a
// replaced file keeps, owners and permission bits, standard input, a file-size limit, signals, who waits for a file
// lock and the memory a process holds. POSIX systems give all of it. Windows has symbolic and hard links, keeps
// attributes where POSIX keeps permission bits, reads standard input from a handle and tells a working set; what it
// lacks (FIFOs, owners as numbers, sticky folders, file-size limits, signals, a list of waiting locks) the `has...`
// constants say, and the tests that need it skip with their reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

#if defined(_WIN32)

#include <windows.h>

#include <psapi.h>

namespace testsystem {

constexpr bool hasFifos = false;
constexpr bool hasOwners = false;
constexpr bool hasStickyFolders = false;
constexpr bool hasFolderPermissionBits = false;
constexpr bool hasSignals = false; // interruptions are console events, handled on a thread of their own
constexpr bool hasFileSizeLimit = false;
constexpr bool listsLockWaiters = false;
constexpr int hangUpSignal = 0;
constexpr int fileSizeSignal = 0;
constexpr std::uint32_t nobody = 0;

namespace detail {
inline std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}
} // namespace detail

// Why a test that needs a symbolic link skips where makeSymlink fails.
constexpr const char *noSymlinks = "no symbolic link can be made here (Wine makes none; Windows without developer mode "
                                   "only with the privilege)";

// A symbolic link `link` to `target` (QFile::link makes a shell shortcut on Windows, which no file call follows).
// Fails where the user may not make one (Windows without developer mode or the privilege), and under Wine, whose
// CreateSymbolicLinkW reports success and makes nothing.
inline bool makeSymlink(const QString &target, const QString &link)
{
    const std::wstring name = detail::nativePath(link);
    if (!CreateSymbolicLinkW(name.c_str(), detail::nativePath(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

inline bool makeHardLink(const QString &existing, const QString &link)
{
    return CreateHardLinkW(detail::nativePath(link).c_str(), detail::nativePath(existing).c_str(), nullptr) != 0;
}

inline bool makeFifo(const QString &)
{
    return false;
}

// The marks of a file that a save which replaces it passes on to the new file: its attributes, here hidden and
// system (the archive bit comes and goes with every write; Wine keeps no others).
inline bool giveKeptMarks(const QString &path)
{
    return SetFileAttributesW(detail::nativePath(path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) != 0;
}

inline QString keptMarksOf(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(detail::nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return QStringLiteral("<no file>");
    QStringList marks;
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        marks << QStringLiteral("hidden");
    if (attributes & FILE_ATTRIBUTE_SYSTEM)
        marks << QStringLiteral("system");
    return marks.join(QStringLiteral(", "));
}

inline QString keptMarks()
{
    return QStringLiteral("hidden, system");
}

// Owners, groups and permission bits: none on Windows (the tests that need them skip first).
inline bool mayGiveFilesAway()
{
    return false;
}
inline bool setMode(const QString &, unsigned)
{
    return false;
}
inline bool giveTo(const QString &, std::uint32_t)
{
    return false;
}
inline bool giveLinkTo(const QString &, std::uint32_t)
{
    return false;
}
inline std::uint32_t ownerOf(const QString &)
{
    return 0;
}
inline std::uint32_t groupOf(const QString &)
{
    return 0;
}
inline unsigned modeOf(const QString &)
{
    return 0;
}

// While it lives, the process reads the file `path` as its standard input.
class StandardInputFrom
{
public:
    explicit StandardInputFrom(const QString &path)
        : m_file(CreateFileW(detail::nativePath(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)),
          m_old(GetStdHandle(STD_INPUT_HANDLE))
    {
        m_ok = m_file != INVALID_HANDLE_VALUE && SetStdHandle(STD_INPUT_HANDLE, m_file);
    }
    ~StandardInputFrom()
    {
        SetStdHandle(STD_INPUT_HANDLE, m_old);
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    StandardInputFrom(const StandardInputFrom &) = delete;
    StandardInputFrom &operator=(const StandardInputFrom &) = delete;
    bool ok() const { return m_ok; }

private:
    HANDLE m_file;
    HANDLE m_old;
    bool m_ok = false;
};

inline void limitFileSize(std::int64_t, void (*)(int)) {}

// Interrupts the process as Ctrl-C or a closed console does: what the save's console handler does, `undo` and then
// the end of the process unless the save had finished, here on the save's own thread, so that it happens at the
// step the test chose.
inline void interrupt(int, bool (*undo)())
{
    if (undo())
        ExitProcess(DWORD(STATUS_CONTROL_C_EXIT));
}

// How a process that an interruption ended exits.
inline int interruptedExitCode(int)
{
    return int(STATUS_CONTROL_C_EXIT);
}

inline bool waitsForLock(qint64)
{
    return false;
}

// The memory the process holds in RAM (its working set), in KiB.
inline std::int64_t residentKilobytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return std::int64_t(counters.WorkingSetSize / 1024);
}

} // namespace testsystem

#else

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsystem {

constexpr bool hasFifos = true;
constexpr bool hasOwners = true;
constexpr bool hasStickyFolders = true;
constexpr bool hasFolderPermissionBits = true;
constexpr bool hasSignals = true;
constexpr bool hasFileSizeLimit = true;
constexpr bool listsLockWaiters = true; // /proc/locks
constexpr int hangUpSignal = SIGHUP;
constexpr int fileSizeSignal = SIGXFSZ;
constexpr std::uint32_t nobody = 65534;

constexpr const char *noSymlinks = "no symbolic link can be made here";

inline bool makeSymlink(const QString &target, const QString &link)
{
    return symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

inline bool makeHardLink(const QString &existing, const QString &link)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()) == 0;
}

inline bool makeFifo(const QString &path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// The marks of a file that a save which replaces it passes on to the new file: its permission bits.
inline bool giveKeptMarks(const QString &path)
{
    return chmod(QFile::encodeName(path).constData(), 0640) == 0;
}

inline QString keptMarksOf(const QString &path)
{
    struct stat info;
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("<no file>");
    return QStringLiteral("mode %1").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

inline QString keptMarks()
{
    return QStringLiteral("mode 0640");
}

// Only root gives files to other users.
inline bool mayGiveFilesAway()
{
    return geteuid() == 0;
}
inline bool setMode(const QString &path, unsigned mode)
{
    return chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}
inline bool giveTo(const QString &path, std::uint32_t user)
{
    return chown(QFile::encodeName(path).constData(), uid_t(user), gid_t(user)) == 0;
}
inline bool giveLinkTo(const QString &path, std::uint32_t user)
{
    return lchown(QFile::encodeName(path).constData(), uid_t(user), gid_t(user)) == 0;
}
inline struct stat statOf(const QString &path)
{
    struct stat info = {};
    stat(QFile::encodeName(path).constData(), &info);
    return info;
}
inline std::uint32_t ownerOf(const QString &path)
{
    return statOf(path).st_uid;
}
inline std::uint32_t groupOf(const QString &path)
{
    return statOf(path).st_gid;
}
inline unsigned modeOf(const QString &path)
{
    return statOf(path).st_mode & 07777;
}

// While it lives, the process reads the file `path` as its standard input.
class StandardInputFrom
{
public:
    explicit StandardInputFrom(const QString &path) : m_old(dup(STDIN_FILENO))
    {
        const int file = open(QFile::encodeName(path).constData(), O_RDONLY);
        m_ok = m_old >= 0 && file >= 0 && dup2(file, STDIN_FILENO) == STDIN_FILENO;
        if (file >= 0)
            close(file);
    }
    ~StandardInputFrom()
    {
        if (m_old >= 0) {
            dup2(m_old, STDIN_FILENO);
            close(m_old);
        }
    }
    StandardInputFrom(const StandardInputFrom &) = delete;
    StandardInputFrom &operator=(const StandardInputFrom &) = delete;
    bool ok() const { return m_ok; }

private:
    int m_old;
    bool m_ok = false;
};

// For the rest of the process: a write beyond `bytes` fails (`onExceed` null) or raises SIGXFSZ, handled by
// `onExceed`; no core file is left.
inline void limitFileSize(std::int64_t bytes, void (*onExceed)(int))
{
    std::signal(SIGXFSZ, onExceed ? onExceed : SIG_IGN);
    const rlimit fileSize{rlim_t(bytes), rlim_t(bytes)};
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    setrlimit(RLIMIT_CORE, &noCore);
}

// Interrupts the process by `signal`: the handlers the save installed (OXL_undo_save_on_signals) undo it.
inline void interrupt(int signal, bool (*)())
{
    std::raise(signal);
}

// How a process that an interruption ended exits: by the signal (QProcess gives it as the exit code).
inline int interruptedExitCode(int signal)
{
    return signal;
}

// The memory the process holds in RAM (its resident set), in KiB; -1 without /proc.
inline std::int64_t residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    return status.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Whether the kernel lists the process `pid` as waiting for a file lock.
inline bool waitsForLock(qint64 pid)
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

} // namespace testsystem

#endif

namespace testsystem {

// Whether makeSymlink works here, tried once in a folder of its own.
inline bool makesSymlinks()
{
    static const bool works = [] {
        QTemporaryDir dir;
        return dir.isValid() &&
               makeSymlink(dir.filePath(QStringLiteral("target")), dir.filePath(QStringLiteral("link")));
    }();
    return works;
}

} // namespace testsystem
