#include "translations/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Outside any namespace, as Qt's resource macro requires: it names the resource's initializer, which also makes the
// linker take the resource out of the static library.
static void initTranslationsResource()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

const QString optionName = QStringLiteral("--lang");

// Installs the translation file at `path` when it is there; without it the texts stay as written, which every build
// can show.
void installTranslation(const QString &path)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(path))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

// Leaves *language untouched when it returns false.
bool ui_language_from_code(const QString &code, UiLanguage *language)
{
    if (code == QLatin1String("zh"))
        *language = UiLanguage::Chinese;
    else if (code == QLatin1String("en"))
        *language = UiLanguage::English;
    else
        return false;
    return true;
}

QString ui_language_code(UiLanguage language)
{
    return language == UiLanguage::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

UiLanguage ui_language_for_locale(const QLocale &locale)
{
    return locale.language() == QLocale::Chinese ? UiLanguage::Chinese : UiLanguage::English;
}

LanguageOption take_language_option(QStringList &arguments, UiLanguage *language)
{
    LanguageOption result = LanguageOption::Absent;
    // No increment here: after an erase the next argument already stands at i.
    for (int i = 0; i < arguments.size() && arguments.at(i) != QLatin1String("--");) {
        const QString &argument = arguments.at(i);
        QString code;
        int taken = 1;
        if (argument == optionName) {
            // value() tolerates an index past the end, so a --lang in last place ends as Invalid.
            code = arguments.value(i + 1);
            taken = i + 1 < arguments.size() ? 2 : 1;
        } else if (argument.startsWith(optionName + QLatin1Char('='))) {
            code = argument.mid(optionName.size() + 1);
        } else {
            ++i;
            continue;
        }
        // `argument` refers into the list and must not be used after this; the code was copied
        // before.
        arguments.erase(arguments.begin() + i, arguments.begin() + i + taken);
        // "--lang fr --lang en" gives Taken; the reverse order gives Invalid, with *language still
        // English.
        result = ui_language_from_code(code, language) ? LanguageOption::Taken : LanguageOption::Invalid;
    }
    return result;
}

QString ui_language_option_error()
{
    return QStringLiteral("--lang takes zh (the program's own Chinese texts) or en (English)");
}

void ui_language_apply(UiLanguage language)
{
    initTranslationsResource();
    if (language == UiLanguage::English) {
        // The English forms, compiled in; Qt's own texts are English already.
        installTranslation(QStringLiteral(":/translations/ostrel-xml-parser_en.qm"));
    } else {
        // Qt's own texts (buttons, "Show Details...", the file dialogs) from Qt's translations as the system has
        // them, and the Chinese forms of the texts the program added in English.
        installTranslation(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
        installTranslation(QStringLiteral(":/translations/ostrel-xml-parser_zh_CN.qm"));
    }
    QLocale::setDefault(language == UiLanguage::Chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                                        : QLocale(QLocale::English, QLocale::UnitedStates));
}
