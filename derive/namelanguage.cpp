#include "derive/namelanguage.h"

namespace {

struct PrimaryLanguage
{
    int id; // the low ten bits of a locale identifier
    QLocale::Language language;
};

// The primary languages of the Windows locale identifiers, for the languages device descriptions are written in.
// Identifiers whose primary part stands for several languages (0x1a: Croatian, Serbian, Bosnian) are left out.
constexpr PrimaryLanguage primaryLanguages[] = {
    {0x01, QLocale::Arabic},     {0x02, QLocale::Bulgarian},       {0x03, QLocale::Catalan},
    {0x04, QLocale::Chinese},    {0x05, QLocale::Czech},           {0x06, QLocale::Danish},
    {0x07, QLocale::German},     {0x08, QLocale::Greek},           {0x09, QLocale::English},
    {0x0a, QLocale::Spanish},    {0x0b, QLocale::Finnish},         {0x0c, QLocale::French},
    {0x0d, QLocale::Hebrew},     {0x0e, QLocale::Hungarian},       {0x0f, QLocale::Icelandic},
    {0x10, QLocale::Italian},    {0x11, QLocale::Japanese},        {0x12, QLocale::Korean},
    {0x13, QLocale::Dutch},      {0x14, QLocale::NorwegianBokmal}, {0x15, QLocale::Polish},
    {0x16, QLocale::Portuguese}, {0x18, QLocale::Romanian},        {0x19, QLocale::Russian},
    {0x1b, QLocale::Slovak},     {0x1d, QLocale::Swedish},         {0x1e, QLocale::Thai},
    {0x1f, QLocale::Turkish},    {0x21, QLocale::Indonesian},      {0x22, QLocale::Ukrainian},
    {0x24, QLocale::Slovenian},  {0x25, QLocale::Estonian},        {0x26, QLocale::Latvian},
    {0x27, QLocale::Lithuanian}, {0x29, QLocale::Persian},         {0x2a, QLocale::Vietnamese},
    {0x39, QLocale::Hindi},
};

// The last name in `language`, or nullptr.
const struct_LocalName *lastIn(const QVector<struct_LocalName> &names, QLocale::Language language)
{
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (language_of_lcid(name->LcId) == language)
            return &*name;
    }
    return nullptr;
}

} // namespace

QLocale::Language language_of_lcid(std::int32_t lcid)
{
    const int primary = lcid & 0x3ff;
    for (const PrimaryLanguage &entry : primaryLanguages) {
        if (entry.id == primary)
            return entry.language;
    }
    return QLocale::AnyLanguage;
}

QByteArray name_for_language(const QVector<struct_LocalName> &names, const QByteArray &keptName,
                             QLocale::Language language)
{
    if (language != QLocale::AnyLanguage) {
        if (const struct_LocalName *name = lastIn(names, language))
            return name->Name;
    }
    if (const struct_LocalName *name = lastIn(names, QLocale::English))
        return name->Name;
    return keptName;
}
