#pragma once
// The records of chosen devices out of an OXL file, for the commands that read records and are asked for some
// devices only: a device is known by its General record (product code, revision) and the name its DeviceMoreInfo
// record carries, all an OXL file holds of it.

#include <QByteArray>

#include <cstdint>
#include <functional>

struct OxlDeviceIdentity
{
    std::uint32_t productCode = 0;
    std::uint32_t revision = 0;
    QByteArray name; // the first line of the DeviceMoreInfo text
};

// The bytes of the devices `keep` takes, each export that keeps one closed by its END record; an export that keeps
// none is left out whole. Records before the first General record of an export belong to no device and are left
// out. Only whole records are looked at: what follows a fault is not taken.
QByteArray OXL_keep_devices(const QByteArray &bytes, const std::function<bool(const OxlDeviceIdentity &)> &keep);
