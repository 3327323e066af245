#pragma once
// Which items of the device tree a filter text keeps. The window's filter line asks these for every file it shows.

#include "model/xmlparsing.h"

#include <QString>
#include <QVector>

// True when the device's name (in any of the file's languages), type text, product code or revision contains
// `text`, ignoring case and the surrounding blanks. The numbers are matched as the views show them ("0x3f03052"), so
// "0x3f03052" and "3f03052" both find the same device. An empty text keeps every device.
bool device_matches_filter(const struct_EtherCatDevice &device, const QString &text);

// What a filter text keeps of one file: a flag for each of its devices, and the file itself.
struct FileFilterView
{
    QVector<bool> devicesShown;
    bool fileShown = true;
};

// A file stays shown while the text keeps one of its devices. An empty text keeps every file, also one without
// devices (a module description), so everything loaded is in view until the user types.
FileFilterView file_filter_view(const struct_FilenameDevice &file, const QString &text);

// The same answers for a whole list of files, quick enough for every keystroke in a library of tens of thousands of
// devices: what a device is found by is made into one case-folded text once, when the list is indexed, not at every
// keystroke.
class DeviceFilterIndex
{
public:
    void rebuild(const QVector<struct_FilenameDevice> &files);
    void clear() { m_texts.clear(); }
    // Indexes one more file, the next in the list.
    void append(const struct_FilenameDevice &file);
    // As file_filter_view of the file at `fileIndex` when the index was rebuilt; nothing shown for another index.
    FileFilterView view(int fileIndex, const QString &text) const;

private:
    QVector<QVector<QString>> m_texts; // per file, per device: its fields, case-folded, one per line
};
