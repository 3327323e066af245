/*
 * Builds a one-device file in memory from small value-returning builders. Objects and sub-items
 * refer to their types by name text, so renaming a type means changing its users too.
 * dictionaryFile() fills the device before copying it into the file.
 */
#include "tests/testsupport_dictionary.h"

DataTypeSubItem subItem(std::uint32_t subIdx, const char *name, const char *type, int bits, NMTOKEN access)
{
    DataTypeSubItem sub;
    sub.SubIdx = subIdx;
    sub.Name = name;
    sub.Type = type;
    sub.BitSize = bits;
    sub.flag.Access = access;
    return sub;
}

namespace {

str_DataTypes dataType(const char *name, int bits, QVector<DataTypeSubItem> subs)
{
    str_DataTypes type;
    type.Name = name;
    type.BitSize = bits;
    type.vsubitem = subs;
    return type;
}

// BitSize is not set here; the extent is given by the lower bound and the element count.
str_DataTypes arrayType(const char *name, const char *baseType, int lBound, int elements)
{
    str_DataTypes type;
    type.Name = name;
    type.BaseType = baseType;
    type.varrayinfo = {ArrayInfo{lBound, elements}};
    return type;
}

str_Object object(std::uint16_t index, const char *name, const char *type, int bits, NMTOKEN access,
                  QVector<std::uint32_t> subDefaults = {})
{
    str_Object o;
    o.index = index;
    o.Name = name;
    o.Type = type;
    o.BitSize = bits;
    o.flags.Access = access;
    // Defaults go in by position, with no sub-index stored beside them.
    for (std::uint32_t value : subDefaults) {
        struct_Subitem sub;
        sub.Info.Info.DefaultValue = value;
        o.Info.vsubitem.append(sub);
    }
    return o;
}

} // namespace

struct_FilenameDevice dictionaryFile()
{
    struct_EtherCatDevice device;
    device.Name = "Dictionary device";
    auto &dictionary = device.Dictionary;
    // The order matters: DT1C12ARR must stay at position 4, counted from 0. Its four 16-bit UINTs
    // make the 64 bits of Elements.
    dictionary.vdatatype = {
        dataType("UINT", 16, {}),
        dataType("DT1018", 144,
                 {subItem(0, "SubIndex 000", "USINT", 8), subItem(1, "Vendor ID", "UDINT", 32),
                  subItem(2, "Product code", "UDINT", 32), subItem(3, "Extra", "DT1019", 32)}),
        dataType("DT1019", 32, {subItem(0, "SubIndex 000", "USINT", 8), subItem(3, "Serial", "UINT", 16, rw)}),
        dataType("DT1C12", 80, {subItem(0, "SubIndex 000", "USINT", 8), subItem(1, "Elements", "DT1C12ARR", 64)}),
        arrayType("DT1C12ARR", "UINT", 1, 4),
    };
    str_Object deviceType = object(0x1000, "Device type", "UDINT", 32, ro);
    deviceType.Info.DefaultValue = 5001;
    str_Object deviceName = object(0x1008, "Device name", "STRING(10)", 80, ro);
    deviceName.Info.DefaultString = "Coupler";
    // 0x1018 has three defaults for the four sub-items of DT1018, so the last has no info of its
    // own. In 0x1019 the 33 stands at position 3, which is Serial's SubIdx, not its place in
    // DT1019's list, where it comes second.
    dictionary.vobject = {deviceType,
                          deviceName,
                          object(0x1018, "Identity", "DT1018", 144, ro, {4, 0x9a, 0x1234}),
                          object(0x1019, "Other", "UDINT", 32, rw, {11, 0, 0, 33}),
                          object(0x1c12, "RxPDO assign", "DT1C12", 80, rw, {2}),
                          object(0, "Null", "UDINT", 32, ro)};
    struct_FilenameDevice file;
    file.xmlfilepath = "/fixtures/coe.xml";
    file.device = {device};
    return file;
}
