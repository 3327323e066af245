#pragma once
// The length of a device's sync managers, from the PDOs assigned to them. One rule at load and whenever the
// sync-manager views are filled, so that an export gives the same bytes whether or not the device was shown:
//
// - every process-data sync manager is the sum of the device and then the module receive PDOs on it if it is an
//   outputs sync manager (type 3), of the device and module transmit PDOs if it is an inputs one (type 4); fixed,
//   mandatory and optional PDOs count alike, a PDO of the other direction counts nothing;
// - a mailbox sync manager (type 1 or 2) takes its DefaultSize at load and keeps its length afterwards.
//
// The sizes are turned into bits, added, and the total is turned into byte.bit once, so eight 1-bit PDOs give 1.0.
// A PDO with Sm -1 counts nowhere, and so does one whose Sm names no sync manager of the device.

#include "model/xmlparsing.h"

enum class SmLengthOccasion
{
    Load,
    Refresh,
};

void device_sm_lengths(str_EtherCatDevice &device, SmLengthOccasion occasion);
