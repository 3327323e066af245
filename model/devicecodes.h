#pragma once
// The codes of the device model that the controller shares: device types, sync-manager and FMMU types, the kinds
// of controller input or output a PDO entry is linked to, and the device profiles that decide a device's type.
// The OXL records carry the first three unchanged, so the record format pins their values.

#include <cstdint>

// The device model's m_iDeviceType. The window's type box shows them counted from 1.
enum enum_OXL_DEVICE_TYPE : std::uint16_t
{
    OXL_DEVICE_TYPE_IOBlock = 0,
    OXL_DEVICE_TYPE_SingleDriver = 1,
    OXL_DEVICE_TYPE_MultiDriver = 2,   // m_iDriveAxies counts its axes
    OXL_DEVICE_TYPE_PnpIOBlock = 3,    // a coupler that identifies its modules itself (object 0xF050)
    OXL_DEVICE_TYPE_Special = 4,       // a coupler and its hand-placed modules form one device
    OXL_DEVICE_TYPE_ManualIOBlock = 5, // a coupler that needs its modules preset by hand
};

// What a device type asks of the program. The rules that depend on the type ask these questions, never the codes'
// order; a code beyond the known ones (an imported file may hold any) answers as the comparisons always did.

// Counts its drive axes in m_iDriveAxies, which the user may edit.
constexpr bool device_type_counts_axes(enum_OXL_DEVICE_TYPE type)
{
    return type == OXL_DEVICE_TYPE_MultiDriver;
}

// Starts counting its axes afresh when the default modules are placed: a drive module makes the device a
// multi-axis drive and adds an axis.
constexpr bool device_type_recounts_axes_from_modules(enum_OXL_DEVICE_TYPE type)
{
    return type == OXL_DEVICE_TYPE_MultiDriver || type == OXL_DEVICE_TYPE_PnpIOBlock;
}

// Holds modules in its slots: the default modules are placed on loading.
constexpr bool device_type_holds_modules(enum_OXL_DEVICE_TYPE type)
{
    return type >= OXL_DEVICE_TYPE_MultiDriver;
}

// Identifies its modules itself, so the user places none by hand.
constexpr bool device_type_identifies_modules(enum_OXL_DEVICE_TYPE type)
{
    return type == OXL_DEVICE_TYPE_PnpIOBlock;
}

// Needs its modules preset by hand: the export writes the slots' preset configuration.
constexpr bool device_type_presets_modules(enum_OXL_DEVICE_TYPE type)
{
    return type == OXL_DEVICE_TYPE_ManualIOBlock;
}

// Takes the indexes of the module configuration and detection objects, which the user may edit.
constexpr bool device_type_takes_module_indexes(enum_OXL_DEVICE_TYPE type)
{
    return type > OXL_DEVICE_TYPE_MultiDriver && type != OXL_DEVICE_TYPE_ManualIOBlock;
}

// Sends its modules' PDOs along with its own (the AddModule records).
constexpr bool device_type_sends_module_pdos(enum_OXL_DEVICE_TYPE type)
{
    return type == OXL_DEVICE_TYPE_MultiDriver || type == OXL_DEVICE_TYPE_Special;
}

// Sends the file's module catalogue with the device (the Module records): a coupler whose modules are plugged.
constexpr bool device_type_sends_module_catalogue(enum_OXL_DEVICE_TYPE type)
{
    return type == OXL_DEVICE_TYPE_PnpIOBlock || type == OXL_DEVICE_TYPE_ManualIOBlock;
}

// A sync manager's Smtype and an FMMU's m_FmmuType; the model uses 0 to 4 only.
enum enum_OXL_SMFMMU_TYPE : std::uint8_t
{
    OXL_UnknownType = 0,
    OXL_MBoxOut = 1,
    OXL_MBoxIn = 2,
    OXL_Outputs = 3,
    OXL_Inputs = 4,
    OXL_DyOutputs = 5,
    OXL_DyInputs = 6,
    OXL_Local = 7,
};

// The controller input or output a PDO entry is linked to (its Linkto); -3 is not used.
enum enum_OXL_PDO_TYPE : std::int32_t
{
    OXL_PDO_TYPE_NONE = 0,
    OXL_PDO_TYPE_DIN = -1,
    OXL_PDO_TYPE_DOUT = -2,
    OXL_PDO_TYPE_I16_AIN = -4,
    OXL_PDO_TYPE_I32_AIN = -5,
    OXL_PDO_TYPE_FLOAT_AIN = -6,
    OXL_PDO_TYPE_I16_AOUT = -7,
    OXL_PDO_TYPE_I32_AOUT = -8,
    OXL_PDO_TYPE_FLOAT_AOUT = -9,
    OXL_PDO_TYPE_ENCODER32 = -10,
};

// Device profile numbers (ProfileNo of a device or a module) that the device type follows.
constexpr std::uint32_t kNoDeviceProfile = 0;
constexpr std::uint32_t kDriveProfile = 402;          // a drive; as a module's profile, one drive axis
constexpr std::uint32_t kModularDeviceProfile = 5001; // a modular device that identifies its modules
