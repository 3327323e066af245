/*
 * Checks the chosen devices of the loaded files and prints what was found, one line per warning.
 * runCheck parses, loads and chooses, then hands the files and the (file, device) index pairs to
 * printExportWarnings, which the export command uses too. Files that fail to load do not stop the
 * check; they count only when the exit status is put together at the end.
 */
#include "cli/check.h"

#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "cli/inputexport.h"
#include "cli/inputfiles.h"
#include "cli/textescape.h"
#include "derive/exportcheck.h"
#include "derive/namelanguage.h"
#include "esi/xmlcharconversion.h"
#include "oxl/oxlexport.h"
#include "platform/console.h"

#include <QLocale>

namespace {

// The raw string has the delimiter "help" because its text holds a parenthesis followed by a
// quote, which would end a plain one early.
const char checkHelp[] = R"help(Usage: oxltool check [-q] [--device SELECTOR]... FILE...

Loads every FILE as export does and checks every device against the limits of the controller, as the window's
export does: more than 4 sync managers, slot increments that differ from the device's, more than 254 startup
commands, a startup command of more than 4 data bytes (the controller gets none of them). It also names what the
program itself had to shorten or pass over: a PDO whose Sm names no sync manager of the device, mapping or
assignment objects that would need sub-indexes beyond 255 (the rest is left out), a slot claiming more than 99
instances (it takes no rows and holds no module), an oversampled PDO given fewer instances than it asks for, a
module description a file references (InfoReference) that gave it no modules. One line per warning: the file, the device (counted from 1) and what was found. The controller's limits are told in the
language "oxltool --lang zh|en" chooses, else the locale's (see "oxltool --help").

A FILE that cannot be loaded is reported; the warnings of the others are printed all the same.

With --device only the devices a selector matches are checked, and each is named with the file it came from,
"a.xml: device 2: EL1008 8Ch. Dig. Input 24V, 3ms (0x3f03052 rev 0x100000)", before its warnings.

Options:
  -q, --quiet    print nothing; the exit status tells
  --device SEL   only the devices SEL matches (see "oxltool --help")
  -h, --help     show this help
  -V, --version  print the program's name and version

Exit status: 0 no warning, 3 warnings, 1 a file could not be loaded (warnings or not), 2 usage error.
)help";

// A warning as one line: the window's box text ends in ":" and a line break after the device name, which a line
// that ends with the name has no use for.
QString warningLineText(const ExportWarning &warning)
{
    // Trimming comes first: the line break after the colon would otherwise hide the colon from
    // endsWith. "EL1008:\n" becomes "EL1008".
    QString text = warning.text.trimmed();
    if (export_check_is_controller_limit(warning.kind) && text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// "EL1008 8Ch. Dig. Input 24V, 3ms (0x3f03052 rev 0x100000)", the name in the output's language.
QString deviceIdentityText(const struct_EtherCatDevice &device)
{
    // One arg() call with all three texts fills the places in a single pass, so a "%2" inside a
    // device name stays as it is.
    return QStringLiteral("%1 (%2 rev %3)")
        .arg(QString::fromUtf8(name_for_language(device.vName, device.Name, QLocale().language())),
             xmlGetStringuint(device.TypeAttributes.Product_Code), xmlGetStringuint(device.TypeAttributes.Revision_No));
}

} // namespace

int printExportWarnings(FILE *out, const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                        bool nameDevices)
{
    const QVector<ExportWarning> warnings = export_check_devices(files, positions);
    // `device` is an index from 0, printed from 1: index 1 reads "device 2".
    const auto printLine = [&files, out](int file, int device, const QString &text) {
        const QString line = QStringLiteral("%1: device %2: %3")
                                 .arg(QString::fromUtf8(files.at(file).xmlfilepath), QString::number(device + 1), text);
        // The line names the device: its control characters are shown, not obeyed.
        std::fputs(printableText(platform::consoleText(line)).append('\n').constData(), out);
    };
    // One cursor runs through the warnings beside the loop over the positions, so the warnings
    // must come in the order of the positions. With warnings for (0,0), (0,0) and (1,0) and
    // positions (0,0), (0,1), (1,0), it moves to 2, stays there, then moves to 3. A warning out of
    // that order would hold the cursor, and it and those behind it would be counted but not
    // printed.
    int next = 0;
    for (const QPair<int, int> &position : positions) {
        if (nameDevices)
            printLine(position.first, position.second,
                      deviceIdentityText(files.at(position.first).device.at(position.second)));
        for (; next < warnings.size() && warnings.at(next).file == position.first &&
               warnings.at(next).device == position.second;
             ++next)
            printLine(position.first, position.second, warningLineText(warnings.at(next)));
    }
    return warnings.size();
}

int runCheck(const QStringList &arguments)
{
    CommandArguments parsed;
    const int status = parseOrExit(QStringLiteral("check"), arguments,
                                   CommandArguments::Quiet | CommandArguments::Device, checkHelp, &parsed);
    if (status >= 0)
        return status;
    QVector<struct_FilenameDevice> files;
    // A failed load is only remembered here, so that the files that did load are still checked.
    const bool loaded = loadInputFiles(parsed.files, files, parsed.quiet);
    DeviceChoice choice(parsed.devices);
    const QVector<QPair<int, int>> positions = chooseDevices(files, &choice);
    if (!parsed.quiet)
        warnUnmatchedSelectors(choice);
    // Called in quiet mode too, with no stream, because its count goes into the exit status.
    const bool referencesMissing = printModuleReferenceWarnings(parsed.quiet ? nullptr : stdout, files) > 0;
    // The printing call stands left of the ||, so a missing reference cannot keep it from running.
    // Quiet mode asks only whether there are warnings.
    const bool found = (parsed.quiet ? !export_check_devices(files, positions).isEmpty()
                                     : printExportWarnings(stdout, files, positions, !parsed.devices.isEmpty()) > 0) ||
                       referencesMissing;
    const int written = finishStandardOutput(true);
    // The statuses do not rank by number: a file that failed (1) together with warnings (3) gives
    // 1.
    return worseStatus(worseStatus(written, loaded ? ExitSuccess : ExitFailure), found ? ExitFindings : ExitSuccess);
}
