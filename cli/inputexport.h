#pragma once
// An input of the commands that read records (records, dump, diff) as the bytes of an OXL file: an OXL file as it
// is, an ESI file as the export of all its devices would write it, built in memory, a folder as the export of the
// ESI files below it.

#include "cli/arguments.h"
#include "derive/deviceselector.h"
#include "model/xmlparsing.h"
#include "oxl/inputlist.h"

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

// The moment written into an export: SOURCE_DATE_EPOCH (seconds since 1970, UTC) when set, else now, local. False,
// with the usage error reported for `command`, when the variable is no number.
bool exportTime(const QString &command, QDateTime *time);

// Which devices of an input go into its bytes (--device), and how an ESI input's devices are named.
struct DeviceChoice
{
    QVector<DeviceSelector> selectors; // none: every device
    bool shownNames = false;           // the names in the output's language, else the kept names (JSON)
    QVector<bool> matched;             // per selector: whether a device of any input read so far matched it
    // An OXL input keeps its bytes whole and names its chosen devices in oxlDevices instead (records, which shows a
    // file's own offsets); else its bytes keep the chosen devices' records only (diff).
    bool keepOxlBytes = false;
    bool oxlChosen = false;           // the last input read was OXL and oxlDevices holds its chosen devices
    QSet<QPair<int, int>> oxlDevices; // (export number, device number), as OxlRecord counts them
    explicit DeviceChoice(const QVector<DeviceSelector> &chosen = {}, bool shown = false);
};

// The OXL bytes of `path` and, for an ESI file, the names of its devices in export order. A file named neither as
// ESI nor as OXL is taken as OXL when its first word is a record type. False with the reason in *error.
bool readInputAsOxl(const QString &path, const QDateTime &time, QByteArray *bytes, QVector<QByteArray> *deviceNames,
                    QString *error, DeviceChoice *choice);
// The same for one input of a list (a file found in a folder is read as ESI, whatever the case of its extension).
bool readListedInputAsOxl(const ListedInput &input, const QDateTime &time, QByteArray *bytes,
                          QVector<QByteArray> *deviceNames, QString *error, DeviceChoice *choice);

// The devices of `files` the choice takes, as (file index, device index) in input order: every device when it has
// no selector. Notes in `choice` which selectors matched.
QVector<QPair<int, int>> chooseDevices(const QVector<struct_FilenameDevice> &files, DeviceChoice *choice);

// "--device EL9999 matches no device".
QString unmatchedSelectorText(const DeviceSelector &selector);
// Warns of every selector of `choice` that matched no device ("oxltool: warning: --device EL9999 matches no
// device"); returns how many did not.
int warnUnmatchedSelectors(const DeviceChoice &choice);

// Loads the inputs as loadInputFiles does (its warnings silenced by -q) and keeps the devices the --device selectors
// choose, a file left without one left out; warns of each selector that chose none. False when a file named on its
// own failed.
bool loadChosenFiles(const CommandArguments &parsed, QVector<struct_FilenameDevice> &files);
