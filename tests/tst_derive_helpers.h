/*
 * Builds device, slot and module records by value, together with the command lists a test expects
 * from them. Index, sub-index and bit length triples go through makePdo and makeModulePdo, which
 * take the size from the table in sizeOf. exampleDevice, exampleDeviceCommands and
 * exampleModuleCommands describe the same PDOs, so a change to one needs the matching change in
 * the others. For a comparison, COMPARE_COMMANDS sends both lists through describeAll and describe
 * before it compares the records themselves.
 */
#pragma once
// Builders and printers shared by the derivation tests: small hand-made records, and command lists turned into
// one line per command so that a failing comparison names the first command that differs.

#include "model/xmlparsing.h"

#include <QHash>
#include <QStringList>
#include <QtTest>

#include <initializer_list>

// The field order matters: callers write plain triples, so {0x7011, 2, 16} means index 0x7011,
// sub-index 2, 16 bits.
struct EntrySpec
{
    std::uint16_t index;
    std::uint32_t subIndex;
    std::int32_t bits;
};

// The type is passed as a number: 1 and 2 for the mailboxes, 3 for outputs, 4 for inputs. A
// default size of 0 is what the process data sync managers get in usualSms.
inline str_SM makeSm(std::uint8_t number, std::uint8_t smtype, std::uint16_t defaultSize = 0, bool virtualSm = false)
{
    str_SM sm;
    sm.SM = number;
    sm.Smtype = enum_OXL_SMFMMU_TYPE(smtype);
    sm.Attributes.DefaultSize = defaultSize;
    sm.Attributes.m_Virtual = virtualSm ? 1 : 0;
    return sm;
}

// The four sync managers of a usual slave: MBoxOut, MBoxIn, Outputs, Inputs.
inline QVector<str_SM> usualSms()
{
    // The position in the list equals the sync manager number, so PDOs made with sm 2 or 3 refer
    // to the third and fourth element.
    return {makeSm(0, 1, 128), makeSm(1, 2, 128), makeSm(2, 3), makeSm(3, 4)};
}

// The byte.bit size of a PDO with these entries, written out rather than worked out with the rule the code under
// test applies (whole bytes, then the left-over bits as the first decimal). A PDO of a size not listed stops the
// test: add its size here.
inline float sizeOf(std::initializer_list<EntrySpec> entries)
{
    // Padding counts like any other entry: 8 and 16 bits add up to 24, which the table gives as
    // 3.0.
    int bits = 0;
    for (const EntrySpec &e : entries)
        bits += e.bits;
    // The digit behind the point is a count of bits, not a tenth of a byte: 12 bits are one byte
    // and four bits, so 1.4, and 17 bits are 2.1.
    static const QHash<int, float> sizes = {
        {0, 0.0f},  {1, 0.1f},  {2, 0.2f},  {3, 0.3f},  {4, 0.4f},  {5, 0.5f},  {6, 0.6f},
        {7, 0.7f},  {8, 1.0f},  {9, 1.1f},  {12, 1.4f}, {16, 2.0f}, {17, 2.1f}, {24, 3.0f},
        {32, 4.0f}, {40, 5.0f}, {48, 6.0f}, {56, 7.0f}, {64, 8.0f},
    };
    // value() would return 0.0 for a missing key, and the test would then expect a wrong size
    // without saying so; qFatal ends the program instead.
    if (!sizes.contains(bits))
        qFatal("sizeOf: no byte.bit size written out for %d bits", bits);
    return sizes.value(bits);
}

// Names, data types and entry offsets keep their defaults; a test that compares them has to set
// them on the returned record.
inline str_PDOList makePdo(std::uint16_t index, std::int32_t sm, std::initializer_list<EntrySpec> entries,
                           bool fixed = false)
{
    str_PDOList pdo;
    pdo.IndexAttributes.Index = index;
    pdo.Attributes.SM = sm;
    pdo.Attributes.Fixed = fixed;
    for (const EntrySpec &e : entries) {
        str_EntryPDOContent entry;
        entry.Index = e.index;
        entry.SubIndex = e.subIndex;
        entry.Bitlen = e.bits;
        // The order of the triples is kept, and it decides the sub-index of each mapping command:
        // in the worked example the first entry of 0x1600 goes to sub-index 1, the second to 2.
        pdo.Entry.vPdo_c.append(entry);
    }
    pdo.Size = sizeOf(entries);
    return pdo;
}

// The group flag is called m_DependOnSlotGroup in an entry's index, while the index of a module
// command calls it DependOnSlotGroup.
inline str_moduleEntry makeModuleEntry(const EntrySpec &e, bool dependOnSlot = false, bool dependOnGroup = false)
{
    str_moduleEntry entry;
    entry.indexAttributes.index = e.index;
    entry.indexAttributes.DependOnSlot = dependOnSlot;
    entry.indexAttributes.m_DependOnSlotGroup = dependOnGroup;
    // A module entry gets 16 bits of the sub-index, whereas makePdo hands on the full 32-bit
    // value; 0x10001 would arrive here as 1.
    entry.SubIndex = std::uint16_t(e.subIndex);
    entry.BitLen = e.bits;
    return entry;
}

// The entries are made without slot dependence, and so is the PDO index. A test that needs either
// flag sets it afterwards, as catalogueModule does for the index.
inline modulePdo makeModulePdo(std::uint16_t index, std::int32_t sm, std::initializer_list<EntrySpec> entries,
                               bool fixed = false)
{
    modulePdo pdo;
    pdo.indexAttributes.index = index;
    pdo.Attributes.SM = sm;
    pdo.Attributes.Fixed = fixed;
    for (const EntrySpec &e : entries)
        pdo.vEntry.append(makeModuleEntry(e));
    pdo.size = sizeOf(entries);
    return pdo;
}

// strData is stored as given and not worked out from data, so both have to be passed in agreement.
// The complete-access flag and its list keep their defaults.
inline str_InitCmd deviceCmd(std::uint16_t index, std::uint8_t subIndex, std::uint16_t dataBytes, std::uint32_t data,
                             const char *comment, const char *strData, NMTOKEN transition = PS)
{
    str_InitCmd cmd;
    cmd.Transition = transition;
    cmd.Index = index;
    cmd.SubIndex = subIndex;
    cmd.DataBytes = dataBytes;
    cmd.Data = data;
    cmd.Comment = comment;
    cmd.strData = strData;
    return cmd;
}

// Unlike deviceCmd, this one has a fixed transition, PS, and a 16-bit sub-index.
inline str_moduleInitCmd moduleCmd(std::uint16_t index, std::uint16_t subIndex, std::uint16_t dataBytes,
                                   std::uint32_t data, const char *comment, const char *strData)
{
    str_moduleInitCmd cmd;
    cmd.Transition = PS;
    cmd.indexAttributes.index = index;
    cmd.SubIndex = subIndex;
    cmd.DataBytes = dataBytes;
    cmd.Data = data;
    cmd.Comment = comment;
    cmd.strData = strData;
    return cmd;
}

// With complete access the values travel in the list, so sub-index and single value are 0.
// dataBytes is not computed from caData; the caller states it.
inline str_moduleInitCmd moduleCaCmd(std::uint16_t index, std::uint16_t dataBytes, const char *comment,
                                     const char *strData, QVector<std::uint32_t> caData)
{
    str_moduleInitCmd cmd = moduleCmd(index, 0, dataBytes, 0, comment, strData);
    cmd.bIfCA = 1;
    cmd.m_CADataList = caData;
    return cmd;
}

// The worked example of the startup commands: receive PDO 0x1600 on SM 2 with 0x7000:01 (8 bits) and 0x7011:02
// (16 bits), transmit PDO 0x1A00 on SM 3 with 0x6000:01 (1 bit), PdoAssign and PdoConfig set. The device list
// gets `own` (the file's command) and behind it the clears and mappings; the module list the assignment.
inline QVector<str_InitCmd> exampleDeviceCommands(const str_InitCmd &own)
{
    // A mapping value packs index, sub-index and bit length: 0x7011, 02 and 16 bits (0x10) give
    // 0x70110210. The order is part of the expectation: sub-index 0 is set to 0 before the entries
    // are written and gets the count last. The blank at the end of "0x00 " and "0x2 " belongs to
    // the expected text.
    return {
        own,
        deviceCmd(0x1C12, 0, 1, 0, "clear pdo 0x1c12 entry", "0x00 "),
        deviceCmd(0x1C13, 0, 1, 0, "clear pdo 0x1c13 entry", "0x00 "),
        deviceCmd(0x1600, 0, 1, 0, "clear pdo 0x1600 entry", "0x00 "),
        deviceCmd(0x1600, 1, 4, 0x70000108, "download pdo 0x1600 entry", "0x70000108"),
        deviceCmd(0x1600, 2, 4, 0x70110210, "download pdo 0x1600 entry", "0x70110210"),
        deviceCmd(0x1600, 0, 1, 2, "download pdo 0x1600 entry count", "0x2 "),
        deviceCmd(0x1A00, 0, 1, 0, "clear pdo 0x1a00 entry", "0x00 "),
        deviceCmd(0x1A00, 1, 4, 0x60000101, "download pdo 0x1a00 entry", "0x60000101"),
        deviceCmd(0x1A00, 0, 1, 1, "download pdo 0x1a00 entry count", "0x1 "),
    };
}

inline QVector<str_moduleInitCmd> exampleModuleCommands()
{
    // For each sync manager the PDO index goes to sub-index 1 first and the count to sub-index 0
    // after it. The two blanks before "count" are part of the compared text.
    return {
        moduleCmd(0x1C12, 1, 2, 0x1600, "download pdo 0x1c12 index", "0x1600"),
        moduleCmd(0x1C12, 0, 1, 1, "download pdo 0x1c12  count", "0x1 "),
        moduleCmd(0x1C13, 1, 2, 0x1A00, "download pdo 0x1c13 index", "0x1a00"),
        moduleCmd(0x1C13, 0, 1, 1, "download pdo 0x1c13  count", "0x1 "),
    };
}

// Values are written in hexadecimal without prefix: 0x10 and 0xff give "10,ff". An empty list
// gives an empty text, which shows as [] in the line.
inline QString caText(const QVector<std::uint32_t> &values)
{
    QStringList parts;
    for (std::uint32_t v : values)
        parts << QString::number(v, 16);
    return parts.join(QLatin1Char(','));
}

// Every field of a command on one line.
inline QString describe(const str_InitCmd &c)
{
    // The three texts go in with one arg call, so a percent sign inside the comment is not taken
    // for a place marker of strData. The quotes make blanks at the end of a text visible.
    return QStringLiteral("T%1 %2:%3 bytes=%4 data=%5 ca=%6 [%7] '%8' '%9'")
        .arg(int(c.Transition))
        .arg(c.Index, 0, 16)
        .arg(int(c.SubIndex))
        .arg(c.DataBytes)
        .arg(c.Data, 0, 16)
        .arg(int(c.bIfCA))
        .arg(caText(c.m_CADataList), QString::fromUtf8(c.Comment), QString::fromUtf8(c.strData));
}

inline QString describe(const str_moduleInitCmd &c)
{
    // The three index flags are printed without separators: slot=100 is a command that depends on
    // the slot but not on the group and does not adapt automatically.
    return QStringLiteral("T%1 %2:%3 bytes=%4 data=%5 ca=%6 [%7] '%8' '%9' inst=%10 slot=%11%12%13")
        .arg(int(c.Transition))
        .arg(c.indexAttributes.index, 0, 16)
        .arg(int(c.SubIndex))
        .arg(c.DataBytes)
        .arg(c.Data, 0, 16)
        .arg(int(c.bIfCA))
        .arg(caText(c.m_CADataList), QString::fromUtf8(c.Comment), QString::fromUtf8(c.strData))
        .arg(c.Instances)
        .arg(int(c.indexAttributes.DependOnSlot))
        .arg(int(c.indexAttributes.DependOnSlotGroup))
        .arg(int(c.indexAttributes.AdaptAutomatically));
}

// Overload resolution picks the describe for the element type, so one template serves device and
// module commands.
template <typename Cmd> QStringList describeAll(const QVector<Cmd> &list)
{
    QStringList lines;
    for (const Cmd &c : list)
        lines << describe(c);
    return lines;
}

// Compares two command lists line by line (the failure message shows the first differing command), then as
// records, so no field escapes.
#define COMPARE_COMMANDS(actual, expected)                                                                             \
    do {                                                                                                               \
        QCOMPARE(describeAll(actual), describeAll(expected));                                                          \
        QVERIFY((actual) == (expected));                                                                               \
    } while (false)

// ---------------------------------------------------------------------------------------------------------------
// Devices, files, slots and modules the derivation tests share

inline str_PDOList oversampledInputs(int osMin, int osMax, int osFac = 1, int osIndexInc = 16)
{
    // The defaults keep a factor of 1 and move the entry index by 16 per instance, so the fourth
    // instance of 0x6000 would have 0x6000 + 3 * 16 = 0x6030.
    str_PDOList pdo = makePdo(0x1A00, 3, {{0x6000, 1, 16}});
    pdo.Name = "Inputs";
    pdo.Attributes.Mandatory = true;
    pdo.Attributes.SU = 2;
    pdo.Attributes.m_OSFac = osFac;
    pdo.Attributes.m_OSMin = osMin;
    pdo.Attributes.m_OSMax = osMax;
    pdo.Attributes.m_OSIndexInc = osIndexInc;
    return pdo;
}

inline str_EtherCatDevice exampleDevice()
{
    str_EtherCatDevice device;
    device.vSM = usualSms();
    device.Mailbox.COE.Attributes.PdoAssign = true;
    device.Mailbox.COE.Attributes.PdoConfig = true;
    device.RxPdo.vpdo = {makePdo(0x1600, 2, {{0x7000, 1, 8}, {0x7011, 2, 16}})};
    device.TxPdo.vpdo = {makePdo(0x1A00, 3, {{0x6000, 1, 1}})};
    // exampleDeviceCommands expects this command first; a test has to pass an equal one as its own
    // argument.
    device.Mailbox.COE.InitCmd.vinitcmd = {deviceCmd(0x8000, 1, 2, 0x10, "from the file", "0x10")};
    return device;
}

// The device is copied into the record, so later changes to the argument do not reach the file.
inline str_FilenameDevice fileOf(const str_EtherCatDevice &device)
{
    str_FilenameDevice file;
    file.device.append(device);
    return file;
}

inline str_Slot slotWith(std::uint32_t maxInstances, const char *name = "Slot")
{
    str_Slot slot;
    slot.Name = name;
    slot.Attributes.MaxInstances = maxInstances;
    // -1 stands for no group and has to be set explicitly, because 0 is a valid group number.
    slot.Attributes.m_SlotGroup = -1;
    return slot;
}

inline str_EtherCatDevice modularDevice(std::uint16_t type = 2)
{
    str_EtherCatDevice device;
    device.m_iDeviceType = enum_OXL_DEVICE_TYPE(type);
    device.vSM = usualSms();
    // The increments of the device and of its slot differ, so a derived index tells which one was
    // used: one step from 0x6000 leads to 0x6800 with the device's, to 0x6010 with the slot's.
    device.Slots.Attributes.SlotIndexIncrement = 0x800;
    device.Slots.Attributes.SlotPdoIncrement = 0x80;
    str_Slot slot = slotWith(4);
    slot.Attributes.SlotPdoIncrement = 1;
    slot.Attributes.SlotIndexIncrement = 0x10;
    device.Slots.vslot = {slot};
    return device;
}

// The PDO index depends on the slot while its entry does not. The type name gets the ending
// "-type", so a test can tell it from the module name.
inline str_module catalogueModule(std::uint32_t ident, std::uint32_t profile, const char *name)
{
    str_module module;
    module.Name = name;
    module.TypeAttributes.ModuleIdent = ident;
    module.TypeAttributes.Name = QByteArray(name) + "-type";
    module.m_profileNO = profile;
    modulePdo tx = makeModulePdo(0x1A00, 3, {{0x6000, 1, 16}});
    tx.indexAttributes.DependOnSlot = true;
    module.TxPdo.vpdo = {tx};
    return module;
}

// Each pair holds a module ident and whether it is the slot's default. The order is kept, and
// neither duplicates nor several defaults are refused.
inline str_Slot slotAccepting(std::initializer_list<std::pair<std::uint32_t, bool>> idents,
                              std::uint32_t maxInstances = 1)
{
    str_Slot slot = slotWith(maxInstances);
    slot.Attributes.SlotPdoIncrement = 1;
    slot.Attributes.SlotIndexIncrement = 0x10;
    for (const auto &ident : idents) {
        str_ModuleIdent accepted;
        accepted.ModuleIdent = ident.first;
        accepted.Attributes.Default = ident.second ? 1 : 0;
        slot.ModuleIdent.append(accepted);
    }
    return slot;
}

// Ident 0x20 occurs in both groups, as "DI" and "DI twin", so a lookup by ident shows by the name
// which one it took. The blanks around the group comments are kept as part of the text.
inline str_FilenameDevice catalogueFile(const str_EtherCatDevice &device)
{
    str_FilenameDevice file;
    str_commentmodule io;
    io.comment = " IO ";
    io.vmodule = {catalogueModule(0x20, 0, "DI")};
    str_commentmodule drives;
    drives.comment = " Drives ";
    drives.vmodule = {catalogueModule(0x40, 402, "Axis"), catalogueModule(0x20, 0, "DI twin")};
    file.vcommentmodule = {io, drives};
    file.device.append(device);
    return file;
}
