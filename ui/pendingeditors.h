#pragma once
// Temporary: the core functions the editors and their tabs call that have not landed on main yet (reader value
// conversions, byte.bit helpers, sync-manager lengths). Removed as soon as they land.

#include "model/xmlparsing.h"
#include "ui/pendingcore.h"

#include <QString>

#include <cstdint>

QString xmlGetStringEnumNmtoken(NMTOKEN e);
float bytebit_from_bits(std::int64_t bits);
std::int64_t bytebit_to_bits(float value);
enum class SmLengthOccasion
{
    Load,
    Refresh,
};
void device_sm_lengths(str_EtherCatDevice &device, SmLengthOccasion occasion);
