// The save's system calls on Windows. Files are opened through their UTF-16 names with every sharing mode, so that a
// file one save holds open (read, locked) can still be renamed over by the next. Windows has no owner as a number and
// no permission bits to keep: a replaced file keeps its attributes (hidden, system, archive, not indexed) instead.
#include "platform/filesystem.h"
#include "platform/widepath.h"

#include <cerrno>
#include <mutex>

#include <windows.h>

namespace platform {

namespace {

const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attributes a replaced file passes on to the file that takes its place.
const DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t valueOf(HANDLE handle)
{
    return reinterpret_cast<std::intptr_t>(handle);
}

FileFacts factsOfHandle(HANDLE handle)
{
    FileFacts facts;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        facts.kind = FileKind::Other; // a pipe, the console
        return facts;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        setErrnoFromLastError();
        return facts;
    }
    facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
    facts.identity.volume = info.dwVolumeSerialNumber;
    facts.identity.file[0] = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    facts.identity.valid = true;
    facts.size = (std::int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.links = info.nNumberOfLinks;
    facts.owner = currentUser();
    facts.permissions = info.dwFileAttributes & keptAttributes;
    return facts;
}

// Opens `path` for `access`; FILE_FLAG_BACKUP_SEMANTICS opens folders too. `attributes` are those of a file made.
HANDLE openPath(const QByteArray &path, DWORD access, DWORD disposition, DWORD flags = 0,
                DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    const HANDLE handle = CreateFileW(widePath(path).c_str(), access, shareAll, nullptr, disposition,
                                      attributes | FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        setErrnoFromLastError();
    return handle;
}

// An open file that turned out to be a link (a symbolic link or a junction): closed, and ELOOP, as O_NOFOLLOW gives.
HANDLE refuseLink(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (handle != INVALID_HANDLE_VALUE &&
        GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        errno = ELOOP;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

OVERLAPPED at(std::int64_t offset)
{
    OVERLAPPED overlapped = {};
    overlapped.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    overlapped.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    return overlapped;
}

bool lockWith(HANDLE handle, DWORD flags)
{
    OVERLAPPED whole = at(0);
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

// Whether `handle` holds the exclusive lock now, taken when no process holds it. A Windows lock is not taken twice,
// not even through the handle that holds it (an interrupted save holds its own): one this handle holds is let go
// and taken again at once, and is lost only to a process that took it in between.
bool holdsLock(HANDLE handle)
{
    if (lockWith(handle, LOCKFILE_FAIL_IMMEDIATELY))
        return true;
    OVERLAPPED whole = at(0);
    return UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole) && lockWith(handle, LOCKFILE_FAIL_IMMEDIATELY);
}

} // namespace

void setErrnoFromLastError()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        errno = ENOENT;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        errno = EEXIST;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_WRITE_PROTECT:
        errno = EROFS;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        errno = ENAMETOOLONG;
        break;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        errno = EINVAL;
        break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        errno = ENOMEM;
        break;
    case ERROR_CANT_RESOLVE_FILENAME:
        errno = ELOOP;
        break;
    default:
        errno = EIO;
        break;
    }
}

FileFacts factsOf(const QByteArray &path)
{
    const HANDLE handle = openPath(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
    if (handle != INVALID_HANDLE_VALUE) {
        const FileFacts facts = factsOfHandle(handle);
        CloseHandle(handle);
        return facts;
    }
    const int error = errno;
    FileFacts facts;
    if (isLink(path))
        facts.kind = error == ELOOP ? FileKind::LinkLoop : FileKind::BrokenLink;
    errno = error;
    return facts;
}

FileFacts factsOfStandardInput()
{
    return factsOfHandle(GetStdHandle(STD_INPUT_HANDLE));
}

bool isLink(const QByteArray &path)
{
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool mayWrite(const QByteArray &path)
{
    const HANDLE handle = openPath(path, FILE_WRITE_DATA, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

bool mayChangeFolder(const QByteArray &folder)
{
    // Whether the folder lets this user add and remove names is in its access list, which only a try answers; the
    // staged file's creation gives that answer, with its reason, and leaves nothing behind when it fails.
    const DWORD attributes = GetFileAttributesW(widePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        setErrnoFromLastError();
        return false;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint64_t currentUser()
{
    return 0; // no owner numbers: every file counts as the user's own
}

bool isPlantedLink(const QByteArray &)
{
    return false; // no folder where others may plant links they own but the user cannot remove
}

OpenFile OpenFile::createNew(const QByteArray &path)
{
    return OpenFile(valueOf(openPath(path, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW)));
}

OpenFile OpenFile::openExisting(const QByteArray &path)
{
    return OpenFile(valueOf(refuseLink(openPath(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT))));
}

OpenFile OpenFile::openLockFile(const QByteArray &path)
{
    // A leading dot hides no file on Windows: the lock file is made hidden.
    return OpenFile(valueOf(
        refuseLink(openPath(path, GENERIC_READ, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, FILE_ATTRIBUTE_HIDDEN))));
}

bool OpenFile::isOpen() const
{
    return m_handle != -1 && m_handle != 0;
}

FileFacts OpenFile::facts() const
{
    return factsOfHandle(handleOf(m_handle));
}

std::int64_t OpenFile::writeSomeAt(const char *data, std::int64_t size, std::int64_t offset)
{
    OVERLAPPED position = at(offset);
    DWORD written = 0;
    const DWORD chunk = size > (1 << 30) ? DWORD(1) << 30 : DWORD(size);
    if (!WriteFile(handleOf(m_handle), data, chunk, &written, &position)) {
        setErrnoFromLastError();
        return -1;
    }
    return written;
}

std::int64_t OpenFile::readSomeAt(char *data, std::int64_t size, std::int64_t offset) const
{
    OVERLAPPED position = at(offset);
    DWORD got = 0;
    if (!ReadFile(handleOf(m_handle), data, DWORD(size), &got, &position)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        setErrnoFromLastError();
        return -1;
    }
    return got;
}

bool OpenFile::sync()
{
    if (FlushFileBuffers(handleOf(m_handle)))
        return true;
    setErrnoFromLastError();
    return false;
}

bool OpenFile::takePermissionsAndOwner(const FileFacts &facts)
{
    FILE_BASIC_INFO info = {}; // times of zero stay as they are
    info.FileAttributes = (facts.permissions & keptAttributes) | FILE_ATTRIBUTE_NORMAL;
    if (facts.permissions & keptAttributes)
        info.FileAttributes &= ~DWORD(FILE_ATTRIBUTE_NORMAL); // NORMAL is only valid alone
    if (SetFileInformationByHandle(handleOf(m_handle), FileBasicInfo, &info, sizeof info))
        return true;
    setErrnoFromLastError();
    return false;
}

void OpenFile::lockExclusively()
{
    lockWith(handleOf(m_handle), 0);
}

bool OpenFile::tryLockExclusively()
{
    return lockWith(handleOf(m_handle), LOCKFILE_FAIL_IMMEDIATELY);
}

bool OpenFile::isNamedBy(const QByteArray &path) const
{
    return facts().identity == factsOf(path).identity;
}

bool OpenFile::removeIfFree(const char *path) const
{
    const QByteArray name(path);
    if (!isOpen() || !holdsLock(handleOf(m_handle)) || !isNamedBy(name))
        return false;
    return removeFile(path);
}

void OpenFile::close()
{
    if (isOpen())
        CloseHandle(handleOf(m_handle));
    m_handle = -1;
}

bool replaceByStaged(OpenFile &file, const QByteArray &staged, const QByteArray &target)
{
    // Windows renames no file that is open without FILE_SHARE_DELETE, and the handle would keep the old name busy:
    // the staged file is closed first (it is complete and synced by now).
    file.close();
    const std::wstring from = widePath(staged);
    const std::wstring to = widePath(target);
    // Nor does it replace a target that any process holds open, whatever it shares: another save that checks the
    // target before it takes the lock, a viewer that reads it. Such a reader lets go within moments, so the rename
    // is tried again for a second before the save fails.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt == 100 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            break;
        Sleep(10);
    }
    setErrnoFromLastError();
    return false;
}

void syncFolder(const QByteArray &)
{
    // MOVEFILE_WRITE_THROUGH returns only after the rename is on the disk; a folder cannot be flushed on its own.
}

bool removeFile(const char *path)
{
    if (DeleteFileW(widePath(QByteArray(path)).c_str()))
        return true;
    setErrnoFromLastError();
    return false;
}

namespace {

// Windows runs the console's control handler on a thread of its own, at once: a save's last renames hold this lock
// so that the handler waits for them to end, as a blocked signal waits on POSIX systems.
std::mutex &finishing()
{
    static std::mutex *mutex = new std::mutex; // outlives every static object: a handler may run during exit
    return *mutex;
}

InterruptionUndo interruptionUndo = nullptr;

BOOL WINAPI undoOnInterruption(DWORD)
{
    const std::lock_guard<std::mutex> hold(finishing());
    const bool end = interruptionUndo && interruptionUndo();
    // FALSE lets the next handler, the system's, end the program; TRUE goes on, with the system's handler alone for
    // the next interruption.
    SetConsoleCtrlHandler(undoOnInterruption, FALSE);
    return end ? FALSE : TRUE;
}

} // namespace

DeferredSignals::DeferredSignals()
{
    finishing().lock();
}

DeferredSignals::~DeferredSignals()
{
    finishing().unlock();
}

void onInterruption(InterruptionUndo undo)
{
    interruptionUndo = undo;
    static const bool registered = SetConsoleCtrlHandler(undoOnInterruption, TRUE); // once: the list keeps copies
    (void)registered;
}

} // namespace platform
