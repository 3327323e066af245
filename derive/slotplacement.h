#pragma once
// The user's own placement of modules in the slots of a modular device: which device types take modules by hand,
// which modules a slot accepts, and placing or removing the module at a row of the slots table (slotrows.h). The
// window turns each result into its message; afterwards the module data is rebuilt (device_slotmodule_rebuild).

#include "model/xmlparsing.h"

// Whether modules can be placed and removed by hand in a device of this type.
enum class ManualPlacement
{
    Allowed,
    NoModules,        // I/O blocks and single drives have no modules
    ModulesIdentified // a coupler that identifies its modules needs no preset
};
ManualPlacement manual_placement_of(const str_EtherCatDevice &device);

// A slot with an empty ModuleIdent list accepts every module, otherwise only the identities it lists.
bool slot_accepts_module(const str_Slot &slot, std::uint32_t moduleIdent);

enum class SlotPlacement
{
    NoSlot,   // the row belongs to no slot: nothing placed
    Refused,  // the slot does not accept the module: nothing placed
    Placed,   // the row was empty; the slot's modules stay sorted by Instances
    Replaced, // the module at the row was replaced
};

// Places a copy of `module` at table row `row` of the device's slots.
SlotPlacement slot_place_module(str_EtherCatDevice &device, int row, const str_module &module);

// Removes the first module placed at table row `row`; false when the row has no slot or no module.
bool slot_remove_module(str_EtherCatDevice &device, int row);
