#pragma once
// The OXL record format the controller loads: record types, enumerations, every record layout, and the little-endian
// byte writer and reader that turn a layout into bytes and back on any host. The writers, the dump and the import all
// go through this one module, so the layout of a record is spelled out exactly once: in its wire() field list.
//
// A record is a fixed head, optionally followed by a run of fixed-size elements. Head and element layouts are
// separate structs here; a writer puts the head, then the elements, and the head's m_iSize counts them all.

#include "model/devicecodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

enum enum_OXL_ITEM_TYPE : std::uint32_t
{
    OXL_ITEM_END = 0,
    OXL_ITEM_General = 40000,
    OXL_ITEM_SM = 40001,
    OXL_ITEM_DC = 40002,
    OXL_ITEM_RxPdo = 40003,
    OXL_ITEM_TxPdo = 40004,
    OXL_ITEM_EoE = 40005,
    OXL_ITEM_CoE = 40006,
    OXL_ITEM_Slot = 40007,
    OXL_ITEM_EEPROM = 40008,           // reserved, never written
    OXL_ITEM_ObjectDetectType = 40009, // reserved
    OXL_ITEM_ObjectConfigType = 40010, // reserved
    OXL_ITEM_ObjectModule = 40011,     // reserved
    OXL_ITEM_SubObjectType = 40012,    // reserved
    OXL_ITEM_ModuleType = 40013,
    OXL_ITEM_FMMU = 40014,
    OXL_ITEM_SlotPreConfig = 40015,
    OXL_ITEM_DeviceMoreInfo = 40016,
    OXL_ITEM_ModuleRxPDOType = 40100, // reserved
    OXL_ITEM_ModuleTxPDOType = 40101, // reserved
    OXL_ITEM_ModuleTPDOEntryType = 40102,
    OXL_ITEM_ModuleRPDOEntryType = 40103,
    OXL_ITEM_ModuleCoEInitCmdType = 40104,
    OXL_ITEM_ModuleDictDT = 40105,     // reserved
    OXL_ITEM_ModuleDictObject = 40106, // reserved
};

// The device model's codes travel unchanged; the controller knows them by these values.
static_assert(OXL_DEVICE_TYPE_IOBlock == 0 && OXL_DEVICE_TYPE_SingleDriver == 1 && OXL_DEVICE_TYPE_MultiDriver == 2 &&
                  OXL_DEVICE_TYPE_PnpIOBlock == 3 && OXL_DEVICE_TYPE_Special == 4 && OXL_DEVICE_TYPE_ManualIOBlock == 5,
              "device types as the controller numbers them");
static_assert(OXL_UnknownType == 0 && OXL_MBoxOut == 1 && OXL_MBoxIn == 2 && OXL_Outputs == 3 && OXL_Inputs == 4 &&
                  OXL_DyOutputs == 5 && OXL_DyInputs == 6 && OXL_Local == 7,
              "sync-manager and FMMU types as the controller numbers them");
static_assert(OXL_PDO_TYPE_NONE == 0 && OXL_PDO_TYPE_DIN == -1 && OXL_PDO_TYPE_DOUT == -2 &&
                  OXL_PDO_TYPE_I16_AIN == -4 && OXL_PDO_TYPE_I32_AIN == -5 && OXL_PDO_TYPE_FLOAT_AIN == -6 &&
                  OXL_PDO_TYPE_I16_AOUT == -7 && OXL_PDO_TYPE_I32_AOUT == -8 && OXL_PDO_TYPE_FLOAT_AOUT == -9 &&
                  OXL_PDO_TYPE_ENCODER32 == -10,
              "PDO link types as the controller numbers them");

// Version word of DeviceMoreInfo and the version text of the dump's first line.
constexpr std::uint32_t OXL_FORMAT_VERSION = 0x10028;
constexpr const char *OXL_VERSION_TEXT = "V1.0.28";
// DeviceMoreInfo holds at most this many text bytes (no terminator), and the complete-access block of a CoE record
// at most OXL_CA_BLOCK_MAX bytes.
constexpr std::size_t OXL_DEVICE_TEXT_MAX = 1000;
constexpr std::size_t OXL_CA_BLOCK_MAX = 4096;
// Readers refuse records longer than this: no writer produces one, and it bounds what a corrupt length can make a
// reader allocate or print.
constexpr std::uint32_t OXL_RECORD_SIZE_MAX = 16u * 1024u * 1024u;

// Lists a layout's fields once, in wire order; the byte writer, the byte reader, the size check and the record
// decoder (which names each field by wireNames()) all walk it.
#define OXL_WIRE(...)                                                                                                  \
    static constexpr const char *wireNames()                                                                           \
    {                                                                                                                  \
        return #__VA_ARGS__;                                                                                           \
    }                                                                                                                  \
    template <typename Visitor> constexpr void wire(Visitor &visit)                                                    \
    {                                                                                                                  \
        visit(__VA_ARGS__);                                                                                            \
    }                                                                                                                  \
    template <typename Visitor> constexpr void wire(Visitor &visit) const                                              \
    {                                                                                                                  \
        visit(__VA_ARGS__);                                                                                            \
    }

// Every record begins with these two words.
struct struct_OXL_ItemHead
{
    std::uint32_t m_iItemType = 0;
    std::uint32_t m_iSize = 0;
    OXL_WIRE(m_iItemType, m_iSize)
};

struct struct_OXL_EtherCatDeviceType // General, 40000
{
    std::uint32_t m_iItemType = OXL_ITEM_General;
    std::uint32_t m_iSize = 0;
    std::uint32_t m_iVendor_Id = 0;
    std::uint32_t m_iProduct_Code = 0;
    std::uint32_t m_iRevision_No = 0;
    std::uint32_t m_iSerial_No = 0;
    std::uint16_t m_iDeviceType = 0;
    std::uint16_t m_bSdoSupport = 0;
    std::uint16_t m_iSlotCount = 0;
    std::uint16_t m_bEoeSupport = 0;
    std::uint8_t m_bHasOD = 0;
    std::uint8_t m_bListOD = 0;
    std::uint8_t m_bPdoReadVerify = 0;
    std::uint8_t m_bAddAlign = 0;
    std::uint32_t m_iAlignSign = 0;
    std::uint32_t m_iAlignSign2 = 0;
    std::uint16_t m_iDrive1600Write = 0;
    std::uint16_t m_iDrive1600Offset = 0;
    std::uint16_t m_iDriveAxies = 0;
    std::uint16_t m_iModuleTypeMax = 0;
    OXL_WIRE(m_iItemType, m_iSize, m_iVendor_Id, m_iProduct_Code, m_iRevision_No, m_iSerial_No, m_iDeviceType,
             m_bSdoSupport, m_iSlotCount, m_bEoeSupport, m_bHasOD, m_bListOD, m_bPdoReadVerify, m_bAddAlign,
             m_iAlignSign, m_iAlignSign2, m_iDrive1600Write, m_iDrive1600Offset, m_iDriveAxies, m_iModuleTypeMax)
};

// The head shared by SM (40001), DC (40002), FMMU (40014) and ModuleCoEInitCmdType (40104): the two words and a
// count of the elements that follow.
struct struct_OXL_CountedHead
{
    std::uint32_t m_iItemType = 0;
    std::uint32_t m_iSize = 0;
    std::uint32_t m_iCount = 0;
    OXL_WIRE(m_iItemType, m_iSize, m_iCount)
};
using struct_OXL_SmType = struct_OXL_CountedHead;
using struct_OXL_DcType = struct_OXL_CountedHead;
using struct_OXL_FmmuType = struct_OXL_CountedHead;
using struct_OXL_moduleInitCmdType = struct_OXL_CountedHead;

struct struct_OXL_SmAttributes
{
    std::uint16_t m_iStartAddress = 0;
    std::uint16_t m_iMinSize = 0;
    std::uint16_t m_iMaxSize = 0;
    std::uint16_t m_iDefaultSize = 0;
    std::uint32_t ControlByte = 0;
    std::uint32_t Enable = 0;
    OXL_WIRE(m_iStartAddress, m_iMinSize, m_iMaxSize, m_iDefaultSize, ControlByte, Enable)
};

struct struct_OXL_DcAttributes
{
    std::array<std::uint8_t, 24> m_aDesc{};
    std::uint32_t AssignActivate = 0;
    OXL_WIRE(m_aDesc, AssignActivate)
};

// The head of RxPdo/TxPdo (40003/40004) and of ModuleRPDOEntryType/ModuleTPDOEntryType (40103/40102).
struct struct_OXL_PDOListType
{
    std::uint32_t m_iItemType = 0;
    std::uint32_t m_iSize = 0;
    std::uint8_t Fixed = 0;
    std::uint8_t Mandatory = 0;
    std::uint16_t m_bVirtual = 0;
    std::int32_t SM = 0;
    std::int32_t SU = 0;
    std::uint16_t IndexAttributes = 0;
    std::uint16_t m_rev = 0;
    std::uint32_t m_iCount = 0;
    OXL_WIRE(m_iItemType, m_iSize, Fixed, Mandatory, m_bVirtual, SM, SU, IndexAttributes, m_rev, m_iCount)
};
using struct_OXL_moduleEntryType = struct_OXL_PDOListType;

struct struct_OXL_EntryPDOContent
{
    std::uint16_t m_bFixed = 0;
    std::uint16_t Index = 0;
    std::uint32_t SubIndex = 0;
    std::int32_t Bitlen = 0;
    std::int32_t bLinkTo = 0;
    std::int32_t LinkToData = 0;
    OXL_WIRE(m_bFixed, Index, SubIndex, Bitlen, bLinkTo, LinkToData)
};

struct struct_OXL_EOE // 40005
{
    std::uint32_t m_iItemType = OXL_ITEM_EoE;
    std::uint32_t m_iSize = 0;
    std::uint8_t m_bIP = 0;
    std::uint8_t m_bMAC = 0;
    std::uint8_t m_bTimeStamp = 0;
    std::uint8_t m_iInitCmdCount = 0;
    OXL_WIRE(m_iItemType, m_iSize, m_bIP, m_bMAC, m_bTimeStamp, m_iInitCmdCount)
};

// One startup command of the EoE and CoE records.
struct struct_OXL_InitCmd
{
    std::uint16_t Transition = 0;
    std::uint16_t Index = 0;
    std::uint8_t SubIndex = 0;
    std::uint8_t bIfCA = 0;
    std::uint16_t DataBytes = 0;
    std::uint32_t Data = 0;
    OXL_WIRE(Transition, Index, SubIndex, bIfCA, DataBytes, Data)
};

struct struct_OXL_COE // 40006; its commands are followed by the complete-access data block
{
    std::uint32_t m_iItemType = OXL_ITEM_CoE;
    std::uint32_t m_iSize = 0;
    std::uint8_t m_bSdoInfo = 0;
    std::uint8_t m_bPdoAssign = 0;
    std::uint8_t m_bPdoUpload = 0;
    std::uint8_t m_bPdoConfig = 0;
    std::uint8_t m_bSegmentedSdo = 0;
    std::uint8_t m_bCompleteAccess = 0;
    std::uint8_t m_bDiagHistory = 0;
    std::uint8_t m_iInitCmdCount = 0; // 255 stands for "255 or more"
    OXL_WIRE(m_iItemType, m_iSize, m_bSdoInfo, m_bPdoAssign, m_bPdoUpload, m_bPdoConfig, m_bSegmentedSdo,
             m_bCompleteAccess, m_bDiagHistory, m_iInitCmdCount)
};

struct struct_OXL_Slots // 40007
{
    std::uint32_t m_iItemType = OXL_ITEM_Slot;
    std::uint32_t m_iSize = 0;
    std::uint16_t m_iMaxSlotCount = 0;
    std::uint8_t m_bDownloadModuleIdentList = 0;
    std::uint8_t m_bDownloadModuleIdentAddressList = 0;
    std::uint16_t m_iSlotPdoIncrement = 0;
    std::uint16_t m_iSlotIndexIncrement = 0;
    std::uint16_t m_iCurSlotCount = 0;
    std::uint16_t m_iRev = 0;
    OXL_WIRE(m_iItemType, m_iSize, m_iMaxSlotCount, m_bDownloadModuleIdentList, m_bDownloadModuleIdentAddressList,
             m_iSlotPdoIncrement, m_iSlotIndexIncrement, m_iCurSlotCount, m_iRev)
};

struct struct_OXL_SlotContent
{
    std::uint32_t m_iMinInstances = 0;
    std::uint32_t m_iMaxInstances = 0;
    std::uint32_t SlotIndexIncrement = 0;
    std::uint32_t SlotPdoIncrement = 0;
    std::uint16_t m_bModuleIdent = 0;
    std::uint16_t m_iModuleIdentOrClassCount = 0;
    std::array<std::uint32_t, 24> ModuleIdent{};
    std::array<std::uint8_t, 8> aModuleClassIndex{};
    OXL_WIRE(m_iMinInstances, m_iMaxInstances, SlotIndexIncrement, SlotPdoIncrement, m_bModuleIdent,
             m_iModuleIdentOrClassCount, ModuleIdent, aModuleClassIndex)
};

struct struct_OXL_FmmuAttributes
{
    std::uint8_t m_iOpOnly = 0;
    std::uint8_t m_iSm = 0;
    std::uint8_t m_iSu = 0;
    std::uint8_t m_iFmmuType = 0; // enum_OXL_SMFMMU_TYPE
    std::uint32_t m_reserve = 0;
    OXL_WIRE(m_iOpOnly, m_iSm, m_iSu, m_iFmmuType, m_reserve)
};

struct struct_OXL_Slots_Preconfig // 40015
{
    std::uint32_t m_iItemType = OXL_ITEM_SlotPreConfig;
    std::uint32_t m_iSize = 0;
    std::uint32_t m_iCount = 0;     // slot instances
    std::uint32_t m_iCountReal = 0; // occupied instances
    OXL_WIRE(m_iItemType, m_iSize, m_iCount, m_iCountReal)
};

struct struct_OXL_Slot_PreModuleIdent
{
    std::uint32_t m_iModuleIdent = 0; // 0: empty instance
    std::uint32_t m_ireserve = 0;
    OXL_WIRE(m_iModuleIdent, m_ireserve)
};

struct struct_OXL_DeviceMoreInfo // 40016; followed by the text, zero-filled to a multiple of 4
{
    std::uint32_t m_iItemType = OXL_ITEM_DeviceMoreInfo;
    std::uint32_t m_iSize = 0;
    std::uint32_t m_iDate = 0; // YYYYMMDD
    std::uint32_t m_iTime = 0; // HHMMSS
    std::uint32_t m_iVersion = OXL_FORMAT_VERSION;
    std::uint32_t m_iCount = 0;
    OXL_WIRE(m_iItemType, m_iSize, m_iDate, m_iTime, m_iVersion, m_iCount)
};

struct struct_OXL_moduleType // 40013; the fields after the head are the module's TypeAttributes
{
    std::uint32_t m_iItemType = OXL_ITEM_ModuleType;
    std::uint32_t m_iSize = 0;
    std::uint32_t ModuleIdent = 0;
    std::int32_t ModulePdoGroup = 0;
    std::uint8_t SRA_ParamterSupported = 0;
    std::uint8_t m_attrRev = 0;
    std::uint16_t m_u16Rev = 0;
    OXL_WIRE(m_iItemType, m_iSize, ModuleIdent, ModulePdoGroup, SRA_ParamterSupported, m_attrRev, m_u16Rev)
};

struct struct_OXL_modulePdoOne
{
    std::uint8_t DependOnSlot = 0;
    std::uint8_t m_AttrRev = 0;
    std::uint16_t index = 0;
    std::uint16_t SubIndex = 0;
    std::uint16_t BitLen = 0;
    std::int32_t LinkToData = 0;
    OXL_WIRE(DependOnSlot, m_AttrRev, index, SubIndex, BitLen, LinkToData)
};

struct struct_OXL_moduleStartupOne
{
    std::uint8_t DependOnSlot = 0;
    std::uint8_t DependOnSlotGroup = 0;
    std::uint8_t AdaptAutomatically = 0;
    std::uint8_t m_DataBytes = 0;
    std::uint16_t index = 0;
    std::uint16_t m_u16AttrRev = 0;
    std::uint16_t Transition = 0;
    std::uint8_t SubIndex = 0;
    std::uint8_t bifCA = 0;
    std::uint32_t Data = 0;
    OXL_WIRE(DependOnSlot, DependOnSlotGroup, AdaptAutomatically, m_DataBytes, index, m_u16AttrRev, Transition,
             SubIndex, bifCA, Data)
};

struct struct_OXL_ItemEnd // 0
{
    std::uint32_t m_iItemType = OXL_ITEM_END;
    std::uint32_t m_iSize = 12;
    std::uint32_t m_iRev = 0;
    OXL_WIRE(m_iItemType, m_iSize, m_iRev)
};

namespace oxlwire {

template <typename T> struct IsByteArray : std::false_type
{
};
template <typename T, std::size_t N> struct IsByteArray<std::array<T, N>> : std::true_type
{
};

template <typename Field> constexpr std::size_t fieldWidth(const Field &)
{
    if constexpr (IsByteArray<Field>::value)
        return std::tuple_size<Field>::value * sizeof(typename Field::value_type);
    else
        return sizeof(Field);
}

struct Sizer
{
    std::size_t bytes = 0;
    template <typename... Field> constexpr void operator()(const Field &...fields)
    {
        ((bytes += fieldWidth(fields)), ...);
    }
};

} // namespace oxlwire

// The number of bytes a layout takes on the wire, from its field list.
template <typename Layout> constexpr std::size_t oxlWireSize()
{
    const Layout layout{};
    oxlwire::Sizer sizer;
    layout.wire(sizer);
    return sizer.bytes;
}

// Appends layouts to a byte buffer, every integer little-endian whatever the host's byte order.
class OxlByteWriter
{
public:
    explicit OxlByteWriter(std::vector<unsigned char> &out) : m_out(out) {}

    template <typename Layout> void put(const Layout &layout) { layout.wire(*this); }
    void zeros(std::size_t count) { m_out.insert(m_out.end(), count, 0); }
    void bytes(const char *data, std::size_t count) { m_out.insert(m_out.end(), data, data + count); }
    void u32(std::uint32_t value) { integer(value); }

    template <typename... Field> void operator()(const Field &...fields) { (field(fields), ...); }

private:
    template <typename Field> void field(const Field &value)
    {
        if constexpr (oxlwire::IsByteArray<Field>::value) {
            for (const auto &element : value)
                integer(element);
        } else {
            integer(value);
        }
    }
    template <typename Int> void integer(Int value)
    {
        static_assert(std::is_integral<Int>::value, "layouts hold integers only");
        const std::uint64_t bits = static_cast<std::make_unsigned_t<Int>>(value);
        for (std::size_t i = 0; i < sizeof(Int); ++i)
            m_out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }

    std::vector<unsigned char> &m_out;
};

// Reads layouts from a byte range; a layout that does not fit entirely in what is left is not read.
class OxlByteReader
{
public:
    OxlByteReader(const unsigned char *data, std::size_t size) : m_data(data), m_size(size) {}

    // Fills the layout and returns true when it fits in the bytes left; otherwise reads nothing and returns false.
    template <typename Layout> bool get(Layout &layout)
    {
        if (remaining() < oxlWireSize<Layout>())
            return false;
        layout.wire(*this);
        return true;
    }
    bool skip(std::size_t count)
    {
        if (remaining() < count)
            return false;
        m_pos += count;
        return true;
    }
    std::size_t remaining() const { return m_size - m_pos; }
    std::size_t position() const { return m_pos; }

    template <typename... Field> void operator()(Field &...fields) { (field(fields), ...); }

private:
    template <typename Field> void field(Field &value)
    {
        if constexpr (oxlwire::IsByteArray<Field>::value) {
            for (auto &element : value)
                integer(element);
        } else {
            integer(value);
        }
    }
    template <typename Int> void integer(Int &value)
    {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(Int); ++i)
            bits |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
        m_pos += sizeof(Int);
        value = static_cast<Int>(static_cast<std::make_unsigned_t<Int>>(bits));
    }

    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The sizes the controller expects. The field lists must add up to them, and the host structs carry no padding, so
// a layout's fields sit at the offsets the controller reads them from.
#define OXL_CHECK_LAYOUT(Layout, bytes)                                                                                \
    static_assert(oxlWireSize<Layout>() == (bytes), #Layout " has the wrong wire size");                               \
    static_assert(sizeof(Layout) == (bytes), #Layout " has padding")

OXL_CHECK_LAYOUT(struct_OXL_ItemHead, 8);
OXL_CHECK_LAYOUT(struct_OXL_EtherCatDeviceType, 52);
OXL_CHECK_LAYOUT(struct_OXL_CountedHead, 12);
OXL_CHECK_LAYOUT(struct_OXL_SmAttributes, 16);
OXL_CHECK_LAYOUT(struct_OXL_DcAttributes, 28);
OXL_CHECK_LAYOUT(struct_OXL_PDOListType, 28);
OXL_CHECK_LAYOUT(struct_OXL_EntryPDOContent, 20);
OXL_CHECK_LAYOUT(struct_OXL_EOE, 12);
OXL_CHECK_LAYOUT(struct_OXL_InitCmd, 12);
OXL_CHECK_LAYOUT(struct_OXL_COE, 16);
OXL_CHECK_LAYOUT(struct_OXL_Slots, 20);
OXL_CHECK_LAYOUT(struct_OXL_SlotContent, 124);
OXL_CHECK_LAYOUT(struct_OXL_FmmuAttributes, 8);
OXL_CHECK_LAYOUT(struct_OXL_Slots_Preconfig, 16);
OXL_CHECK_LAYOUT(struct_OXL_Slot_PreModuleIdent, 8);
OXL_CHECK_LAYOUT(struct_OXL_DeviceMoreInfo, 24);
OXL_CHECK_LAYOUT(struct_OXL_moduleType, 20);
OXL_CHECK_LAYOUT(struct_OXL_modulePdoOne, 12);
OXL_CHECK_LAYOUT(struct_OXL_moduleStartupOne, 16);
OXL_CHECK_LAYOUT(struct_OXL_ItemEnd, 12);

// The fields that carry a model code are as wide as the code.
#define OXL_CHECK_CODE_FIELD(Code, Layout, field)                                                                      \
    static_assert(std::is_same<std::underlying_type_t<Code>, decltype(Layout::field)>::value,                          \
                  #Layout "::" #field " is not as wide as " #Code)

OXL_CHECK_CODE_FIELD(enum_OXL_DEVICE_TYPE, struct_OXL_EtherCatDeviceType, m_iDeviceType);
OXL_CHECK_CODE_FIELD(enum_OXL_SMFMMU_TYPE, struct_OXL_FmmuAttributes, m_iFmmuType);
OXL_CHECK_CODE_FIELD(enum_OXL_PDO_TYPE, struct_OXL_EntryPDOContent, LinkToData);
OXL_CHECK_CODE_FIELD(enum_OXL_PDO_TYPE, struct_OXL_modulePdoOne, LinkToData);
