#pragma once
// What every subcommand of oxltool shares: parsing its arguments with --help, and writing its result to standard
// output with the failure of that write reported.

#include "cli/arguments.h"

#include <QByteArray>

#include <functional>

class JsonWriter;

void printHelp(const char *text);

// "oxltool (Ostrel Xml Parser) V1.0.28" on standard output; the exit status of that write.
int printVersion();

// The worse of two exit statuses: a usage error before a failure before findings before success.
int worseStatus(int first, int second);

// Parses a subcommand's arguments (with -h/--help and -V/--version); returns -1 when the subcommand should go on, else
// the exit status to end with.
int parseOrExit(const QString &command, const QStringList &arguments, int accepted, const char *help,
                CommandArguments *parsed);

// "File write failure: " and the reason of the last failed C library call.
QString writeFailure();

bool writeToStandardOutput(const QByteArray &text);

// Runs `write` with a JSON writer on standard output; false when a write failed.
bool writeJsonToStandardOutput(const std::function<void(JsonWriter &)> &write);

// ExitSuccess when everything reached standard output, else ExitFailure after saying so.
int finishStandardOutput(bool written);
