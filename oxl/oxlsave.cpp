#include "oxl/oxlsave.h"

#include "model/loadtexts.h"
#include "oxl/inputload.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// What a signal handler must undo. Plain memory only, so OXL_undo_unfinished_save can read it from a handler. One
// save runs at a time in a process (the window's export and oxltool's run on one thread each).

struct PendingFile
{
    char path[4096];
    volatile std::sig_atomic_t armed = 0; // the handler removes `path`
    platform::OpenFile file;              // held open and locked while the file lives
};

// The staged OXL file, the staged dump and the lock file beside the target.
PendingFile pendingFiles[3];
enum PendingSlot
{
    OxlSlot,
    DumpSlot,
    LockSlot
};

// Set once both renames of the last save are done: a signal then no longer undoes anything.
volatile std::sig_atomic_t saveFinished = 0;

OxlSaveStepHook stepHook = nullptr;

void reachStep(const char *step)
{
    if (stepHook)
        stepHook(step);
}

// Names `path` in `pending`, so a handler can remove it; false (errno ENAMETOOLONG) when it does not fit.
bool arm(PendingFile &pending, const QByteArray &path)
{
    if (std::size_t(path.size()) >= sizeof pending.path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(pending.path, path.constData(), std::size_t(path.size()) + 1);
    pending.armed = 1;
    return true;
}

// Removes the pending file (unless `keep`) and closes it. Disarmed before the removal, so a handler never removes
// a later file of the same name that is another save's.
void disarm(PendingFile &pending, bool remove = true)
{
    const bool armed = pending.armed;
    pending.armed = 0;
    if (armed && remove)
        platform::removeFile(pending.path);
    pending.file.close();
}

// ---------------------------------------------------------------------------------------------------------------
// Results and reasons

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

bool startsLikeDump(const QByteArray &head)
{
    static const QByteArray start(OXL_DUMP_FIRST_LINE_START);
    return head.startsWith(start) || (!head.isEmpty() && start.startsWith(head));
}

// Whether `head` can be the start of an OXL file: a record head a reader steps over, or a part of one.
bool startsLikeOxl(const QByteArray &head)
{
    if (head.size() < 8)
        return true;
    std::int32_t type = 0;
    std::int32_t length = 0;
    OxlByteReader(reinterpret_cast<const unsigned char *>(head.constData()), 8)(type, length);
    return OXL_record_head_valid(type, length);
}

// ---------------------------------------------------------------------------------------------------------------
// Files

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A hidden name beside `target` that no user types: ".NAME.oxlsave-" and then the name's own part.
QByteArray besideName(const QByteArray &target, const QByteArray &part)
{
    const int slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + ".oxlsave-" + part;
}

// The lock every save of `target` takes; never a temporary, so the cleanup leaves it alone.
QByteArray lockPath(const QByteArray &target)
{
    return besideName(target, "lock");
}

// A temporary is ".NAME.oxlsave-RANDOM.tmp", RANDOM of this many digits and small letters.
constexpr int temporaryRandomLength = 12;
const QByteArray temporarySuffix(".tmp");

QByteArray temporaryPath(const QByteArray &target)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray random;
    for (int i = 0; i < temporaryRandomLength; ++i)
        random += digits[QRandomGenerator::global()->bounded(36)];
    return besideName(target, random + temporarySuffix);
}

// Whether `name` (in the target's folder) has the exact form of a temporary of `target`.
bool isTemporaryName(const QByteArray &name, const QByteArray &target)
{
    const QByteArray prefix = besideName(target, QByteArray());
    const QByteArray prefixName = prefix.mid(prefix.lastIndexOf('/') + 1);
    if (name.size() != prefixName.size() + temporaryRandomLength + temporarySuffix.size() ||
        !name.startsWith(prefixName) || !name.endsWith(temporarySuffix))
        return false;
    const QByteArray random = name.mid(prefixName.size(), temporaryRandomLength);
    return std::all_of(random.cbegin(), random.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Whether the open file is one a killed save of a target owned by `targetOwner` left: a regular file of one link,
// of the saving user or of the target's owner (a save by root hands its temporaries to the owner), empty or
// starting like an OXL file or a dump, and held by no living save.
bool isStaleTemporary(platform::OpenFile &file, std::uint64_t targetOwner)
{
    const platform::FileFacts facts = file.facts();
    if (facts.kind != platform::FileKind::Regular || facts.links != 1)
        return false;
    if (facts.owner != platform::currentUser() && facts.owner != targetOwner)
        return false;
    QByteArray head;
    if (!file.readAll(&head, 16) || !(head.isEmpty() || startsLikeDump(head) || startsLikeOxl(head)))
        return false;
    return file.tryLockExclusively();
}

// Removes the temporaries an earlier save of `target` left behind when it was killed, and nothing else. Called
// under the lock of the target, so no save of it is staging now.
void removeStaleTemporaries(const QByteArray &target)
{
    const QByteArray folder = folderOf(target);
    const platform::FileFacts targetFacts = platform::factsOf(target);
    const std::uint64_t targetOwner = targetFacts.exists() ? targetFacts.owner : platform::currentUser();
    const QStringList names = QDir(platform::pathText(folder))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : names) {
        const QByteArray name = platform::filePath(entry);
        if (!isTemporaryName(name, target))
            continue;
        const QByteArray path = folder + '/' + name;
        platform::OpenFile file = platform::OpenFile::openExisting(path);
        if (file.isOpen() && isStaleTemporary(file, targetOwner))
            platform::removeFile(path.constData());
    }
}

// What a replaced file keeps: its permission bits and, where the process may set them (as root, or a group the
// user is in), its owner and group, so the owner's next save still may write it. No file: the usual new file.
bool takeOwnership(platform::OpenFile &file, const platform::FileFacts &replaced)
{
    return !replaced.exists() || file.takePermissionsAndOwner(replaced);
}

// A new file beside `target`, hidden and named at random, holding `bytes` synced to the disk, with the permission
// bits and owner of the file it replaces. It stays open and locked until it is committed or discarded. Registered
// in `slot` so a handler can remove it. Returns false with errno set; nothing stays behind then.
bool stageTemporary(PendingSlot slot, const QByteArray &target, const QByteArray &bytes)
{
    PendingFile &pending = pendingFiles[slot];
    const platform::FileFacts replaced = platform::factsOf(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = temporaryPath(target);
        if (!arm(pending, name))
            return false;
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
        disarm(pending);
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

bool commitTemporary(PendingSlot slot, const QByteArray &target)
{
    PendingFile &pending = pendingFiles[slot];
    if (!platform::replaceByStaged(pending.file, QByteArray(pending.path), target))
        return false;
    disarm(pending, false);
    return true;
}

// The lock of every save of one target, present or absent: a lock file of a fixed hidden name beside it, held
// while the save lives and removed when it ends. The target itself is never made by it: it appears only by the
// rename of a complete file. A save that waits while another removes the lock file takes the lock the path names
// now. A signal that ends the program removes the lock file when no other save holds it (OXL_undo_unfinished_save).
class SaveLock
{
public:
    explicit SaveLock(const QByteArray &target)
    {
        const QByteArray path = lockPath(target);
        PendingFile &pending = pendingFiles[LockSlot];
        for (int attempt = 0; attempt < 4096; ++attempt) {
            {
                // A handler knows the file as soon as it may have been made.
                const platform::DeferredSignals deferred;
                pending.file = platform::OpenFile::openLockFile(path);
                if (!pending.file.isOpen() || !arm(pending, path)) {
                    m_error = errno;
                    pending.file.close();
                    return;
                }
            }
            reachStep("waiting");
            pending.file.lockExclusively();
            if (pending.file.isNamedBy(path))
                return;
            disarm(pending, false); // another save removed it meanwhile: the path names another lock file now
        }
        m_error = EAGAIN;
    }
    ~SaveLock()
    {
        const platform::DeferredSignals deferred;
        disarm(pendingFiles[LockSlot]);
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    // The errno of a failed lock; 0 when held.
    int error() const { return m_error; }

private:
    int m_error = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// The checks before anything is written

// The file a path names once its symlinks are followed, or an empty text when a link on the way is one another
// user planted (platform::isPlantedLink). Broken links and loops are left for the refusal that names them.
QString followedPath(const QString &path)
{
    QString current = path;
    for (int depth = 0; depth < 40 && platform::isLink(platform::filePath(current)); ++depth) {
        if (platform::isPlantedLink(platform::filePath(current)))
            return QString();
        current = QFileInfo(current).symLinkTarget();
    }
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

// What an existing output holds, as far as a save cares.
enum class OutputKind
{
    Absent,
    Empty,
    Oxl, // complete or cut off
    Dump,
    Esi,
    Other,
    Unreadable,
};

OutputKind outputKindOf(const QByteArray &path, int *error)
{
    platform::OpenFile file = platform::OpenFile::openExisting(path);
    QByteArray head;
    if (!file.isOpen() || !file.readAll(&head, 64)) {
        *error = errno;
        return *error == ENOENT ? OutputKind::Absent : OutputKind::Unreadable;
    }
    if (head.isEmpty())
        return OutputKind::Empty;
    if (startsLikeDump(head))
        return OutputKind::Dump;
    if (input_kind_of_content(head) == InputKind::Esi)
        return OutputKind::Esi;
    FILE *stream = OXL_open_file(platform::pathText(path), "rb");
    const OxlFileShape shape = OXL_file_shape(stream);
    if (stream)
        std::fclose(stream);
    if (shape.status == OxlFileShape::ReadFailed) {
        *error = shape.error;
        return OutputKind::Unreadable;
    }
    return shape.status == OxlFileShape::Malformed ? OutputKind::Other : OutputKind::Oxl;
}

QString kindName(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Oxl:
        return save_oxl_kind_text();
    case OutputKind::Dump:
        return save_dump_kind_text();
    case OutputKind::Esi:
        return save_esi_kind_text();
    default:
        return QString();
    }
}

// Why an existing output of another kind than `wanted` may not be replaced ("a.xml is an ESI file, not an OXL
// file"); empty when it may: a file of that kind, an empty file or none.
QString kindRefusal(const QString &path, OutputKind wanted)
{
    int error = 0;
    const OutputKind kind = outputKindOf(platform::filePath(path), &error);
    if (kind == wanted || kind == OutputKind::Absent || kind == OutputKind::Empty)
        return QString();
    if (kind == OutputKind::Unreadable)
        return load_cannot_read_text(systemError(error));
    const QString name = QFileInfo(path).fileName();
    const QString wantedName = kindName(wanted);
    if (kind == OutputKind::Other)
        return save_not_kind_text(name, wantedName);
    return save_other_kind_text(name, kindName(kind), wantedName);
}

// "-" among the inputs stands for standard input: the file it reads from, if it is one, is an input as well.
bool isInput(const QString &input, const platform::FileIdentity &output)
{
    const platform::FileFacts facts =
        input == QLatin1String("-") ? platform::factsOfStandardInput() : platform::factsOf(platform::filePath(input));
    return facts.identity == output;
}

// The input that `output` is the same file as (so through any link), or an empty text.
QString inputSameAs(const QString &output, const QStringList &inputPaths)
{
    const platform::FileIdentity target = platform::factsOf(platform::filePath(output)).identity;
    if (!target.valid)
        return QString();
    for (const QString &input : inputPaths) {
        if (isInput(input, target))
            return input;
    }
    return QString();
}

// Why `output` may not be written over the input it is (an ESI file, an imported OXL file, standard input's file);
// empty when it is none.
QString sameAsInputReason(const QString &output, OxlSaveMode mode, const QStringList &inputPaths)
{
    const QString input = inputSameAs(output, inputPaths);
    if (input.isEmpty())
        return QString();
    int error = 0;
    // An overwrite of an imported OXL file with the import's devices would lose what the import does not carry.
    if (mode == OxlSaveMode::Overwrite && outputKindOf(platform::filePath(output), &error) == OutputKind::Oxl)
        return save_imported_oxl_text();
    if (input == QLatin1String("-"))
        return save_output_is_standard_input_text();
    return save_output_is_input_text(input);
}

// Why a symlink cannot be written through (its target is missing, or the links go round); empty otherwise.
QString brokenLinkReason(const platform::FileFacts &facts)
{
    if (facts.kind == platform::FileKind::LinkLoop)
        return save_symlink_loop_text();
    if (facts.kind == platform::FileKind::BrokenLink)
        return save_dangling_symlink_text();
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
        return failure(OxlSaveResult::NotRegularFile, path, not_regular_file_text());
    if (cannotReplace(name, facts))
        return failure(OxlSaveResult::FolderNotWritable, path, save_folder_not_writable_text());
    return OxlSaveResult();
}

// Why the OXL file or its dump may not be written at all; a result with status Saved when they may.
OxlSaveResult refusal(const QString &oxlPath, const QString &dumpPath, OxlSaveMode mode, const QStringList &inputPaths)
{
    const QByteArray oxl = platform::filePath(oxlPath);
    if (platform::factsOf(oxl).exists() && !platform::mayWrite(oxl))
        return failure(OxlSaveResult::NotWritable, oxlPath, save_not_writable_text());
    // Both are checked before anything is written, so the OXL file is never replaced beside a dump that cannot be.
    for (const QString &output : {oxlPath, dumpPath}) {
        const OxlSaveResult refused = outputRefusal(output);
        if (!refused.ok())
            return refused;
    }
    const QString oxlInput = sameAsInputReason(oxlPath, mode, inputPaths);
    if (!oxlInput.isEmpty())
        return failure(OxlSaveResult::SameAsInput, oxlPath, oxlInput);
    const QString dumpInput = sameAsInputReason(dumpPath, OxlSaveMode::Append, inputPaths);
    if (!dumpInput.isEmpty())
        return failure(OxlSaveResult::SameAsInput, dumpPath, dumpInput);
    // An append reads the file under the lock and says itself why it goes behind no other file.
    const QString oxlKind = mode == OxlSaveMode::Overwrite ? kindRefusal(oxlPath, OutputKind::Oxl) : QString();
    if (!oxlKind.isEmpty())
        return failure(OxlSaveResult::OtherKindOfFile, oxlPath, oxlKind);
    const QString dumpKind = kindRefusal(dumpPath, OutputKind::Dump);
    if (!dumpKind.isEmpty())
        return failure(OxlSaveResult::OtherKindOfFile, dumpPath, dumpKind);
    return OxlSaveResult();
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
        disarm(pendingFiles[OxlSlot]);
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
        disarm(pendingFiles[OxlSlot]);
        disarm(pendingFiles[DumpSlot]);
    }
    platform::syncFolder(folderOf(oxl));
    if (folderOf(dump) != folderOf(oxl))
        platform::syncFolder(folderOf(dump));
    return result;
}

// The old content of the file an append goes behind (none when it does not exist yet), checked to be a complete
// OXL file.
OxlSaveResult readAppendable(const QString &oxlPath, QByteArray *old)
{
    const platform::OpenFile file = platform::OpenFile::openExisting(platform::filePath(oxlPath));
    if (!file.isOpen() && errno == ENOENT)
        return OxlSaveResult();
    const platform::FileFacts facts = file.facts();
    if (!facts.identity.valid)
        return failure(OxlSaveResult::WriteFailed, oxlPath, systemError(errno));
    if (facts.kind != platform::FileKind::Regular)
        return failure(OxlSaveResult::NotRegularFile, oxlPath, not_regular_file_text());
    // The whole file is checked and dumped in memory.
    if (facts.size > INT_MAX / 2)
        return failure(OxlSaveResult::WriteFailed, oxlPath, save_too_large_to_append_text());
    if (!file.readAll(old))
        return failure(OxlSaveResult::WriteFailed, oxlPath, load_cannot_read_text(systemError(errno)));
    const OxlFileShape shape = OXL_shape_empty_as_complete(*old);
    if (shape.status != OxlFileShape::Complete)
        return failure(OxlSaveResult::NotCompleteOxl, oxlPath, save_not_complete_oxl_text(shape.reason));
    return OxlSaveResult();
}

OxlSaveResult saveLocked(const QString &oxlPath, const QString &dumpPath, OxlSaveMode mode,
                         const QByteArray &exportBytes)
{
    const QByteArray oxl = platform::filePath(oxlPath);
    const SaveLock lock(oxl);
    if (lock.error() != 0)
        return failure(OxlSaveResult::WriteFailed, oxlPath,
                       lock.error() == EAGAIN ? save_kept_replaced_text() : systemError(lock.error()));
    reachStep("locked");
    removeStaleTemporaries(oxl);
    removeStaleTemporaries(platform::filePath(dumpPath));
    try {
        QByteArray bytes;
        if (mode == OxlSaveMode::Append) {
            const OxlSaveResult readable = readAppendable(oxlPath, &bytes);
            if (!readable.ok())
                return readable;
        }
        bytes += exportBytes;
        // The dump is a text file in the system's line ends.
        return replacePair(oxlPath, dumpPath, bytes, platform::textFileBytes(OXL_dump_text(bytes)));
    } catch (const std::bad_alloc &) {
        // Nothing was renamed yet: the temporaries go, and the old pair stays.
        disarm(pendingFiles[OxlSlot]);
        disarm(pendingFiles[DumpSlot]);
        return failure(OxlSaveResult::WriteFailed, oxlPath, save_out_of_memory_text());
    }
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
        return failure(OxlSaveResult::WriteFailed, oxlPath, save_empty_path_text());
    // A failed step before the export (an empty input in a pipe) must not replace the last good export.
    if (positions.isEmpty())
        return failure(OxlSaveResult::NoDevice, oxlPath, save_no_device_text());
    const QString target = followedPath(oxlPath);
    if (target.isEmpty())
        return failure(OxlSaveResult::PlantedLink, oxlPath, save_planted_link_text());
    // The dump goes beside the file written, so a link's target keeps its own dump.
    const QString dumpPath = OXL_dump_path(target);
    const QString dumpTarget = followedPath(dumpPath);
    if (dumpTarget.isEmpty())
        return failure(OxlSaveResult::PlantedLink, dumpPath, save_planted_link_text());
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

bool OXL_undo_unfinished_save()
{
    if (saveFinished)
        return false;
    for (const PendingSlot slot : {OxlSlot, DumpSlot}) {
        if (pendingFiles[slot].armed)
            platform::removeFile(pendingFiles[slot].path);
    }
    const PendingFile &lock = pendingFiles[LockSlot];
    if (lock.armed)
        lock.file.removeIfFree(lock.path);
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
