#pragma once
// The language of the programs' texts. The texts in the code are the program's own (Chinese, or English with a
// Chinese note); their English forms are a Qt translation compiled into the programs, and so are the Chinese forms of
// the texts the program added in English. The chosen language's
// locale becomes QLocale's default, where the rest of the program reads it (QLocale().language()).

#include <QString>
#include <QStringList>

class QLocale;

enum class UiLanguage
{
    Chinese, // the program's own texts, as they stand
    English,
};

// "zh" or "en"; false for any other text.
bool ui_language_from_code(const QString &code, UiLanguage *language);
QString ui_language_code(UiLanguage language);
// The language of a first start: the program's own texts for a Chinese locale, English for any other.
UiLanguage ui_language_for_locale(const QLocale &locale);

enum class LanguageOption
{
    Absent,  // no --lang given
    Taken,   // *language holds the one given
    Invalid, // --lang without zh or en after it
};
// Takes every "--lang CODE" and "--lang=CODE" before a "--" out of `arguments`; the last one counts.
LanguageOption take_language_option(QStringList &arguments, UiLanguage *language);
// What a program says of an invalid --lang.
QString ui_language_option_error();

// Installs the language's translations into the application and makes its locale QLocale's default: for English the
// English forms; for Chinese Qt's own Chinese texts and the Chinese forms of the texts the program added in English
// (the program's own texts stay as written). Call after the application object exists and before any text is made.
void ui_language_apply(UiLanguage language);
