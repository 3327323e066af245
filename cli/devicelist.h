#pragma once
// The overview that `oxltool list` prints: per file its path, vendor and catalogue size, per device its identity,
// type, axes and the sizes of its lists, as text for people or as JSON for scripts.

#include "model/xmlparsing.h"

class JsonWriter;

// The counts are the rows the window's lists show for the device: PDOs are the device's receive and transmit
// PDOs and the module PDOs of its placed modules, startup commands the device CoE and EoE commands and the module
// commands.
struct DeviceCounts
{
    int syncManagers = 0;
    int fmmus = 0;
    int pdos = 0;
    int startupCommands = 0;
    int slotCount = 0; // not "slots", which Qt takes for its keyword
};

DeviceCounts countDeviceLists(const struct_EtherCatDevice &device);
// "IOBlock", "SingleDriver", ... for the six device types; empty for any other value.
QByteArray deviceTypeName(int deviceType);

QByteArray deviceListText(const QVector<struct_FilenameDevice> &files);
void writeDeviceListJson(JsonWriter &json, const QVector<struct_FilenameDevice> &files);
