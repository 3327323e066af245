/*
 * Flattens the named paths into one list of inputs. Each folder is walked depth first into a
 * scratch list, sorted as a whole and only then appended, so the order in which the paths were
 * named is kept. Problems gather beside the inputs and stop nothing. Names alone decide which of
 * the files found in a folder are taken.
 */
#include "oxl/inputlist.h"

#include "platform/paths.h"

#include "model/loadtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

struct FoundFile
{
    QByteArray order; // the path as bytes, which the files are sorted by
    QString path;
};

// Walks one folder; `walking` holds the canonical paths of the folders on the way down, so a symlink back up is
// seen and passed over.
void walkFolder(const QString &folder, QSet<QString> &walking, QVector<FoundFile> &found,
                QVector<InputListProblem> &problems)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (walking.contains(canonical))
        return;
    const QDir dir(folder);
    if (!dir.isReadable()) {
        problems.append({folder, load_cannot_read_folder_text()});
        return;
    }
    walking.insert(canonical);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString path = dir.filePath(entry.fileName());
        if (entry.isDir())
            walkFolder(path, walking, found, problems);
        else if (input_list_takes_found_file(entry.fileName()))
            found.append({platform::filePath(path), path});
    }
    // Leaves only the folders on the way down in the set, so just a loop is cut: a folder reached
    // through two sibling links is walked twice, and its files are listed under both paths.
    walking.remove(canonical);
}

void appendFolder(const QString &folder, InputList &list)
{
    QSet<QString> walking;
    QVector<FoundFile> found;
    walkFolder(folder, walking, found, list.problems);
    // The walk yields entries unsorted. Whole paths are compared, so lib/a.xml comes before
    // lib/a/b.xml, "." being a lower byte than "/".
    std::sort(found.begin(), found.end(), [](const FoundFile &a, const FoundFile &b) { return a.order < b.order; });
    // The walk has already reported an unreadable folder; the second test keeps it from being told
    // twice.
    if (found.isEmpty() && QDir(folder).isReadable())
        list.problems.append({folder, load_no_esi_in_folder_text()});
    for (const FoundFile &file : found)
        list.inputs.append({file.path, folder, InputKind::Esi, false});
}

} // namespace

QString ListedInput::shownName() const
{
    return foundInFolder() ? QDir(folder).relativeFilePath(path) : path;
}

bool input_list_takes_found_file(const QString &fileName)
{
    if (fileName.startsWith(QLatin1Char('.')))
        return false;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the part after the last dot counts: "a.xml.bak" gives "bak" and is refused, as is a
    // bare "xml", where dot is -1.
    return dot >= 0 && fileName.mid(dot + 1).compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
}

InputList input_list_resolve(const QStringList &paths, const InputListOptions &options)
{
    InputList list;
    for (const QString &path : paths) {
        if (options.standardInput && path == QLatin1String("-"))
            list.inputs.append({path, QString(), InputKind::Unsupported, true});
        else if (QFileInfo(path).isDir())
            appendFolder(path, list);
        else
            list.inputs.append({path, QString(), input_kind_of_name(path), false});
    }
    return list;
}
