#pragma once
// The load-time defaults of slots, PDOs and sync managers. Each visits the devices of the file in list order and
// works on each device in place. They accumulate, so each runs once per freshly read file (see derivation.h).

#include "model/xmlparsing.h"

// Settles the device-level, slot-group and per-slot index and PDO increments of modular devices.
void device_check_Slots(struct_FilenameDevice *xmlfile);

// Replaces every oversampled PDO (OSFac, OSMax and OSIndexInc all above 0) by its instances OSMin..OSMax, as far
// as the file's oversampling budget reaches (see pdodefaults.cpp); past it, by its first instance only. Each PDO that
// got fewer instances than it asks for is noted in the file's oversamplingBounds.
void device_pdo_defalutset(struct_FilenameDevice *xmlfile);

// Computes every sync manager's length: a mailbox its default size, the others from the device and module PDOs
// assigned to them, by the rule the sync-manager views use (see smlength.h).
void device_sm_defalutset(struct_FilenameDevice *xmlfile);
