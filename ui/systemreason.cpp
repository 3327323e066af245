#include "ui/systemreason.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace {

// The system's reasons a load or a save meets, in the words the system gives them without a locale.
struct KnownReason
{
    int error;
    const char *text;
};

const KnownReason knownReasons[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("SystemReason", "No space left on device")},
    {EFBIG, QT_TRANSLATE_NOOP("SystemReason", "File too large")},
    {EROFS, QT_TRANSLATE_NOOP("SystemReason", "Read-only file system")},
    {EACCES, QT_TRANSLATE_NOOP("SystemReason", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("SystemReason", "Operation not permitted")},
    {ENOENT, QT_TRANSLATE_NOOP("SystemReason", "No such file or directory")},
    {ENOTDIR, QT_TRANSLATE_NOOP("SystemReason", "Not a directory")},
    {EISDIR, QT_TRANSLATE_NOOP("SystemReason", "Is a directory")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SystemReason", "File name too long")},
    {EIO, QT_TRANSLATE_NOOP("SystemReason", "Input/output error")},
    {ENOMEM, QT_TRANSLATE_NOOP("SystemReason", "Cannot allocate memory")},
};

// Whether `reason` is the known one: in its own words, or in those the system gives in the user's locale.
bool isReason(const QString &reason, const KnownReason &known)
{
    return reason == QLatin1String(known.text) || reason == QString::fromLocal8Bit(std::strerror(known.error));
}

} // namespace

QString with_system_reason(const QString &boxText, const QString &reason)
{
    if (reason.isEmpty())
        return boxText;
    const QString shown = shown_system_reason(reason);
    return boxText.endsWith(QLatin1Char('\n')) ? boxText + shown : boxText + QLatin1Char('\n') + shown;
}

QString shown_system_reason(const QString &reason)
{
    for (const KnownReason &known : knownReasons) {
        if (isReason(reason, known))
            return QCoreApplication::translate("SystemReason", known.text);
    }
    return reason;
}

QString write_refusal_reason(const QString &path)
{
    // Opening to append changes nothing in the file; the open's error is the system's reason.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QString();
    return file.errorString();
}
