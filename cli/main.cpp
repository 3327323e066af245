// oxltool: the command line over the core of Ostrel Xml Parser (see "oxltool --help").

#include "cli/commands.h"
#include "cli/report.h"
#include "model/loadtexts.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "translations/language.h"

#include <QCoreApplication>
#include <QLocale>

#include <new>

int main(int argc, char *argv[])
{
    platform::prepareStandardStreams();
    // oxltool loads its files on every core and ends: its heaps grow in large steps and keep what they grew.
    platform::prepareHeapForLoads();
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
    // Every load and save fails alone when memory runs out; what a command makes of the files after them (the
    // warnings of check, the text of list) ends the command with a message, never with an abort.
    try {
        return runOxlTool(arguments);
    } catch (const std::bad_alloc &) {
        reportError(out_of_memory_text());
        return ExitFailure;
    }
}
