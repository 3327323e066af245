/*
 * Fills just the four identifying fields of a device and returns it by value; the rest keep the
 * struct's defaults.
 */
#include "tests/testsupport_devices.h"

struct_EtherCatDevice libraryDevice(const char *name, const char *type, std::uint32_t productCode,
                                    std::uint32_t revision)
{
    struct_EtherCatDevice device;
    device.Name = name;
    device.TypeAttributes.type = type;
    device.TypeAttributes.Product_Code = productCode;
    device.TypeAttributes.Revision_No = revision;
    return device;
}
