#pragma once
// The translation files as the language tests read them, and the source texts lupdate finds in the code today.

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace gui {

// (context, source) → the finished translation, empty when the translation is unfinished.
using TranslationTable = QHash<QPair<QString, QString>, QString>;

// Chinese characters and the CJK punctuation and full-width forms the texts use.
const QRegularExpression &chineseCharacters();
// Every message of a Qt translation file; empty when it cannot be read.
TranslationTable readTranslations(const QString &path);
// Whether `lupdate` runs here: a cross-built test finds the build machine's lupdate, which its own system cannot run.
bool lupdateRunsHere(const QString &lupdate);
// The messages lupdate (`lupdate`) finds in `folders` now; false when it does not run to a good end.
bool sourceTextsNow(const QString &lupdate, const QStringList &folders, TranslationTable *texts);

} // namespace gui
