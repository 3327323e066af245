#include "oxl/oxlsave.h"

#include "model/loadtexts.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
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

namespace {

// ---------------------------------------------------------------------------------------------------------------
// What a signal handler must undo. Plain memory only, so OXL_undo_unfinished_save can read it from a handler. One
// save runs at a time in a process (the window's export and oxltool's run on one thread each).

struct PendingTemporary
{
    char path[4096];
    volatile std::sig_atomic_t armed = 0;
    platform::OpenFile file; // held open and locked while the temporary lives, so another save sees it is not stale
};

// The staged OXL file and the staged dump.
PendingTemporary pendingTemporaries[2];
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

bool dumpText(const QByteArray &oxlBytes, QByteArray *text)
{
    // A complete file has no malformed head: its dump runs to its end. The dump is a text file in the system's
    // line ends.
    *text = platform::textFileBytes(OXL_dump_text(oxlBytes));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Files

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// What a replaced file keeps: its permission bits and, where the process may set them (as root, or a group the
// user is in), its owner and group, so the owner's next save still may write it. No file: the usual new file.
bool takeOwnership(platform::OpenFile &file, const platform::FileFacts &replaced)
{
    return !replaced.exists() || file.takePermissionsAndOwner(replaced);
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
    const QStringList names = QDir(platform::pathText(folder))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : names) {
        const QByteArray name = platform::filePath(entry);
        if (!isTemporaryName(name, prefixName))
            continue;
        const QByteArray path = folder + '/' + name;
        platform::OpenFile file = platform::OpenFile::openExisting(path);
        if (file.isOpen() && file.facts().kind == platform::FileKind::Regular && file.tryLockExclusively())
            platform::removeFile(path.constData());
    }
}

// A new file beside `target`, hidden and named at random, holding `bytes` synced to the disk, with the permission
// bits and owner of the file it replaces. It stays open and locked until it is committed or discarded. Registered
// in `slot` so a handler can remove it. Returns false with errno set; nothing stays behind then.
bool stageTemporary(TemporarySlot slot, const QByteArray &target, const QByteArray &bytes)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    const platform::FileFacts replaced = platform::factsOf(target);
    const QByteArray prefix = temporaryPrefix(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        if (std::size_t(name.size()) >= sizeof pending.path) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(pending.path, name.constData(), std::size_t(name.size()) + 1);
        pending.armed = 1;
        pending.file = platform::OpenFile::createNew(name);
        if (!pending.file.isOpen()) {
            pending.armed = 0;
            if (errno == EEXIST)
                continue;
            return false;
        }
        pending.file.lockExclusively();
        if (takeOwnership(pending.file, replaced) && pending.file.writeAt(bytes, 0) && pending.file.sync())
            return true;
        const int error = errno;
        platform::removeFile(pending.path);
        pending.armed = 0;
        pending.file.close();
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
        platform::removeFile(pending.path);
        pending.armed = 0;
    }
    pending.file.close();
}

bool commitTemporary(TemporarySlot slot, const QByteArray &target)
{
    PendingTemporary &pending = pendingTemporaries[slot];
    if (!platform::replaceByStaged(pending.file, QByteArray(pending.path), target))
        return false;
    pending.armed = 0;
    pending.file.close();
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
            m_file = platform::OpenFile::openExisting(path);
            if (!m_file.isOpen() && errno == ENOENT && create) {
                m_file = platform::OpenFile::createNew(path);
                m_created = m_file.isOpen();
                if (!m_file.isOpen() && errno == EEXIST)
                    continue;
            }
            if (!m_file.isOpen()) {
                m_error = create ? errno : 0;
                return;
            }
            reachStep("waiting");
            m_file.lockExclusively();
            if (stillNamed())
                return;
        }
        release();
        m_error = EAGAIN;
    }
    ~LockedFile() { release(); }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    const platform::OpenFile &file() const { return m_file; }
    bool isOpen() const { return m_file.isOpen(); }
    // The errno of a failed open; 0 when the file is locked, or is replaced without a lock.
    int error() const { return m_error; }
    // Takes away the empty file this lock made, after a save that failed before it renamed anything over it.
    void removeIfCreated() const
    {
        if (m_created && stillNamed())
            platform::removeFile(m_path.constData());
    }

private:
    // True when the open file is still the one the path names (no save replaced it while we waited for the lock).
    bool stillNamed() const { return m_file.isNamedBy(m_path); }
    void release()
    {
        m_file.close();
        m_created = false;
    }

    QByteArray m_path;
    platform::OpenFile m_file;
    int m_error = 0;
    bool m_created = false;
};

// ---------------------------------------------------------------------------------------------------------------
// The checks before anything is written

// The input that `output` is the same file as (so through any link), or an empty text.
QString inputSameAs(const QString &output, const QStringList &inputPaths)
{
    const platform::FileIdentity target = platform::factsOf(platform::filePath(output)).identity;
    if (!target.valid)
        return QString();
    for (const QString &input : inputPaths) {
        if (platform::factsOf(platform::filePath(input)).identity == target)
            return input;
    }
    return QString();
}

// Whether the file holds a complete OXL file: then its import read all of it, and replacing it loses nothing.
bool isCompleteOxlFile(const QString &path)
{
    FILE *stream = platform::openFile(platform::filePath(path), "rb");
    if (!stream)
        return false;
    const bool complete = OXL_file_shape(stream).status == OxlFileShape::Complete;
    std::fclose(stream);
    return complete;
}

// Why a symlink cannot be written through (its target is missing, or the links go round); empty otherwise.
QString brokenLinkReason(const platform::FileFacts &facts)
{
    if (facts.kind == platform::FileKind::LinkLoop)
        return QStringLiteral("a symlink loop");
    if (facts.kind == platform::FileKind::BrokenLink)
        return QStringLiteral("a symlink whose target does not exist");
    return QString();
}

// Replacing a file takes a new file beside it, and so a folder we may write.
bool cannotReplace(const QByteArray &path, const platform::FileFacts &facts)
{
    return facts.exists() && !platform::mayChangeFolder(folderOf(path));
}

// Why `path` (the OXL file or its dump) may not be written; a result with status Saved when it may.
OxlSaveResult outputRefusal(const QString &path)
{
    const QByteArray name = platform::filePath(path);
    const platform::FileFacts facts = platform::factsOf(name);
    const QString brokenLink = brokenLinkReason(facts);
    if (!brokenLink.isEmpty())
        return failure(OxlSaveResult::NotRegularFile, path, brokenLink);
    if (facts.exists() && facts.kind != platform::FileKind::Regular)
        return failure(OxlSaveResult::NotRegularFile, path, QStringLiteral("not a regular file"));
    if (cannotReplace(name, facts))
        return failure(OxlSaveResult::FolderNotWritable, path,
                       QStringLiteral("the folder is not writable: cannot replace safely"));
    return OxlSaveResult();
}

// Why the OXL file or its dump may not be written at all; a result with status Saved when they may.
OxlSaveResult refusal(const QString &oxlPath, const QString &dumpPath, OxlSaveMode mode, const QStringList &inputPaths)
{
    const QByteArray oxl = platform::filePath(oxlPath);
    if (platform::factsOf(oxl).exists() && !platform::mayWrite(oxl))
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
    const QByteArray oxl = platform::filePath(oxlPath);
    const QByteArray dump = platform::filePath(dumpPath);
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
        const platform::DeferredSignals deferred;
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
    platform::syncFolder(folderOf(oxl));
    if (folderOf(dump) != folderOf(oxl))
        platform::syncFolder(folderOf(dump));
    return result;
}

// The old content of the locked file, checked to be a complete OXL file an export may go behind.
OxlSaveResult readAppendable(const LockedFile &file, const QString &oxlPath, QByteArray *old)
{
    const platform::FileFacts facts = file.file().facts();
    if (!facts.identity.valid)
        return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
    if (facts.kind != platform::FileKind::Regular)
        return failure(OxlSaveResult::NotRegularFile, oxlPath, QStringLiteral("not a regular file"));
    // The whole file is checked and dumped in memory.
    if (facts.size > INT_MAX / 2)
        return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the file is too large to append to"));
    if (!file.file().readAll(old))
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
    QByteArray dumpBytes;
    if (!dumpText(bytes, &dumpBytes))
        return failure(OxlSaveResult::DumpFailed, dumpPath, systemError(errno));
    return replacePair(oxlPath, dumpPath, bytes, dumpBytes);
}

OxlSaveResult saveLocked(const QString &oxlPath, const QString &dumpPath, OxlSaveMode mode,
                         const QByteArray &exportBytes)
{
    const QByteArray oxl = platform::filePath(oxlPath);
    // The append locks a file it makes, so two first appends go one behind the other.
    const LockedFile file(oxl, mode == OxlSaveMode::Append);
    if (file.error() != 0)
        return failure(OxlSaveResult::WriteFailed, oxlPath,
                       file.error() == EAGAIN ? QStringLiteral("the file kept being replaced")
                                              : systemError(file.error()));
    reachStep("locked");
    if (file.isOpen()) {
        removeStaleTemporaries(oxl);
        removeStaleTemporaries(platform::filePath(dumpPath));
    }
    if (mode == OxlSaveMode::Overwrite) {
        QByteArray dumpBytes;
        if (!dumpText(exportBytes, &dumpBytes))
            return failure(OxlSaveResult::DumpFailed, dumpPath, systemError(errno));
        return replacePair(oxlPath, dumpPath, exportBytes, dumpBytes);
    }
    const OxlSaveResult result = appendLocked(file, oxlPath, dumpPath, exportBytes);
    if (!result.ok())
        file.removeIfCreated();
    return result;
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
    if (!OXL_export_bytes(files, positions, exportTime, &bytes))
        return failure(OxlSaveResult::WriteFailed, oxlPath, QStringLiteral("the export could not be built"));
    const OxlSaveResult result = saveLocked(target, dumpTarget, mode, bytes);
    if (result.ok())
        reachStep("saved");
    return result;
}

bool OXL_undo_unfinished_save()
{
    if (saveFinished)
        return false;
    for (PendingTemporary &pending : pendingTemporaries) {
        if (pending.armed)
            platform::removeFile(pending.path);
    }
    return true;
}

void OXL_undo_save_on_signals()
{
    platform::onInterruption(OXL_undo_unfinished_save);
}

void OXL_set_save_step_hook(OxlSaveStepHook hook)
{
    stepHook = hook;
}
