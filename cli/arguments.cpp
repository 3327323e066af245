/*
 * Sorts a subcommand's arguments into a CommandArguments in one pass from left to right. The cases
 * are tried in order, exact option names before the forms that carry their value inside the
 * argument. An option the subcommand does not accept matches none of them and ends as unknown. The
 * first error stops the pass, and what was stored before it stays in *parsed.
 */
#include "cli/arguments.h"

namespace {

bool isOption(const QString &argument)
{
    // A lone "-" has size 1 and so counts as a file, which is how standard input gets through.
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// The value of -o/--output written into the argument itself ("-oa.oxl", "--output=a.oxl"), or a null text.
QString attachedOutputValue(const QString &argument)
{
    // For "--output=" alone mid(9) is empty but not null, so the caller can tell an empty value
    // from no match.
    if (argument.startsWith(QLatin1String("--output=")))
        return argument.mid(9);
    if (argument.startsWith(QLatin1String("-o")) && !argument.startsWith(QLatin1String("--")) && argument.size() > 2)
        return argument.mid(2);
    return QString();
}

// Appends only after a successful parse, so a bad selector leaves the list as it was.
bool takeSelector(const QString &text, CommandArguments *parsed, QString *error)
{
    DeviceSelector selector;
    if (!device_selector_parse(text, &selector, error))
        return false;
    parsed->devices.append(selector);
    return true;
}

} // namespace

bool parseCommandArguments(const QStringList &arguments, int accepted, CommandArguments *parsed, QString *error)
{
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !isOption(argument)) {
            parsed->files.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            parsed->help = true;
        } else if (argument == QLatin1String("-V") || argument == QLatin1String("--version")) {
            parsed->version = true;
        } else if ((accepted & CommandArguments::Append) && argument == QLatin1String("--append")) {
            parsed->append = true;
        } else if ((accepted & CommandArguments::Json) && argument == QLatin1String("--json")) {
            parsed->json = true;
        } else if ((accepted & CommandArguments::Quiet) &&
                   (argument == QLatin1String("-q") || argument == QLatin1String("--quiet"))) {
            parsed->quiet = true;
        } else if ((accepted & CommandArguments::WithTime) && argument == QLatin1String("--with-time")) {
            parsed->withTime = true;
        } else if ((accepted & CommandArguments::Output) &&
                   (argument == QLatin1String("-o") || argument == QLatin1String("--output"))) {
            // The next argument is taken whatever it looks like: "-o --json" names the output
            // "--json". An option given last makes i equal the size and is an error.
            if (++i == arguments.size()) {
                *error = QStringLiteral("option %1 needs a file name").arg(argument);
                return false;
            }
            parsed->output = arguments.at(i);
        } else if ((accepted & CommandArguments::Device) && argument == QLatin1String("--device")) {
            if (++i == arguments.size()) {
                *error = QStringLiteral("option --device needs a selector");
                return false;
            }
            if (!takeSelector(arguments.at(i), parsed, error))
                return false;
        } else if ((accepted & CommandArguments::Device) && argument.startsWith(QLatin1String("--device="))) {
            if (!takeSelector(argument.mid(9), parsed, error))
                return false;
        } else if ((accepted & CommandArguments::Output) && !attachedOutputValue(argument).isNull()) {
            // A repeated output option overwrites the earlier one, while selectors add up.
            parsed->output = attachedOutputValue(argument);
        } else {
            *error = QStringLiteral("unknown option %1").arg(argument);
            return false;
        }
    }
    return true;
}
