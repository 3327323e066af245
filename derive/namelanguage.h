#pragma once
// Which of the names an ESI file gives a device or module, one per language, the window shows: the model keeps the
// last one (the name the controller gets), while a reader of another language is shown the name in his own.

#include <QLocale>

#include "model/xmlparsing.h"

// The language of a Windows locale identifier, as the LcId attribute of a Name gives it (1033 English, 1031 German,
// 2052 Chinese); QLocale::AnyLanguage for 0 (no LcId) and for an identifier whose language the table does not know.
QLocale::Language language_of_lcid(std::int32_t lcid);

// The name to show to a reader of `language`: the last of `names` in that language, else the last in English, else
// `keptName` (the model's name). The last, so that where the kept name is in the reader's language, it is the one.
QByteArray name_for_language(const QVector<struct_LocalName> &names, const QByteArray &keptName,
                             QLocale::Language language);
