/*
 * Turns Qt translation files into tables keyed by context and source text. sourceTextsNow() has
 * lupdate extract the texts of the given folders into a temporary file and reads that through
 * readTranslations(), so both tables have the same form and can be compared.
 */
#include "tests/gui/guisupport_translations.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace gui {

const QRegularExpression &chineseCharacters()
{
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return chinese;
}

TranslationTable readTranslations(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TranslationTable messages;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Any type attribute, such as "unfinished", makes the text null but keeps the key in
            // the table.
            const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            const QString translation = xml.readElementText();
            messages.insert({context, source}, finished ? translation : QString());
        }
    }
    // Malformed XML also ends the loop, so the entries read up to that point are returned.
    return messages;
}

bool lupdateRunsHere(const QString &lupdate)
{
    return QFileInfo(lupdate).isExecutable();
}

bool sourceTextsNow(const QString &lupdate, const QStringList &folders, TranslationTable *texts)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
    QProcess process;
    process.start(lupdate, QStringList{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none")}
                               << folders << QStringLiteral("-ts") << fresh);
    // A lupdate that cannot start fails here too, as does one running past two minutes; `texts` is
    // then left untouched.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    *texts = readTranslations(fresh);
    return true;
}

} // namespace gui
