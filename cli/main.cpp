// oxltool: the command line over the core of Ostrel Xml Parser (see "oxltool --help").

#include "cli/commands.h"
#include "cli/report.h"
#include "platform/console.h"
#include "translations/language.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    platform::prepareStandardStreams();
    QCoreApplication application(argc, argv);
    // The warnings come in the language of --lang, else of the system's locale; nothing else that oxltool
    // writes (JSON keys, OXL bytes) depends on it.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    UiLanguage language = ui_language_for_locale(QLocale::system());
    if (take_language_option(arguments, &language) == LanguageOption::Invalid) {
        reportUsageError(QString(), ui_language_option_error());
        return ExitUsage;
    }
    ui_language_apply(language);
    return runOxlTool(arguments);
}
