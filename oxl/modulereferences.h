#pragma once
// Device descriptions that take modules from the module descriptions they reference (InfoReference): once the files
// of a load are read, each file that awaits its references (esi_load_file with EsiReferences::LeaveToCaller) takes
// the referenced modules into its catalogue and only then goes through the load-time derivation, so the default
// modules placed at load, the Module tab and the export of the catalogue see the whole catalogue. A file without
// references never waits, and goes through the same steps as before.

#include "model/xmlparsing.h"

#include <QVector>

// The module descriptions a referencing file may take modules from besides its folder: the other inputs of its load
// and the files loaded before it (the window's list), in that order of preference. Records that are no module
// description are passed over unless a reference names them.
using ModuleDescriptionList = QVector<const str_FilenameDevice *>;

// Where the references of the files are looked for.
enum class ReferenceSearch
{
    BesideFiles,   // the files were read from disk: their folders first (esi/inforeference.h), then `available`
    AvailableOnly, // the files were read from memory (standard input) and have no folder
};

// Completes every file of `files` that awaits its references, in order. For each of its references (the same text
// once, an empty one not at all) the module description is looked for beside the file, else among `available` by its
// file name ignoring case, the first that has it; a module description read from disk is read once however many files
// reference it. One level only: what the module description references in turn is not read. Its modules join the file's
// catalogue after the groups already there, grouped by their comments, each module whose ident the catalogue already
// holds left out (the file's own description wins). Each reference's outcome goes to moduleLinks.outcomes; then the
// file is derived. Files that do not await references are left as they are.
void complete_module_references(const QVector<str_FilenameDevice *> &files, const ModuleDescriptionList &available,
                                ReferenceSearch search = ReferenceSearch::BesideFiles);

// The modules of `groups` appended to the catalogue of `file` as complete_module_references appends them; returns
// how many joined.
int append_referenced_modules(str_FilenameDevice &file, const QVector<struct_commentmodule> &groups);

// The module descriptions among `files`, for a later load's `available`.
ModuleDescriptionList module_descriptions_among(const QVector<str_FilenameDevice> &files);

// The warnings of a file's references (moduleLinks.outcomes), in order: what the window and oxltool tell the user.
QStringList module_reference_warnings(const str_FilenameDevice &file);
// The module descriptions the file took modules from, in order, each once.
QStringList module_reference_sources(const str_FilenameDevice &file);
// Whether the file references a module description of the name of `description` (ignoring case) and took no modules
// for that reference: loaded after it, the module description changes nothing until the file is loaded again.
bool module_reference_awaits(const str_FilenameDevice &file, const str_FilenameDevice &description);
