#pragma once
// Loading the input files of both front ends, the window's open, drop and import and oxltool's inputs: which reader
// a file goes to, the load of one file from its path or from memory, and the load of many on all cores with the
// results in the order the files were asked for. Nothing here touches the global list of loaded files; each file
// gives records of its own, which the caller joins in order on its own thread.

#include "esi/xmlparsing.h"
#include "model/xmlparsing.h"
#include "oxl/modulereferences.h"
#include "oxl/oxlimport.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

enum class InputKind
{
    Esi,
    Oxl,
    Unsupported,
};

// By the file name: ESI when the part after its last "." (the whole name when it has none) contains "xml", else
// OXL when it contains "oxl". Case-sensitive, as a file dropped onto the window has always been read: ".xmlx" is
// read as ESI, ".XML" and ".xml.bak" are refused.
InputKind input_kind_of_name(const QString &path);
// By the content, for a file without a name (standard input): "<" after blanks and a byte-order mark starts an ESI
// file, and so does a text in UTF-16 or UTF-32 (a byte-order mark of either, or "<" after blanks in either); anything
// else is taken as OXL.
InputKind input_kind_of_content(const QByteArray &bytes);

struct InputRequest
{
    QString path;
    InputKind kind = InputKind::Unsupported;
};

// What loading one file gave.
struct InputLoad
{
    InputKind kind = InputKind::Unsupported;
    EsiLoadResult esi;                 // how an ESI file went
    OxlImportResult oxl;               // how an OXL file went
    QVector<str_FilenameDevice> files; // the records read, in the order they join the list

    // Whether the file gave what was asked of it; an unsupported file never does.
    bool ok() const;
    // What went wrong, for a message that names the file; empty when it loaded or is unsupported (each front end
    // words that refusal itself).
    QString reason() const;
};

// Reads one file into its own records, a device description with the modules it references beside it
// (oxl/modulereferences.h). Safe on any thread.
InputLoad load_input(const InputRequest &request);
// Reads a file already in memory, of the kind its content says; its records are named `name`. Having no folder, a
// device description takes the modules it references only from `available`.
InputLoad load_input_bytes(const QByteArray &bytes, const QString &name, const ModuleDescriptionList &available = {});

// How load_inputs runs.
struct InputLoadControl
{
    int filesAtOnce = 0;                          // 0: as many as there are cores
    bool stopAtFailure = false;                   // take no file after the first that fails
    const std::atomic<bool> *cancelled = nullptr; // once true, no further file is taken
    // Told on a worker thread, whenever a file starts or ends, which files are being read: first to end - 1 (the
    // lowest and the highest index among them). Not told when none is.
    std::function<void(int first, int end)> reading;
    // Reads each file in place of load_input (tests); runs on the workers.
    std::function<InputLoad(const InputRequest &)> reader;
    // Module descriptions loaded before (the window's list), which the files read may take modules from besides
    // each other and their folders; they must stay unchanged while the load runs.
    ModuleDescriptionList loadedBefore;
};

// Loads the requests, each worker taking the next file nobody has taken, so a cancel or a failure takes effect
// between files; a load that can be neither cancelled nor stopped takes the largest files first. Returns the loads
// in request order: every request, or after a cancel the files taken before it, and with stopAtFailure the files up
// to the first that failed. Once the files are read, those that reference module descriptions take their modules
// from the other files of the load, `loadedBefore` and the disk, each module description read once, and are then
// derived.
QVector<InputLoad> load_inputs(const QVector<InputRequest> &requests, const InputLoadControl &control = {});
