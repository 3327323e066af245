#pragma once
// The inputs a user names, resolved once, before anything is read: a file stands for itself, a folder for every ESI
// file below it, "-" for standard input. Both front ends (every oxltool command, the window's command line, drop and
// "Open folder") see the same list in the same order.

#include "oxl/inputload.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct ListedInput
{
    QString path;   // the file to read, "-" for standard input
    QString folder; // the folder it was found in, as it was named; empty for a file named on its own
    // How it is read: a file named on its own by its name (input_kind_of_name), one found in a folder as ESI.
    // Standard input is Unsupported here: its bytes decide.
    InputKind kind = InputKind::Unsupported;
    bool standardInput = false;

    bool foundInFolder() const { return !folder.isEmpty(); }
    // The path below the folder it was found in ("sub/a.xml"), else the path as named.
    QString shownName() const;
    InputRequest request() const { return {path, kind}; }
};

// A folder that was named, or found below one, and could not be read; or one named that holds no ESI file.
struct InputListProblem
{
    QString path;
    QString reason;
};

struct InputList
{
    QVector<ListedInput> inputs;
    QVector<InputListProblem> problems; // each a warning: the other inputs go on
};

struct InputListOptions
{
    bool standardInput = false; // "-" names standard input (oxltool), else a file of that name
};

// Whether a file found in a folder is taken: its extension is "xml" in any letter case (vendor packages written on
// Windows say ".XML"), and its name does not start with a dot. OXL files are never taken from a folder, so an
// export written into a library is not read back as part of it.
bool input_list_takes_found_file(const QString &fileName);

// The inputs of `paths`, in their order; the files below a folder in the byte order of their paths, each after the
// folders and files whose paths come before it. Hidden folders and files (a leading dot) are passed over, and so is
// a symlinked folder that leads back into a folder being walked. A path that does not exist stays an input: its
// load says why it cannot be read.
InputList input_list_resolve(const QStringList &paths, const InputListOptions &options = {});
