#pragma once
// Reading the files of an open, drop or import on a worker thread, so the window keeps repainting and the user can
// cancel between files. The worker only reads: every file becomes records of its own, touching no global state and
// no widget; the window joins them into the list of loaded files once the load has ended.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "esi/xmlparsing.h"
#include "model/xmlparsing.h"
#include "oxl/inputload.h"
#include "oxl/oxlimport.h"

#include <utility>

class QWidget;

// A file to read and the reader it goes to: the core's request under the window's names. An unsupported file is
// read as nothing; the window reports it in its place among the others.
struct LoadRequest : InputRequest
{
    using Kind = InputKind;
    static constexpr Kind Esi = InputKind::Esi;
    static constexpr Kind Oxl = InputKind::Oxl;
    static constexpr Kind Unsupported = InputKind::Unsupported;

    LoadRequest(const QString &path = QString(), Kind kind = Esi) : InputRequest{path, kind} {}
};

// How one file went (esi, oxl) and the records it gave (files), as the core's loader tells it.
struct LoadOutcome : InputLoad
{
    LoadOutcome() = default;
    LoadOutcome(InputLoad load) : InputLoad(std::move(load)) {}
};

// The requests for files of one kind, in order; empty paths are passed over.
QVector<LoadRequest> load_requests(const QStringList &paths, LoadRequest::Kind kind);
// How a dropped file is read, by its extension: the core's rule (input_kind_of_name), case-sensitive (".xmlx" is read
// as ESI, ".XML" and ".xml.bak" are refused).
LoadRequest::Kind dropped_file_kind(const QString &path);

// Reads one file into its own records. Safe on any thread.
LoadOutcome load_requested_file(const LoadRequest &request);
// Whether the file gave what was asked of it; an unsupported file never does.
bool load_succeeded(const LoadRequest &request, const LoadOutcome &outcome);

// Reads the files in order on a worker thread while a modal progress dialog over `parent` shows file k of n and its
// name (a busy bar for a single file) and the wait cursor is up. The files load on all cores (load_inputs), as many
// at a time as there are cores; the dialog then names the files being read. Cancel takes effect between files: the
// files being read are finished, no other is started; with `stopAtFailure` the load also ends at the first file that
// fails. Returns the outcomes of the files taken, in request order: a prefix of the requests. A file that references
// module descriptions also takes their modules from the module descriptions among `loadedBefore` (the files loaded
// earlier; the worker reads its own copy).
QVector<LoadOutcome> load_files_in_background(QWidget *parent, const QVector<LoadRequest> &requests, bool stopAtFailure,
                                              const QVector<str_FilenameDevice> &loadedBefore = {});

// What the worker runs for each file, one at a time, in place of the core load; for tests (an empty function
// restores the core load).
using FileReader = std::function<LoadOutcome(const LoadRequest &)>;
void install_file_reader(FileReader reader);
