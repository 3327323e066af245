/*
 * Tests a device's texts and numbers against a filter text, then applies that test to a whole file
 * to decide what stays in view.
 */
#include "derive/devicefilter.h"

#include "esi/xmlcharconversion.h"

bool device_matches_filter(const struct_EtherCatDevice &device, const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return true;
    const auto &identity = device.TypeAttributes;
    // The numbers are compared as text, so a part is enough: "3f0" finds 0x3f03052.
    const QString fields[] = {QString::fromUtf8(device.Name), QString::fromUtf8(identity.type),
                              xmlGetStringuint(identity.Product_Code), xmlGetStringuint(identity.Revision_No)};
    for (const QString &field : fields) {
        if (field.contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    // The window shows the name in its own language, which need not be the model's.
    for (const struct_LocalName &name : device.vName) {
        if (QString::fromUtf8(name.Name).contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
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
