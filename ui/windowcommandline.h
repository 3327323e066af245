#pragma once
// The window's own command line, read before the application object exists: --help and --version answer without a
// display, and a wrong option stops the program before a window opens. Qt's own options (-platform, -style,
// -qwindowgeometry, ...) pass through to the application object, which takes them out.

#include <QString>
#include <QStringList>

enum class WindowCommand
{
    Run,     // open the window (with the files named)
    Help,    // print window_help_text() and exit 0
    Version, // print window_version_text() and exit 0
    Usage,   // print the error and window_usage_text() on standard error and exit 2
};

struct WindowCommandLine
{
    WindowCommand command = WindowCommand::Run;
    QString error; // for Usage: what was wrong ("unknown option: -x")
};

// `arguments` without the program's name, as the system gave them.
WindowCommandLine window_command_line(const QStringList &arguments);

QString window_usage_text();
QString window_help_text();
QString window_version_text();
