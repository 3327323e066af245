#pragma once
// Choosing devices by what a user knows of them: "0x3f03052" (a product code), "0x3f03052:0x100000" (and its
// revision), "EL1008" (a whole name in any language, or the type text, in any letter case) or "EL1008*" (a pattern
// over the same texts, "*" any run of characters, "?" any one). One grammar for every command that takes a
// selector, and the texts a device is known by, which the device tree's filter searches as well.

#include "model/xmlparsing.h"

#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

struct DeviceSelector
{
    enum Kind
    {
        ProductCode,         // productCode
        ProductCodeRevision, // productCode and revision
        Name,                // text equals a name or the type text, ignoring case
        Pattern,             // text, with "*" and "?", matches a name or the type text, ignoring case
    };
    Kind kind = Name;
    QString text; // as the user wrote it, for messages
    std::uint32_t productCode = 0;
    std::uint32_t revision = 0;
    QRegularExpression pattern; // Pattern: the whole text to match
};

// What a device is known by besides its numbers: its name in every language the file gives, the kept name, and
// the type text. Empty texts are left out.
QStringList device_known_texts(const struct_EtherCatDevice &device);

// Reads a selector; false (with the reason in *error) for an empty one.
bool device_selector_parse(const QString &text, DeviceSelector *selector, QString *error);

// Whether a device of these numbers and texts is one the selector chooses.
bool device_selector_matches(const DeviceSelector &selector, std::uint32_t productCode, std::uint32_t revision,
                             const QStringList &texts);
bool device_selector_matches(const DeviceSelector &selector, const struct_EtherCatDevice &device);

// The devices of `files` any selector chooses, as (file index, device index) in input order, and for each selector
// whether it chose any.
struct DeviceSelection
{
    QVector<QPair<int, int>> positions;
    QVector<bool> matched;
};
DeviceSelection device_select(const QVector<struct_FilenameDevice> &files, const QVector<DeviceSelector> &selectors);

// The same files with only the chosen devices; a file left without one is left out.
QVector<struct_FilenameDevice> device_selected_files(const QVector<struct_FilenameDevice> &files,
                                                     const QVector<QPair<int, int>> &positions);
