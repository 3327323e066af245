#pragma once
// The derivation a freshly read ESI file goes through once, before it joins the list of loaded files.

#include "model/xmlparsing.h"

// Runs, in this order: device_check_Slots, device_pdo_defalutset, device_slotmodule_defalutset,
// device_startup_defalutset, device_sm_defalutset. The order matters: the commands are generated from the
// expanded PDO lists and the module PDOs of the default modules, and the lengths are summed over the final lists.
// The steps accumulate, so this runs exactly once per file record (an imported OXL file never goes through it).
void derive_loaded_file(str_FilenameDevice &file);
