#pragma once
// The records of chosen devices out of an OXL file, for the commands that read records and are asked for some
// devices only: a device is known by its General record (product code, revision) and the name its DeviceMoreInfo
// record carries, all an OXL file holds of it.

#include <QByteArray>
#include <QPair>
#include <QSet>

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

// The devices `keep` takes, as (export number, device number), counted from 1 as the decoded records count them
// (OxlRecord::exportNumber, deviceNumber), so that a listing can leave out the others and keep the file's own
// offsets and numbers.
QSet<QPair<int, int>> OXL_chosen_devices(const QByteArray &bytes,
                                         const std::function<bool(const OxlDeviceIdentity &)> &keep);
