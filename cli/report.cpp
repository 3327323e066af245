/*
 * Puts the messages of oxltool on standard error. The report functions differ only in the prefix
 * they build; each passes its text to writeLine, which converts it for the console, escapes
 * control characters and writes it.
 */
#include "cli/report.h"

#include "cli/textescape.h"
#include "platform/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The line feed is appended last, because printableText would escape one that was already in the
// text.
void writeLine(const QString &line)
{
    // Paths and reasons may carry control characters from file names; they are shown, not obeyed.
    std::fputs(printableText(platform::consoleText(line)).append('\n').constData(), stderr);
}

} // namespace

void reportFileError(const QString &path, const QString &message)
{
    writeLine(QStringLiteral("oxltool: %1: %2").arg(path, message));
}

void reportFileWarning(const QString &path, const QString &message)
{
    writeLine(QStringLiteral("oxltool: warning: %1: %2").arg(path, message));
}

void reportWarning(const QString &message)
{
    writeLine(QStringLiteral("oxltool: warning: %1").arg(message));
}

void reportError(const QString &message)
{
    writeLine(QStringLiteral("oxltool: %1").arg(message));
}

void reportUsageError(const QString &command, const QString &message)
{
    const QString program = command.isEmpty() ? QStringLiteral("oxltool") : QStringLiteral("oxltool ") + command;
    writeLine(QStringLiteral("%1: %2").arg(program, message));
    writeLine(QStringLiteral("Try '%1 --help'.").arg(program));
}

QString lastSystemError()
{
    // An errno of 0 gives no reason, hence the general text; call this before another library call
    // can change errno.
    return errno ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("the stream reported an error");
}
