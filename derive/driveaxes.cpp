/*
 * Derives an axis count from the device type and looks at the slots only for the multi-axis type.
 */
#include "derive/driveaxes.h"

#include <algorithm>

namespace {

int axesOfMultiDriver(const str_EtherCatDevice &device)
{
    if (device.Slots.Attributes.m_MaxSlotGroupCount == 0)
        return device.Slots.vslot.size();
    // A slot without a SlotGroup attribute (-1) counts for no group.
    int largestGroup = -1;
    for (const str_Slot &slot : device.Slots.vslot) {
        if (slot.Attributes.m_SlotGroup >= 0 && slot.Name.contains("Axis"))
            largestGroup = std::max(largestGroup, slot.Attributes.m_SlotGroup);
    }
    // Groups count from 0: "Axis" slots in groups 0 and 2 give 3, although group 1 has none.
    return largestGroup + 1;
}

} // namespace

int drive_axes_for_type(const str_EtherCatDevice &device, int type)
{
    switch (type) {
    case OXL_DEVICE_TYPE_MultiDriver:
        return axesOfMultiDriver(device);
    case OXL_DEVICE_TYPE_SingleDriver:
        return 1;
    default:
        return 0;
    }
}
