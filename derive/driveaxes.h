#pragma once
// The number of drive axes a device has once the user gives it a device type: the device panel stores it when the
// type changes, and a multi-axis drive's number can then be edited by hand.

#include "model/xmlparsing.h"

// Multi-axis drive: with slot groups, one more than the largest group among the slots whose name contains "Axis"
// (case-sensitive; 0 without such a slot), else one axis per slot. Single drive: 1. Any other type: 0.
int drive_axes_for_type(const str_EtherCatDevice &device, int type);
