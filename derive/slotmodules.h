#pragma once
// Modules in the slots of modular devices: the default modules placed at load, the catalogue look-up, and the
// module expansion that turns the placed modules into the device's module lists (mRxPdo, mTxPdo, mMailbox,
// mDictionary), by the slot or slot-group increments.

#include "model/xmlparsing.h"

// Load: places the default modules into the slots of every device of type 2 or more, expands them into the
// device's module lists and counts the drive axes. Runs once per freshly read file. What the default modules of a
// file may add is bounded far above real files (see slotmodules.cpp); a module beyond that is not placed.
void device_slotmodule_defalutset(struct_FilenameDevice *xmlfile);

// Copies the first catalogue module (group by group, module by module) whose ModuleIdent is `ident` into
// *getmodule and returns true; returns false, leaving *getmodule untouched, when the catalogue has none.
// One look-up for a caller that wants a single module (the tests pin the catalogue's order with it); placing the
// default modules builds the catalogue index of slotmodules.cpp once per file instead and follows the same order.
bool device_getmodule_byModuleIdent(struct_FilenameDevice *xmlfile, unsigned int ident, struct_module *getmodule);

// The order of a slot's modules: ascending placement number.
bool SortByInstances(const struct_slotmodule &a, const struct_slotmodule &b);

// Appends the expansion of `placed`, a module placed in `slot` of `device`, to the device's module lists: its
// PDOs with Instances and the increments applied to the slot-dependent indexes, its startup commands likewise,
// its objects and data types unchanged. All index arithmetic is 16-bit (wraps at 65536).
void device_module_expand(str_EtherCatDevice &device, const str_Slot &slot, const struct_slotmodule &placed);

// Throws the five module lists away and builds them again from the slot modules, slot by slot in vslot order and
// module by module in slotmodule order. Returns false, changing nothing, when the device has no slot; a device of
// type 0, 1 or 3 ends with empty module lists. The window then empties its module views and refills them, and
// appends the generated module commands with device_modulestartup_generate.
bool device_slotmodule_rebuild(str_EtherCatDevice &device);
