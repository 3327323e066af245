/*
 * Passes one file record through five derivation steps, which work on it in place through a
 * pointer.
 */
#include "derive/derivation.h"

#include "derive/pdodefaults.h"
#include "derive/slotmodules.h"
#include "derive/startupgen.h"

void derive_loaded_file(str_FilenameDevice &file)
{
    device_check_Slots(&file);
    device_pdo_defalutset(&file);
    device_slotmodule_defalutset(&file);
    device_startup_defalutset(&file);
    device_sm_defalutset(&file);
}
