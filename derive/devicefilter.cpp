#include "derive/devicefilter.h"

#include "derive/deviceselector.h"
#include "esi/xmlcharconversion.h"

namespace {

// The fields a device is found by, each on a line of its own: the texts a selector chooses by (the names in every
// language, since the window shows the one in its own, and the type text), then the numbers as the views show them.
// No filter text holds a line break, so a text found in it lies within one field.
QString haystackOf(const struct_EtherCatDevice &device)
{
    QStringList fields = device_known_texts(device);
    fields << xmlGetStringuint(device.TypeAttributes.Product_Code)
           << xmlGetStringuint(device.TypeAttributes.Revision_No);
    return fields.join(QLatin1Char('\n')).toCaseFolded();
}

} // namespace

bool device_matches_filter(const struct_EtherCatDevice &device, const QString &text)
{
    const QString wanted = text.trimmed();
    return wanted.isEmpty() || haystackOf(device).contains(wanted.toCaseFolded());
}

FileFilterView file_filter_view(const struct_FilenameDevice &file, const QString &text)
{
    FileFilterView view;
    view.devicesShown.reserve(file.device.size());
    for (const struct_EtherCatDevice &device : file.device)
        view.devicesShown.append(device_matches_filter(device, text));
    // The emptiness test is needed because contains(true) is false for a file without devices.
    // Trimming makes blanks alone count as empty, as they do for the devices.
    view.fileShown = text.trimmed().isEmpty() || view.devicesShown.contains(true);
    return view;
}

void DeviceFilterIndex::rebuild(const QVector<struct_FilenameDevice> &files)
{
    clear();
    m_texts.reserve(files.size());
    for (const struct_FilenameDevice &file : files)
        append(file);
}

void DeviceFilterIndex::append(const struct_FilenameDevice &file)
{
    QVector<QString> texts;
    texts.reserve(file.device.size());
    for (const struct_EtherCatDevice &device : file.device)
        texts.append(haystackOf(device));
    m_texts.append(texts);
}

FileFilterView DeviceFilterIndex::view(int fileIndex, const QString &text) const
{
    FileFilterView view;
    const QString wanted = text.trimmed().toCaseFolded();
    if (fileIndex < 0 || fileIndex >= m_texts.size()) {
        view.fileShown = false;
        return view;
    }
    const QVector<QString> &texts = m_texts.at(fileIndex);
    view.devicesShown.reserve(texts.size());
    for (const QString &haystack : texts)
        view.devicesShown.append(wanted.isEmpty() || haystack.contains(wanted));
    view.fileShown = wanted.isEmpty() || view.devicesShown.contains(true);
    return view;
}
