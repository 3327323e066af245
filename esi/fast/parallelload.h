#pragma once
// Loading several files at once on all cores (oxltool with several inputs, a drop or a choice of several files in
// the window). Each file loads into its own record without touching any global state, so the load may run on a worker
// thread; the records join a list afterwards, on the thread that owns it, in the order the files were given, so the
// list ends as loading them one after the other would.

#include "esi/xmlparsing.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Runs job(index) for the indexes 0 to count - 1 on up to `threads` threads at once (0: one per core; the calling
// thread is one of them). Each thread takes the next index nobody has taken, so one large file does not hold up the
// small ones, until `stop` (asked before every index) says to take no more. Every index taken has run to its end
// when this returns; returns how many were taken, always the first ones. A job that throws ends the taking: no
// thread takes another index, and once all have finished the first exception is thrown on the calling thread.
int parallel_take(int count, int threads, const std::function<void(int)> &job, const std::function<bool()> &stop);

// One file of a load: its path, its result and, once loaded, its file record.
struct EsiLoadedFile
{
    QString path;
    EsiLoadResult result;
    QVector<str_FilenameDevice> files; // the one record of a loaded file, empty otherwise
};

// Loads every path through esi_load_file, as many at a time as there are cores; the results follow the order of
// paths.
QVector<EsiLoadedFile> esi_load_files(const QStringList &paths);

// Moves the record of a loaded file to the end of files (nothing for a file that did not load). Joining every file
// of esi_load_files in turn leaves files as loading them one after the other would.
void esi_join_loaded(EsiLoadedFile &loaded, QVector<str_FilenameDevice> &files);
