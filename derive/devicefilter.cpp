#include "derive/devicefilter.h"

#include "derive/deviceselector.h"
#include "esi/xmlcharconversion.h"

#include <algorithm>

bool device_matches_filter(const struct_EtherCatDevice &device, const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return true;
    // The texts a selector chooses by (the names in every language, since the window shows the one in its own,
    // and the type text), and the numbers as the views show them.
    QStringList fields = device_known_texts(device);
    fields << xmlGetStringuint(device.TypeAttributes.Product_Code)
           << xmlGetStringuint(device.TypeAttributes.Revision_No);
    return std::any_of(fields.cbegin(), fields.cend(),
                       [&wanted](const QString &field) { return field.contains(wanted, Qt::CaseInsensitive); });
}

FileFilterView file_filter_view(const struct_FilenameDevice &file, const QString &text)
{
    FileFilterView view;
    view.devicesShown.reserve(file.device.size());
    for (const struct_EtherCatDevice &device : file.device)
        view.devicesShown.append(device_matches_filter(device, text));
    view.fileShown = text.trimmed().isEmpty() || view.devicesShown.contains(true);
    return view;
}
