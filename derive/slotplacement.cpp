/*
 * Turns a row of the slots table into a change of one slot's module list. slot_row_place finds the
 * slot, and the same row number, kept in Instances, then finds the module inside it. The device's
 * expanded module lists are left alone here.
 */
#include "derive/slotplacement.h"

#include "derive/slotmodules.h"
#include "derive/slotrows.h"

#include <algorithm>

namespace {

auto placedAt(QVector<struct_slotmodule> &placed, int row)
{
    return std::find_if(placed.begin(), placed.end(), [row](const struct_slotmodule &m) { return m.Instances == row; });
}

} // namespace

// device_slotmodule_rebuild also relies on this answer: a type that is not Allowed ends up without
// module data.
ManualPlacement manual_placement_of(const str_EtherCatDevice &device)
{
    if (!device_type_holds_modules(device.m_iDeviceType))
        return ManualPlacement::NoModules;
    if (device_type_identifies_modules(device.m_iDeviceType))
        return ManualPlacement::ModulesIdentified;
    return ManualPlacement::Allowed;
}

bool slot_accepts_module(const str_Slot &slot, std::uint32_t moduleIdent)
{
    return slot.ModuleIdent.isEmpty() ||
           std::any_of(slot.ModuleIdent.cbegin(), slot.ModuleIdent.cend(),
                       [moduleIdent](const str_ModuleIdent &ident) { return ident.ModuleIdent == moduleIdent; });
}

SlotPlacement slot_place_module(str_EtherCatDevice &device, int row, const str_module &module)
{
    const SlotRowPlace place = slot_row_place(device.Slots.vslot, row);
    if (!place.isValid())
        return SlotPlacement::NoSlot;
    str_Slot &slot = device.Slots.vslot[place.slot];
    // Tested before the row is searched, so a refused module leaves the one already there in
    // place.
    if (!slot_accepts_module(slot, module.TypeAttributes.ModuleIdent))
        return SlotPlacement::Refused;
    const auto placed = placedAt(slot.slotmodule, row);
    if (placed != slot.slotmodule.end()) {
        // Instances stays the same, so the order holds without sorting.
        placed->module = module;
        return SlotPlacement::Replaced;
    }
    // With modules at rows 2 and 5, placing at 3 gives 2, 5, 3, sorted to 2, 3, 5.
    slot.slotmodule.append({row, module});
    std::stable_sort(slot.slotmodule.begin(), slot.slotmodule.end(), SortByInstances);
    return SlotPlacement::Placed;
}

bool slot_remove_module(str_EtherCatDevice &device, int row)
{
    const SlotRowPlace place = slot_row_place(device.Slots.vslot, row);
    if (!place.isValid())
        return false;
    QVector<struct_slotmodule> &placed = device.Slots.vslot[place.slot].slotmodule;
    const auto found = placedAt(placed, row);
    if (found == placed.end())
        return false;
    placed.erase(found);
    return true;
}
