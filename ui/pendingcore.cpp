// Temporary weak stand-ins for the core functions the window calls; the real definitions replace them at link
// time once they land.
#include "ui/pendingcore.h"

#include <QFile>

__attribute__((weak)) std::uint32_t xmlGetuintString(QChar *c)
{
    const QString text = QString(c).trimmed();
    bool ok = false;
    const std::uint32_t value =
        text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    return ok ? value : 0;
}

__attribute__((weak)) QString xmlGetStringuint(std::uint32_t num)
{
    return num == 0 ? QStringLiteral("0x00") : QStringLiteral("0x") + QString::number(num, 16);
}

__attribute__((weak)) EsiLoadResult esi_load_file(const QString &path, QVector<str_FilenameDevice> &)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {EsiLoadResult::CannotRead, file.errorString(), 0, 0};
    return {EsiLoadResult::NotEtherCat, QString(), 0, 0};
}
