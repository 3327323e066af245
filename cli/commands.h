#pragma once
// The subcommands of oxltool. Each takes the arguments after its name and returns the exit status.

#include <QStringList>

enum ExitStatus
{
    ExitSuccess = 0,
    ExitFailure = 1,  // a file could not be read, imported or written
    ExitUsage = 2,    // the command line itself is wrong
    ExitFindings = 3, // check found warnings, diff found differences
};

// The whole program: the first argument names the subcommand.
int runOxlTool(const QStringList &arguments);

int runExport(const QStringList &arguments);
int runDump(const QStringList &arguments);
int runList(const QStringList &arguments);
int runShow(const QStringList &arguments);
int runRecords(const QStringList &arguments); // cli/records.cpp
int runCheck(const QStringList &arguments);   // cli/check.cpp
int runDiff(const QStringList &arguments);    // cli/diff.cpp
