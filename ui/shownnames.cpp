/*
 * Turns the names and paths kept in the model into display text. Devices and modules share one
 * path: the default QLocale's language selects a name, with the model's own name passed along as
 * the fallback, and shown_text() converts the result. The tool tip puts that name above the list
 * of all names, when there is one to show.
 */
#include "ui/shownnames.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>

#include "derive/namelanguage.h"
#include "derive/showntext.h"

namespace {

QString shownName(const QVector<struct_LocalName> &names, const QByteArray &keptName)
{
    return shown_text(name_for_language(names, keptName, QLocale().language()));
}

QString languageLabel(std::int32_t lcid)
{
    // An LcId of 0 means no language was given; an id that maps to no known language is shown as
    // its bare number.
    if (lcid == 0)
        return QCoreApplication::translate("ShownNames", "no LcId");
    const QLocale::Language language = language_of_lcid(lcid);
    if (language == QLocale::AnyLanguage)
        return QCoreApplication::translate("ShownNames", "LcId %1").arg(lcid);
    return QStringLiteral("%1 (%2)").arg(QLocale::languageToString(language)).arg(lcid);
}

} // namespace

QString shown_name(const struct_EtherCatDevice &device)
{
    return shownName(device.vName, device.Name);
}

QString shown_name(const struct_module &module)
{
    return shownName(module.vName, module.Name);
}

QString shown_file_name(const struct_FilenameDevice &file)
{
    const QString path = QString::fromUtf8(file.xmlfilepath);
    if (file.m_sourceFolder.isEmpty())
        return path.section(QLatin1Char('/'), -1);
    return QDir(QString::fromUtf8(file.m_sourceFolder)).relativeFilePath(path);
}

QString local_names_text(const QVector<struct_LocalName> &names)
{
    // One name with a language is still listed, and so are two names without any.
    if (names.isEmpty() || (names.size() == 1 && names.first().LcId == 0))
        return QString();
    QStringList lines;
    // Both values go into one arg() call, so a "%1" inside a name is not taken for a placeholder.
    for (const struct_LocalName &name : names)
        lines << QStringLiteral("%1: %2").arg(languageLabel(name.LcId), shown_text(name.Name));
    return lines.join(QLatin1Char('\n'));
}

QString module_name_tool_tip(const struct_module &module)
{
    const QString names = local_names_text(module.vName);
    return names.isEmpty() ? shown_name(module) : shown_name(module) + QLatin1Char('\n') + names;
}
