#pragma once
// The checks an export makes before it writes: the limits of the controller (which the window's export warns about,
// all in one box, and oxltool prints), and further notes on what the derivation did with data it could not take as
// it stands (which only oxltool prints). Neither stops an export.

#include "model/xmlparsing.h"

#include <QPair>
#include <QString>
#include <QVector>

enum class ExportCheckKind
{
    // The controller's limits, warned by the window.
    TooManySyncManagers,        // more than 4 sync managers, virtual ones included
    SlotPdoIncrementMismatch,   // a slot's SlotPdoIncrement differs from the device's
    SlotIndexIncrementMismatch, // a slot's SlotIndexIncrement differs from the device's
    TooManyStartupCommands,     // more than 254 commands in the device and module CoE lists together
    StartupDataLeftOut,         // a startup command of more than 4 data bytes: its record carries none of them

    // What the program did with data beyond its own limits: oxltool prints these, the window does not warn them.
    PdoWithoutSyncManager, // a PDO's Sm is a position the device has no sync manager at
    EntriesLeftOut,        // a mapping or assignment object would need sub-indexes beyond 255
    SlotWithoutRows,       // a slot claims more than 99 instances
    OversamplingBounded,   // an oversampled PDO got fewer instances than it asks for
};

struct ExportWarning
{
    int file = -1;   // position in the list of files
    int device = -1; // position in the file's device list
    ExportCheckKind kind = ExportCheckKind::TooManySyncManagers;
    QString text; // the message, naming the device
};

// True for the limits of the controller (the window's warnings); false for the notes on the program's own limits.
bool export_check_is_controller_limit(ExportCheckKind kind);

// The warnings for the devices at `positions` (file index, device index), in that order, each device's in the
// order of ExportCheckKind. A device gets at most one slot-increment warning: the first slot that differs names it.
QVector<ExportWarning> export_check_devices(const QVector<str_FilenameDevice> &files,
                                            const QVector<QPair<int, int>> &positions);
