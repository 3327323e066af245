#pragma once
// The arguments of one subcommand: its options and the files it works on.

#include "derive/deviceselector.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct CommandArguments
{
    enum Option
    {
        Output = 1,    // -o FILE, -oFILE, --output FILE, --output=FILE
        Append = 2,    // --append
        Json = 4,      // --json
        Quiet = 8,     // -q, --quiet: no warnings
        WithTime = 16, // --with-time
        Device = 32,   // --device SELECTOR, --device=SELECTOR, repeatable
    };

    QStringList files;
    QString output;
    bool append = false;
    bool json = false;
    bool quiet = false;
    bool withTime = false;
    QVector<DeviceSelector> devices; // none: every device
    bool help = false;               // -h or --help
    bool version = false;            // -V or --version
};

// Splits the arguments that follow the subcommand; `accepted` is the set of Option values the subcommand knows,
// "--" ends the options. On a usage error returns false and gives the message in *error.
bool parseCommandArguments(const QStringList &arguments, int accepted, CommandArguments *parsed, QString *error);
