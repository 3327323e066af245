#pragma once
// The names the window shows for devices and modules: ESI files name them once per language, the model keeps the
// last name, and the window shows the one in its own language (QLocale()).

#include <QString>

#include "model/xmlparsing.h"

// The name in the window's language where the file gives one, in English where it gives none in that language,
// else the model's name.
QString shown_name(const struct_EtherCatDevice &device);
QString shown_name(const struct_module &module);

// A file item's text: the file's path below the folder it was found in when a folder was opened ("sub/a.xml"), else
// its bare name.
QString shown_file_name(const struct_FilenameDevice &file);

// Every name the file gives, one per line with its language ("German (1031): EL1008 8K. Dig. Eingang 24V"); empty
// when it gives no more than one name without a language, which says nothing the shown name does not.
QString local_names_text(const QVector<struct_LocalName> &names);

// A module's tool tip: its shown name, then its names in every language where the file gives them.
QString module_name_tool_tip(const struct_module &module);
