#include "oxl/modulereferences.h"

#include "derive/derivation.h"
#include "esi/inforeference.h"
#include "model/loadtexts.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>

namespace {

// A module description read from disk for a reference, once per load.
struct DiskRead
{
    QVector<str_FilenameDevice> files; // its record, when it gave one
    QString reason;                    // why it gave none
};

// The module descriptions one load reads from disk, by their canonical paths.
using DiskReads = QHash<QString, std::shared_ptr<DiskRead>>;

const DiskRead &readOnce(DiskReads &reads, const QString &path)
{
    const QString key = QFileInfo(path).canonicalFilePath();
    std::shared_ptr<DiskRead> &read = reads[key];
    if (!read) {
        read = std::make_shared<DiskRead>();
        read->reason = read_module_description(path, read->files);
    }
    return *read;
}

QString fileNameOf(const QByteArray &path)
{
    return QFileInfo(QString::fromUtf8(path)).fileName();
}

// Resolves the references of one file against the disk and the available module descriptions.
class ReferenceResolver
{
public:
    ReferenceResolver(const ModuleDescriptionList &available, ReferenceSearch search)
        : m_available(available), m_search(search)
    {
    }

    ModuleReferenceOutcome resolve(str_FilenameDevice &file, const QByteArray &reference)
    {
        ModuleReferenceOutcome outcome;
        outcome.reference = reference;
        const QString written = QString::fromUtf8(reference);
        QString refusal;
        const str_FilenameDevice *description = find(file, reference, &refusal);
        if (description == &file)
            refusal = module_reference_itself_text();
        else if (description && refusal.isEmpty())
            refusal = module_description_refusal(*description, file);
        if (!refusal.isEmpty()) {
            outcome.warning = module_reference_refused_text(written, refusal);
            return outcome;
        }
        if (!description) {
            outcome.warning = module_reference_not_found_text(written);
            return outcome;
        }
        outcome.modulePath = QString::fromUtf8(description->xmlfilepath);
        outcome.modulesTaken = append_referenced_modules(file, description->moduleLinks.describedModules);
        if (!description->moduleLinks.references.isEmpty())
            outcome.warning = module_reference_not_followed_text(written);
        return outcome;
    }

private:
    // The module description the reference leads to: beside the file (an input of the load read there is taken as
    // it was read), else among the available ones. Null, with the reason in *refusal when there is one, when none
    // may be used.
    const str_FilenameDevice *find(const str_FilenameDevice &file, const QByteArray &reference, QString *refusal)
    {
        if (m_search == ReferenceSearch::BesideFiles) {
            const ReferencePlace place = locate_module_reference(QString::fromUtf8(file.xmlfilepath), reference);
            *refusal = place.refusal;
            if (!place.refusal.isEmpty())
                return nullptr;
            if (!place.path.isEmpty())
                return fromDisk(place.path, refusal);
        }
        return availableNamed(module_reference_file_name(reference));
    }

    // The first of the available records whose file name is `name`, ignoring case.
    const str_FilenameDevice *availableNamed(const QString &name)
    {
        if (m_fileNames.isEmpty()) {
            // Once per load, not once per reference: a library has hundreds of records.
            m_fileNames.reserve(m_available.size());
            for (const str_FilenameDevice *candidate : m_available)
                m_fileNames.append(fileNameOf(candidate->xmlfilepath));
        }
        for (int index = 0; index < m_fileNames.size(); ++index) {
            if (m_fileNames.at(index).compare(name, Qt::CaseInsensitive) == 0)
                return m_available.at(index);
        }
        return nullptr;
    }

    const str_FilenameDevice *fromDisk(const QString &path, QString *refusal)
    {
        if (const str_FilenameDevice *input = availableAt(path))
            return input;
        const DiskRead &read = readOnce(m_reads, path);
        *refusal = read.reason;
        return read.files.isEmpty() ? nullptr : &read.files.first();
    }

    // The first of the available records that is the file at `path`: the same file by its identity, through links
    // (a name compares in the letter case it was written in on Windows, which ignores case).
    const str_FilenameDevice *availableAt(const QString &path)
    {
        if (m_identities.isEmpty()) {
            // Once per load, not once per reference: a library has hundreds of records.
            m_identities.reserve(m_available.size());
            for (const str_FilenameDevice *candidate : m_available)
                m_identities.append(
                    platform::factsOf(platform::filePath(QString::fromUtf8(candidate->xmlfilepath))).identity);
        }
        const platform::FileIdentity wanted = platform::factsOf(platform::filePath(path)).identity;
        for (int index = 0; index < m_identities.size(); ++index) {
            if (m_identities.at(index) == wanted)
                return m_available.at(index);
        }
        return nullptr;
    }

    const ModuleDescriptionList &m_available;
    const ReferenceSearch m_search;
    DiskReads m_reads;
    QStringList m_fileNames;                      // of the available records, in their order, once asked for
    QVector<platform::FileIdentity> m_identities; // of the available records, in their order, once asked for
};

void resolveReferences(str_FilenameDevice &file, ReferenceResolver &resolver)
{
    QSet<QString> seen; // a reference written twice is followed and told once
    for (const QByteArray &reference : qAsConst(file.moduleLinks.references)) {
        const QString key = QString::fromUtf8(reference).trimmed().toCaseFolded();
        if (key.isEmpty() || seen.contains(key)) // an empty reference names nothing to tell of
            continue;
        seen.insert(key);
        file.moduleLinks.outcomes.append(resolver.resolve(file, reference));
    }
}

} // namespace

void complete_module_references(const QVector<str_FilenameDevice *> &files, const ModuleDescriptionList &available,
                                ReferenceSearch search)
{
    ReferenceResolver resolver(available, search);
    for (str_FilenameDevice *file : files) {
        if (!file->moduleLinks.awaitsReferences)
            continue;
        resolveReferences(*file, resolver);
        file->moduleLinks.awaitsReferences = false;
        derive_loaded_file(*file);
    }
}

int append_referenced_modules(str_FilenameDevice &file, const QVector<struct_commentmodule> &groups)
{
    QSet<std::uint32_t> idents;
    for (const struct_commentmodule &group : qAsConst(file.vcommentmodule))
        for (const struct_module &module : group.vmodule)
            idents.insert(module.TypeAttributes.ModuleIdent);
    int taken = 0;
    for (const struct_commentmodule &group : groups) {
        QVector<int> kept;
        for (int index = 0; index < group.vmodule.size(); ++index) {
            const std::uint32_t ident = group.vmodule.at(index).TypeAttributes.ModuleIdent;
            if (!idents.contains(ident)) {
                idents.insert(ident);
                kept.append(index);
            }
        }
        taken += kept.size();
        if (kept.isEmpty())
            continue;
        // A group that loses no module joins as it is, sharing its modules with the module description's record: the
        // head stations of a module description hold one copy of its modules between them.
        if (kept.size() == group.vmodule.size()) {
            file.vcommentmodule.append(group);
            continue;
        }
        struct_commentmodule part;
        part.comment = group.comment;
        for (int index : qAsConst(kept))
            part.vmodule.append(group.vmodule.at(index));
        file.vcommentmodule.append(std::move(part));
    }
    return taken;
}

ModuleDescriptionList module_descriptions_among(const QVector<str_FilenameDevice> &files)
{
    ModuleDescriptionList descriptions;
    for (const str_FilenameDevice &file : files) {
        if (file.moduleLinks.isModuleDescription)
            descriptions.append(&file);
    }
    return descriptions;
}

QStringList module_reference_warnings(const str_FilenameDevice &file)
{
    QStringList warnings;
    for (const ModuleReferenceOutcome &outcome : file.moduleLinks.outcomes) {
        if (!outcome.warning.isEmpty())
            warnings.append(outcome.warning);
    }
    return warnings;
}

QStringList module_reference_sources(const str_FilenameDevice &file)
{
    QStringList sources;
    for (const ModuleReferenceOutcome &outcome : file.moduleLinks.outcomes) {
        if (!outcome.modulePath.isEmpty() && !sources.contains(outcome.modulePath))
            sources.append(outcome.modulePath);
    }
    return sources;
}

bool module_reference_awaits(const str_FilenameDevice &file, const str_FilenameDevice &description)
{
    const QString name = fileNameOf(description.xmlfilepath);
    for (const ModuleReferenceOutcome &outcome : file.moduleLinks.outcomes) {
        if (outcome.modulePath.isEmpty() &&
            module_reference_file_name(outcome.reference).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
