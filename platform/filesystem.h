#pragma once
// What a save asks of the operating system, in the save's own terms: facts about a path, a file held open while it
// is staged, read or locked, the replacement of a target by a staged file, a lock beside a target, and signals held
// back while a save finishes. One implementation per system (filesystem_posix.cpp, filesystem_windows.cpp); the
// save itself holds no system call.
//
// Paths are in the system's file-name encoding (QFile::encodeName). A call that fails returns false (or an invalid
// value) and leaves the reason in errno, whose text std::strerror gives.

#include <QByteArray>

#include <cstdint>

namespace platform {

// Which file a path names, comparable across paths: equal for two names of one file (links, hard links), different
// for two files, also on two disks where numbers repeat (POSIX: the device and the inode; a 128-bit file id and its
// volume fit as well).
struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t file[2] = {0, 0};
    bool valid = false; // false for a path that names no file

    bool operator==(const FileIdentity &other) const
    {
        return valid && other.valid && volume == other.volume && file[0] == other.file[0] && file[1] == other.file[1];
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

enum class FileKind
{
    Absent,     // nothing of that name (a symlink to nothing is BrokenLink)
    Regular,    // a regular file
    Folder,     // a folder
    Other,      // a FIFO, a device, a socket
    BrokenLink, // a symlink whose target does not exist
    LinkLoop,   // a symlink that leads round in a loop
};

// What the save checks about a file before it replaces, reads or removes it. Where a system has no such notion
// (an owner as a number, hard links) the implementation gives values that pass the checks: the current user, one link.
struct FileFacts
{
    FileKind kind = FileKind::Absent;
    FileIdentity identity;
    std::int64_t size = 0;
    std::uint64_t links = 0;       // hard links to the file
    std::uint64_t owner = 0;       // the owning user, comparable with currentUser()
    std::uint64_t group = 0;       // the owning group
    std::uint32_t permissions = 0; // the permission bits a replaced file keeps (POSIX mode & 07777)

    bool exists() const
    {
        return kind != FileKind::Absent && kind != FileKind::BrokenLink && kind != FileKind::LinkLoop;
    }
};

// The facts of the file `path` names, symlinks followed.
FileFacts factsOf(const QByteArray &path);
// The facts of the file the process reads as its standard input (a file redirected into it, a pipe: Other).
FileFacts factsOfStandardInput();
// Whether `path` itself is a symlink (not followed).
bool isLink(const QByteArray &path);
// Whether the process may write the existing file `path`.
bool mayWrite(const QByteArray &path);
// Whether the process may make and remove files in the folder `folder`.
bool mayChangeFolder(const QByteArray &folder);
// The user the process saves as, comparable with FileFacts::owner.
std::uint64_t currentUser();
// True when `path` is a symlink in a folder every user may write but only owners may remove from (a sticky folder
// such as /tmp), and the link belongs neither to the current user nor to the folder's owner: another user may have
// planted it to make the save write a file of the current user's. Following such a link is refused. Systems without
// such folders give false.
bool isPlantedLink(const QByteArray &path);

// A file held open: staged for a save, read for an append, or the lock beside a target. Closed when destroyed.
class OpenFile
{
public:
    OpenFile() = default;
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    OpenFile(OpenFile &&other) noexcept;
    OpenFile &operator=(OpenFile &&other) noexcept;

    // A new file `path` for writing, made only if no file of that name exists (errno EEXIST otherwise).
    static OpenFile createNew(const QByteArray &path);
    // An existing file for reading, never through a symlink, never waiting for a writer (a FIFO opens at once).
    static OpenFile openExisting(const QByteArray &path);
    // The lock file `path` beside a target, made when absent; never through a symlink.
    static OpenFile openLockFile(const QByteArray &path);

    bool isOpen() const;
    FileFacts facts() const;
    // Writes all of `bytes` at `offset`.
    bool writeAt(const QByteArray &bytes, std::int64_t offset);
    // Reads the file from its first byte to its end, or `limit` bytes at most.
    bool readAll(QByteArray *bytes, std::int64_t limit = INT32_MAX) const;
    // Flushes what was written to the disk.
    bool sync();
    // Gives the file the permission bits and, where the process may, the owner and group of `facts`.
    bool takePermissionsAndOwner(const FileFacts &facts);
    // Holds an exclusive lock on the file, waiting for another process that holds one.
    void lockExclusively();
    // Takes the exclusive lock if no other process holds it; false at once otherwise.
    bool tryLockExclusively();
    // Whether `path` still names this open file.
    bool isNamedBy(const QByteArray &path) const;
    // Removes `path` when it still names this file and no other process holds a lock on the file (the lock is taken
    // when free). Async-signal-safe: a handler that ends a save removes its lock file by it, never one that another
    // save holds.
    bool removeIfFree(const char *path) const;
    void close();

private:
    explicit OpenFile(std::intptr_t handle) : m_handle(handle) {}
    // One step of writeAt and readAll, whose loops every system shares: the bytes moved (up to `size`, at `offset`),
    // 0 at the end of the file or without progress, -1 with errno set on an error.
    std::int64_t writeSomeAt(const char *data, std::int64_t size, std::int64_t offset);
    std::int64_t readSomeAt(char *data, std::int64_t size, std::int64_t offset) const;

    std::intptr_t m_handle = -1;
};

// Puts the file `staged` (held open as `file`) in the place of `target`, in one step: a reader sees the old target
// or the new file, never neither. `target` may exist (it is replaced) or not.
bool replaceByStaged(OpenFile &file, const QByteArray &staged, const QByteArray &target);
// Flushes the folder's list of names to the disk, so a replacement survives a power failure.
void syncFolder(const QByteArray &folder);
// Removes the file `path`. Async-signal-safe: a signal handler may call it.
bool removeFile(const char *path);

// Holds back the signals that end a program (SIGINT, SIGTERM, SIGHUP and the like) while it lives; one that arrives
// meanwhile is delivered when it ends.
class DeferredSignals
{
public:
    DeferredSignals();
    ~DeferredSignals();
    DeferredSignals(const DeferredSignals &) = delete;
    DeferredSignals &operator=(const DeferredSignals &) = delete;

private:
    alignas(8) unsigned char m_saved[256]; // the system's record of what was blocked before
};

// On an interruption (Ctrl-C, SIGTERM, SIGHUP, a closed terminal) calls `undo` from the handler, which must be
// async-signal-safe. When it returns true the program ends as the interruption asks; when false it goes on, and the
// next interruption ends it.
using InterruptionUndo = bool (*)();
void onInterruption(InterruptionUndo undo);

} // namespace platform
