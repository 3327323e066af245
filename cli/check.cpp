#include "cli/check.h"

#include "cli/commands.h"
#include "cli/commandsupport.h"
#include "cli/inputfiles.h"
#include "cli/textescape.h"
#include "derive/exportcheck.h"
#include "oxl/oxlexport.h"
#include "platform/console.h"

namespace {

const char checkHelp[] = R"(Usage: oxltool check [-q] FILE...

Loads every FILE as export does and checks every device against the limits of the controller, as the window's
export does: more than 4 sync managers, slot increments that differ from the device's, more than 254 startup
commands, a startup command of more than 4 data bytes (the controller gets none of them). It also names what the
program itself had to shorten or pass over: a PDO whose Sm names no sync manager of the device, mapping or
assignment objects that would need sub-indexes beyond 255 (the rest is left out), a slot claiming more than 99
instances (it takes no rows and holds no module), an oversampled PDO given fewer instances than it asks for. One
line per warning: the file, the device (counted from 1) and what was found. The controller's limits are told in the
language "oxltool --lang zh|en" chooses, else the locale's (see "oxltool --help").

A FILE that cannot be loaded is reported; the warnings of the others are printed all the same.

Options:
  -q, --quiet    print nothing; the exit status tells
  -h, --help     show this help
  -V, --version  print the program's name and version

Exit status: 0 no warning, 3 warnings, 1 a file could not be loaded (warnings or not), 2 usage error.
)";

// A warning as one line: the window's box text ends in ":" and a line break after the device name, which a line
// that ends with the name has no use for.
QString warningLineText(const ExportWarning &warning)
{
    QString text = warning.text.trimmed();
    if (export_check_is_controller_limit(warning.kind) && text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace

int printExportWarnings(FILE *out, const QVector<str_FilenameDevice> &files)
{
    const QVector<ExportWarning> warnings = export_check_devices(files, OXL_every_device(files));
    for (const ExportWarning &warning : warnings) {
        const QString line = QStringLiteral("%1: device %2: %3")
                                 .arg(QString::fromUtf8(files.at(warning.file).xmlfilepath),
                                      QString::number(warning.device + 1), warningLineText(warning));
        // The warning names the device: its control characters are shown, not obeyed.
        std::fputs(printableText(platform::consoleText(line)).append('\n').constData(), out);
    }
    return warnings.size();
}

int runCheck(const QStringList &arguments)
{
    CommandArguments parsed;
    const int status = parseOrExit(QStringLiteral("check"), arguments, CommandArguments::Quiet, checkHelp, &parsed);
    if (status >= 0)
        return status;
    QVector<struct_FilenameDevice> files;
    const bool loaded = loadInputFiles(parsed.files, files);
    const bool found = parsed.quiet ? !export_check_devices(files, OXL_every_device(files)).isEmpty()
                                    : printExportWarnings(stdout, files) > 0;
    const int written = finishStandardOutput(true);
    return worseStatus(worseStatus(written, loaded ? ExitSuccess : ExitFailure), found ? ExitFindings : ExitSuccess);
}
