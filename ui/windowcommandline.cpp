/*
 * Decides from the command line alone whether the program opens its window, prints its help or
 * version, or refuses to start, and holds the texts for those answers. The scan first has the
 * language option taken out of a copy of the arguments, then walks the rest from left to right and
 * stops at the first argument that settles the outcome. File names and Qt's options are only let
 * through, so the result carries a command and an error but no list of files.
 */
#include "ui/windowcommandline.h"

#include "oxl/oxlformat.h"
#include "translations/language.h"

namespace {

// The options QGuiApplication and QApplication take out of the arguments, with "-" or "--" before them: those that
// take the next argument as their value, and those that stand alone. A value may also follow after "=".
const char *const qtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
    "title",    "qwindowicon",        "icon",          "style",  "stylesheet",      "session",  "display",
    "name",     "qmljsdebugger"};
// A name belongs in one table only: listed with the value options, "-reverse a.xml" would swallow
// the file name as a value.
const char *const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// The option's name without its dashes and any "=value"; empty for an argument that is no option.
QString optionName(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
        return QString();
    const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Without "=", indexOf gives -1 and left(-1) returns the whole string; "--style=fusion" gives
    // "style".
    return bare.left(bare.indexOf(QLatin1Char('=')));
}

bool isOneOf(const QString &name, const char *const *begin, const char *const *end)
{
    for (const char *const *option = begin; option != end; ++option) {
        if (name == QLatin1String(*option))
            return true;
    }
    return false;
}

WindowCommandLine usage(const QString &error)
{
    return {WindowCommand::Usage, error};
}

} // namespace

WindowCommandLine window_command_line(const QStringList &arguments)
{
    QStringList rest = arguments;
    UiLanguage language = UiLanguage::Chinese;
    // This runs before the loop because "lang" is in neither table and would be refused there as
    // unknown. An invalid language therefore wins even over --help. The language itself is not
    // used here, only whether it was valid.
    if (take_language_option(rest, &language) == LanguageOption::Invalid)
        return usage(ui_language_option_error());
    for (int i = 0; i < rest.size(); ++i) {
        const QString &argument = rest.at(i);
        // Tested before optionName, which gives an empty name for "--" too: the scan would go on
        // and refuse a later file named "-x".
        if (argument == QLatin1String("--"))
            break; // files only from here on
        // The first deciding argument wins: "--help -x" prints the help, "-x --help" is an error.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return {WindowCommand::Help, QString()};
        if (argument == QLatin1String("-V") || argument == QLatin1String("--version"))
            return {WindowCommand::Version, QString()};
        const QString name = optionName(argument);
        if (name.isEmpty() || isOneOf(name, std::begin(qtFlagOptions), std::end(qtFlagOptions)))
            continue;
        if (!isOneOf(name, std::begin(qtValueOptions), std::end(qtValueOptions)))
            return usage(QStringLiteral("unknown option: %1").arg(argument));
        // Stepping over the value keeps it from being read as an option: in "-style --help" the
        // second word is the style's value. With "-style" last of three, i goes from 2 to 3, the
        // size, and the error still names "-style", since the reference stays on that element.
        if (!argument.contains(QLatin1Char('=')) && ++i == rest.size())
            return usage(QStringLiteral("option %1 needs a value").arg(argument));
    }
    // The defaults of the struct make this Run with an empty error.
    return {};
}

QString window_usage_text()
{
    return QStringLiteral("Usage: ostrel-xml-parser [--lang zh|en] [QT-OPTION]... [FILE]...\n"
                          "Try 'ostrel-xml-parser --help' for more information.\n");
}

QString window_help_text()
{
    return QStringLiteral(
        "Usage: ostrel-xml-parser [--lang zh|en] [QT-OPTION]... [FILE]...\n"
        "Prepare EtherCAT slave devices for the Ostrel motion controllers: open EtherCAT Slave Information (ESI)\n"
        "files and OXL files, inspect and edit the devices, and export the ticked ones into an OXL file and its\n"
        "hexadecimal text dump.\n"
        "\n"
        "Each FILE opens as if it were dropped onto the window: a name whose extension contains \"xml\" is read as\n"
        "an ESI file, one whose extension contains \"oxl\" is imported.\n"
        "\n"
        "Options:\n"
        "  --lang zh|en     the window's language for this run: zh the program's own Chinese texts, en English\n"
        "                   (else the one chosen in the File menu, else the system's)\n"
        "  -h, --help       print this help and exit\n"
        "  -V, --version    print the version and exit\n"
        "  --               every argument after it is a FILE\n"
        "\n"
        "Qt's own options work as in every Qt program, among them -platform NAME, -style NAME,\n"
        "-qwindowgeometry WxH+X+Y, -reverse and -display DISPLAY.\n"
        "\n"
        "The window keeps its size, the splitter position, the dialogs' last folders and the language in\n"
        "~/.config/Ostrel/Ostrel Xml Parser.conf. oxltool(1) runs the same core without a window.\n"
        "\n"
        "Exit status: 0 when the window was closed or the help or version was printed, 2 for a wrong command line.\n");
}

QString window_version_text()
{
    return QStringLiteral("ostrel-xml-parser (Ostrel Xml Parser) %1\n").arg(QLatin1String(OXL_VERSION_TEXT));
}
