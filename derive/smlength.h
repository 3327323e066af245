#pragma once
// The length of a device's sync managers, from the PDOs assigned to them. One rule, two occasions:
//
// - Load: every mailbox sync manager (type 1 or 2) adds its DefaultSize; every device PDO (receive, then
//   transmit) adds its Size to the sync manager it names, fixed, mandatory and optional alike, whatever that sync
//   manager's type. Module PDOs do not count.
// - Refresh (whenever the sync-manager views are filled): mailbox sync managers keep their length; every other
//   one is summed afresh from the device and module receive PDOs on outputs sync managers (type 3) and the device
//   and module transmit PDOs on inputs sync managers (type 4).
//
// In both, the sizes are turned into bits, added, and the total is turned into byte.bit once, so eight 1-bit
// PDOs give 1.0. A PDO with Sm -1 counts nowhere, and so does one whose Sm names no sync manager of the device.

#include "model/xmlparsing.h"

enum class SmLengthOccasion
{
    Load,
    Refresh,
};

void device_sm_lengths(str_EtherCatDevice &device, SmLengthOccasion occasion);
