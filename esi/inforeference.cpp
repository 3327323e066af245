#include "esi/inforeference.h"

#include "esi/xmlcharconversion.h"
#include "esi/xmlparsing.h"
#include "model/loadtexts.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

// The parts of a reference below the folder, "." left out and ".." taken back; false when a ".." leaves the folder.
bool relativeParts(const QString &reference, QStringList *parts)
{
    for (const QString &part : reference.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part != QLatin1String("..")) {
            parts->append(part);
            continue;
        }
        if (parts->isEmpty())
            return false;
        parts->removeLast();
    }
    return true;
}

// "/etc/x.xml", "\\server\share\x.xml", "C:\x.xml" and "C:x.xml" name no file below the folder.
bool isAbsolute(const QString &reference)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return reference.startsWith(QLatin1Char('/')) || drive.match(reference).hasMatch();
}

// A name in `folder`: its own letter case when an entry (a symbolic link to nothing included) has it, else the first
// entry in name order that matches ignoring case; empty when none does.
QString entryIgnoringCase(const QString &folder, const QString &name)
{
    const QFileInfo exact(folder + QLatin1Char('/') + name);
    if (exact.exists() || exact.isSymLink())
        return exact.filePath();
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return QString();
}

// The path the parts lead to below folder, each part found ignoring case; empty when one is missing.
QString pathIgnoringCase(const QString &folder, const QStringList &parts)
{
    QString path = folder;
    for (const QString &part : parts) {
        path = entryIgnoringCase(path, part);
        if (path.isEmpty())
            break;
    }
    return path;
}

// Why the entry found may not be read, empty when it may: it must lead to a regular file of a sensible size within
// the referencing file's folder tree, and not to the referencing file.
QString refusalOf(const QFileInfo &found, const QString &folder, const QString &referencingPath)
{
    if (found.isSymLink() && !found.exists())
        return module_reference_broken_link_text();
    const QString canonical = found.canonicalFilePath();
    if (canonical == QFileInfo(referencingPath).canonicalFilePath())
        return module_reference_itself_text();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (!canonical.startsWith(canonicalFolder + QLatin1Char('/')) && canonicalFolder != QLatin1String("/"))
        return module_reference_outside_text();
    if (!found.isFile())
        return not_regular_file_text();
    if (found.size() > kModuleDescriptionMaxBytes)
        return module_reference_too_large_text(kModuleDescriptionMaxBytes);
    return QString();
}

ReferencePlace placeOf(const QString &path, const QString &folder, const QString &referencingPath)
{
    ReferencePlace place;
    place.refusal = refusalOf(QFileInfo(path), folder, referencingPath);
    if (place.refusal.isEmpty())
        place.path = path;
    return place;
}

// The whole file, opened without waiting (a FIFO put in place of the file found would block an ordinary open) and
// read only when it is a regular file within the limit. The path has been checked to lie inside the folder tree;
// its real path is opened, as the platform's open follows no link.
QString readRegularFile(const QString &path, QByteArray *bytes)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    platform::OpenFile file = platform::OpenFile::openExisting(platform::filePath(real.isEmpty() ? path : real));
    if (!file.isOpen())
        return load_cannot_read_text(QString::fromLocal8Bit(std::strerror(errno)));
    const platform::FileFacts facts = file.facts();
    if (facts.kind != platform::FileKind::Regular)
        return not_regular_file_text();
    if (facts.size > kModuleDescriptionMaxBytes)
        return module_reference_too_large_text(kModuleDescriptionMaxBytes);
    if (!file.readAll(bytes, kModuleDescriptionMaxBytes))
        return load_cannot_read_text(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

} // namespace

QString module_reference_file_name(const QByteArray &reference)
{
    return QString::fromUtf8(reference).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

ReferencePlace locate_module_reference(const QString &referencingPath, const QByteArray &reference)
{
    const QString written = QString::fromUtf8(reference).trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    ReferencePlace place;
    QStringList parts;
    if (isAbsolute(written))
        place.refusal = module_reference_absolute_text();
    else if (!relativeParts(written, &parts))
        place.refusal = module_reference_outside_text();
    if (!place.refusal.isEmpty() || parts.isEmpty()) // an empty reference names no file
        return place;
    const QString folder = QFileInfo(referencingPath).absolutePath();
    QString found = pathIgnoringCase(folder, parts);
    if (found.isEmpty())
        found = entryIgnoringCase(folder, parts.last());
    return found.isEmpty() ? place : placeOf(found, folder, referencingPath);
}

QString read_module_description(const QString &path, QVector<str_FilenameDevice> &files)
{
    QByteArray bytes;
    const QString refusal = readRegularFile(path, &bytes);
    if (!refusal.isEmpty())
        return refusal;
    // A device description found in its place would be read, not derived: it gives no modules anyway.
    return esi_load_bytes(bytes, path, files, EsiTree::Fast, EsiReferences::LeaveToCaller).reason;
}

QString module_description_refusal(const str_FilenameDevice &description, const str_FilenameDevice &file)
{
    if (!description.moduleLinks.isModuleDescription)
        return module_reference_not_module_text();
    if (description.Vendor_Id != file.Vendor_Id)
        return module_reference_vendor_text(xmlGetStringuint(description.Vendor_Id), xmlGetStringuint(file.Vendor_Id));
    return QString();
}
