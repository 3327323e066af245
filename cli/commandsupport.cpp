/*
 * Shared steps around a subcommand's own work. parseOrExit decides whether the run goes on at all,
 * the two write functions hand text or JSON to standard output, and finishStandardOutput turns the
 * success of that write into an exit status. Its message takes the reason from the last system
 * error, so it has to follow the write directly.
 */
#include "cli/commandsupport.h"

#include "cli/commands.h"
#include "cli/jsonwriter.h"
#include "cli/report.h"
#include "oxl/oxlformat.h"

#include <QFile>

#include <cstdio>

void printHelp(const char *text)
{
    std::fputs(text, stdout);
}

int printVersion()
{
    std::printf("oxltool (Ostrel Xml Parser) %s\n", OXL_VERSION_TEXT);
    return finishStandardOutput(true);
}

int worseStatus(int first, int second)
{
    // The enum values are not in order of severity, hence the ranks: worseStatus(ExitFindings,
    // ExitFailure) gets 3 and 1, compares ranks 1 and 2, and returns 1.
    const auto rank = [](int status) {
        switch (status) {
        case ExitSuccess:
            return 0;
        case ExitFindings:
            return 1;
        case ExitFailure:
            return 2;
        }
        return 3;
    };
    return rank(first) >= rank(second) ? first : second;
}

int parseOrExit(const QString &command, const QStringList &arguments, int accepted, const char *help,
                CommandArguments *parsed)
{
    QString error;
    if (!parseCommandArguments(arguments, accepted, parsed, &error)) {
        reportUsageError(command, error);
        return ExitUsage;
    }
    if (parsed->help) {
        printHelp(help);
        return ExitSuccess;
    }
    if (parsed->version)
        return printVersion();
    if (parsed->files.isEmpty()) {
        reportUsageError(command, QStringLiteral("no input file given"));
        return ExitUsage;
    }
    // No ExitStatus is negative, so a caller ends when the result is >= 0.
    return -1;
}

QString writeFailure()
{
    return QStringLiteral("File write failure: %1").arg(lastSystemError());
}

bool writeToStandardOutput(const QByteArray &text)
{
    return std::fwrite(text.constData(), 1, text.size(), stdout) == size_t(text.size());
}

int finishStandardOutput(bool written)
{
    // Buffered output may fail only at the flush; ferror also catches an earlier failure, such as
    // that of the unchecked printf in printVersion.
    if (!written || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportFileError(QStringLiteral("standard output"), writeFailure());
        return ExitFailure;
    }
    return ExitSuccess;
}

bool writeJsonToStandardOutput(const std::function<void(JsonWriter &)> &write)
{
    QFile out;
    // A QFile opened on a FILE* leaves it open when destroyed, so finishStandardOutput can still
    // use stdout.
    out.open(stdout, QIODevice::WriteOnly);
    JsonWriter json(&out);
    write(json);
    return json.finish() && out.flush();
}
