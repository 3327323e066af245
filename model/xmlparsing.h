#pragma once
// The in-memory device model: plain value records, deep-copied by value, every field zero when fresh.
// Names follow the ESI elements and attributes they come from; fields beyond the ESI carry an m_ prefix.

#include "model/devicecodes.h"
#include "model/recordfields.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// Name tokens of the ESI format (state transitions, access rights, categories, PDO mapping, product-code check).
enum NMTOKEN : std::uint32_t
{
    // A fresh token field holds this value, so an attribute that was never set reads as
    // UnknownType. NONE (22) is a token of its own and does not mean "not set".
    UnknownType = 0,
    IP = 1,
    PS = 2,
    // The codes are a running count, not bit flags: PS | PI would give 6, which is SO. A combined
    // transition therefore needs a code of its own.
    IP_PS = 3, // IP and PS together: generated commands only, never read from ESI text
    PI = 4,
    SP = 5,
    SO = 6,
    SI = 7,
    OS = 8,
    OP = 9,
    OI = 10,
    IB = 11,
    BI = 12,
    // The enum is unscoped, so these short names land in the global namespace of every file that
    // includes this header. A local variable or parameter of the same name hides them.
    m = 13,
    o = 14,
    c = 15,
    ro = 16,
    rw = 17,
    wo = 18,
    t = 19,
    r = 20,
    tr = 21,
    NONE = 22,
    EQ = 23,
};

// One Name element of a device or module, which an ESI file gives once per language: its LcId attribute (the
// Windows locale identifier of the language: 1033 English, 1031 German, 2052 Chinese; 0 when the element has none)
// and the name as the model keeps it.
struct struct_LocalName
{
    std::int32_t LcId = 0;
    QByteArray Name;
    RECORD_FIELDS(LcId, Name)
};
using str_LocalName = struct_LocalName;

// ---------------------------------------------------------------------------------------------------------------
// Dictionary records

struct Flags
{
    NMTOKEN Access = UnknownType;
    NMTOKEN Category = UnknownType;
    NMTOKEN PdoMapping = UnknownType;
    NMTOKEN SafetyMapping = UnknownType;
    NMTOKEN SdoAccess = UnknownType;
    std::int32_t Backup = 0;
    std::int32_t Setting = 0;
    RECORD_FIELDS(Access, Category, PdoMapping, SafetyMapping, SdoAccess, Backup, Setting)
};

struct DataTypeSubItem
{
    std::uint32_t SubIdx = 0;
    QByteArray Name;
    QByteArray Type;
    std::int32_t BitSize = 0;
    // Counted in bits, not bytes: an item that starts at byte 2 has 16 here.
    std::int32_t BitOffs = 0;
    // Subitem flags are kept here, on the data type. struct_Subitem, the subitem of an object, has
    // a name and an info but no flags.
    Flags flag;
    RECORD_FIELDS(SubIdx, Name, Type, BitSize, BitOffs, flag)
};

// One dimension of an array type, as first index and number of elements: LBound 1 with Elements 8
// covers the indexes 1 to 8. A data type keeps a list of these, so it can have several dimensions.
struct ArrayInfo
{
    std::int32_t LBound = 0;
    std::int32_t Elements = 0;
    RECORD_FIELDS(LBound, Elements)
};

struct EnumInfo
{
    QByteArray Name;
    std::int32_t Enum = 0;
    QByteArray Comment;
    RECORD_FIELDS(Name, Enum, Comment)
};

struct struct_DataTypes
{
    QByteArray Name;
    std::int32_t BitSize = 0;
    std::uint16_t index = 0;
    QByteArray BaseType;
    QVector<ArrayInfo> varrayinfo;
    QVector<DataTypeSubItem> vsubitem;
    QVector<EnumInfo> venuminfo;
    RECORD_FIELDS(Name, BitSize, index, BaseType, varrayinfo, vsubitem, venuminfo)
};
using str_DataTypes = struct_DataTypes;

// Declared ahead because the types refer to each other: an object's info lists subitems, and a
// subitem holds an info again. The cycle is possible because QVector stores its elements outside
// the record.
struct struct_Subitem;

struct struct_ObjectInfo
{
    QByteArray DefaultString;
    // The value and its two limits are 32 bits wide and unsigned, so a signed -1 is held as
    // 0xFFFFFFFF and must be read back according to the object's type. Nothing in the record tells
    // an absent value from a given 0.
    std::uint32_t DefaultValue = 0;
    std::uint32_t MinData = 0;
    std::uint32_t MaxData = 0;
    QVector<struct_Subitem> vsubitem;
    RECORD_FIELDS(DefaultString, DefaultValue, MinData, MaxData, vsubitem)
};
using str_Info = struct_ObjectInfo;

struct struct_Subitem
{
    QByteArray Name;
    // The extra level makes the path to a value Info.Info, as in subitem.Info.Info.DefaultValue,
    // whereas an object reaches the same field through a single Info.
    struct InfoRecord
    {
        struct_ObjectInfo Info; // its vsubitem stays empty
        RECORD_FIELDS(Info)
    } Info;
    RECORD_FIELDS(Name, Info)
};
using str_ObjectSubitem = struct_Subitem;

struct struct_Object
{
    std::uint16_t index = 0;
    QByteArray Name;
    QByteArray Comment;
    // The name of a data type as text, not a link to its struct_DataTypes record. Renaming a data
    // type does not carry over to the objects that use it.
    QByteArray Type;
    std::int32_t BitSize = 0;
    Flags flags;
    struct_ObjectInfo Info;
    RECORD_FIELDS(index, Name, Comment, Type, BitSize, flags, Info)
};
using str_Object = struct_Object;

// ---------------------------------------------------------------------------------------------------------------
// Module, slot and catalogue records

struct struct_moduleEntry
{
    // In the ESI format DependOnSlot marks an index that shifts with the slot the module sits in,
    // so in a catalogue module the index below is a base value. The group flag has an m_ prefix
    // here but none in modulePdo and struct_moduleInitCmd, which code over all three must allow
    // for.
    struct indexAttributesRecord
    {
        bool DependOnSlot = false;
        bool m_DependOnSlotGroup = false;
        std::uint16_t index = 0;
        RECORD_FIELDS(DependOnSlot, m_DependOnSlotGroup, index)
    } indexAttributes;
    std::uint16_t SubIndex = 0;
    std::int32_t BitLen = 0;
    QByteArray Name;
    QByteArray DataType;
    QByteArray Comment;
    std::uint32_t DefaultData = 0;
    // Zero is OXL_PDO_TYPE_NONE, so a fresh entry is linked to nothing. The kinds of controller
    // input and output are negative codes, which is why the field must stay signed.
    std::int32_t Linkto = 0; // enum_OXL_PDO_TYPE
    float Offs = 0;
    RECORD_FIELDS(indexAttributes, SubIndex, BitLen, Name, DataType, Comment, DefaultData, Linkto, Offs)
};
using str_moduleEntry = struct_moduleEntry;

struct modulePdo
{
    struct AttributesRecord
    {
        bool Fixed = false;
        bool Mandatory = false;
        std::int32_t SM = 0;
        std::int32_t SU = 0;
        RECORD_FIELDS(Fixed, Mandatory, SM, SU)
    } Attributes;
    struct indexAttributesRecord
    {
        bool DependOnSlot = false;
        bool DependOnSlotGroup = false;
        std::uint16_t index = 0;
        RECORD_FIELDS(DependOnSlot, DependOnSlotGroup, index)
    } indexAttributes;
    QByteArray Name;
    QVector<struct_moduleEntry> vEntry;
    // Written as byte.bit, so the digit after the point counts bits and is no decimal fraction: 12
    // bits are 1.4. Sizes cannot be added as plain numbers, since 1.4 and 1.4 make 3.0, not 2.8.
    float size = 0;
    std::int32_t Instances = 0;
    RECORD_FIELDS(Attributes, indexAttributes, Name, vEntry, size, Instances)
};

struct struct_moduleInitCmd
{
    struct indexAttributesRecord
    {
        bool DependOnSlot = false;
        bool DependOnSlotGroup = false;
        bool AdaptAutomatically = false;
        std::uint16_t index = 0;
        RECORD_FIELDS(DependOnSlot, DependOnSlotGroup, AdaptAutomatically, index)
    } indexAttributes;
    NMTOKEN Transition = UnknownType;
    // 16 bits wide, while struct_InitCmd keeps 8. Copying a module command into a device command
    // would cut 0x0101 to 0x01.
    std::uint16_t SubIndex = 0;
    std::uint16_t DataBytes = 0;
    std::uint32_t Data = 0;
    QByteArray Comment;
    QByteArray strData;
    std::int32_t Instances = 0;
    // An integer, not a bool: equality compares the number, so 1 and 2 count as different although
    // both test true.
    std::uint8_t bIfCA = 0;
    QVector<std::uint32_t> m_CADataList;
    RECORD_FIELDS(indexAttributes, Transition, SubIndex, DataBytes, Data, Comment, strData, Instances, bIfCA,
                  m_CADataList)
};
using str_moduleInitCmd = struct_moduleInitCmd;

struct moduleMailobx
{
    struct COERecord
    {
        QVector<struct_moduleInitCmd> vinitcmd;
        RECORD_FIELDS(vinitcmd)
    } COE;
    RECORD_FIELDS(COE)
};

struct struct_module
{
    struct TypeAttributesRecord
    {
        bool SRA_ParamterSupported = false;
        std::int32_t ModulePdoGroup = 0;
        std::uint32_t ModuleIdent = 0;
        QByteArray ModuleClass;
        // Separate from the module's own Name below. Both take part in equality and the JSON, and
        // setting one leaves the other unchanged.
        QByteArray Name;
        RECORD_FIELDS(SRA_ParamterSupported, ModulePdoGroup, ModuleIdent, ModuleClass, Name)
    } TypeAttributes;
    QByteArray Name;
    struct RxPdoRecord
    {
        QVector<modulePdo> vpdo;
        RECORD_FIELDS(vpdo)
    } RxPdo;
    struct TxPdoRecord
    {
        QVector<modulePdo> vpdo;
        RECORD_FIELDS(vpdo)
    } TxPdo;
    struct DictionaryRecord
    {
        QVector<struct_DataTypes> vdatatype;
        QVector<struct_Object> vobject;
        RECORD_FIELDS(vdatatype, vobject)
    } Dictionary;
    moduleMailobx Mailbox;
    // 0 (kNoDeviceProfile) stands for no profile. A module with 402 (kDriveProfile) counts as one
    // drive axis, so this value can influence the device's type and its m_iDriveAxies.
    std::uint32_t m_profileNO = 0;
    // Every Name element in document order, for the window to show the name in its language; `Name` stays the one
    // the controller gets. Left out of the field list, so comparisons, the JSON and the exports stay as they are.
    QVector<struct_LocalName> vName;
    // Seven names here and one left out make the eight members that the build-time check counts.
    // RECORD_LEAVES_OUT may follow this line because the body of fields() is compiled only once
    // the whole record is complete.
    RECORD_FIELDS(TypeAttributes, Name, RxPdo, TxPdo, Dictionary, Mailbox, m_profileNO)
    RECORD_LEAVES_OUT(vName)
};
using str_module = struct_module;

// A group of catalogue modules under one comment. The file's catalogue is a list of such groups,
// so finding a module takes a loop over the groups and one over the modules in each.
struct struct_commentmodule
{
    QByteArray comment;
    QVector<struct_module> vmodule;
    RECORD_FIELDS(comment, vmodule)
};
using str_commentmodule = struct_commentmodule;

struct struct_ModuleClass
{
    QByteArray Class;
    QByteArray Name;
    RECORD_FIELDS(Class, Name)
};
using str_ModuleClass = struct_ModuleClass;

struct struct_ModuleIdent
{
    struct AttributesRecord
    {
        std::uint32_t Default = 0;
        RECORD_FIELDS(Default)
    } Attributes;
    std::uint32_t ModuleIdent = 0;
    RECORD_FIELDS(Attributes, ModuleIdent)
};
using str_ModuleIdent = struct_ModuleIdent;

// A module placed in a slot, held as a full copy with its PDOs, dictionary and commands. Later
// edits to the catalogue do not reach it.
struct struct_slotmodule
{
    std::int32_t Instances = 0;
    struct_module module;
    RECORD_FIELDS(Instances, module)
};
using str_slotmodule = struct_slotmodule;

struct struct_Slot
{
    struct AttributesRecord
    {
        std::uint32_t MinInstances = 0;
        std::uint32_t MaxInstances = 0;
        // The device's Slots attributes have increments with the same names. A 0 here may be a
        // given value or a missing one; the record cannot tell them apart.
        std::uint32_t SlotIndexIncrement = 0;
        std::uint32_t SlotPdoIncrement = 0;
        std::int32_t m_SlotGroup = 0;
        std::uint32_t m_SlotGroupIndexIncrement = 0;
        std::uint32_t m_SlotGroupPdoIncrement = 0;
        RECORD_FIELDS(MinInstances, MaxInstances, SlotIndexIncrement, SlotPdoIncrement, m_SlotGroup,
                      m_SlotGroupIndexIncrement, m_SlotGroupPdoIncrement)
    } Attributes;
    QByteArray Name;
    QVector<struct_ModuleClass> ModuleClass;
    // Refers to modules by number, the same kind of value as TypeAttributes.ModuleIdent of
    // struct_module. Finding the module behind it takes a search of the catalogue.
    QVector<struct_ModuleIdent> ModuleIdent;
    QVector<struct_slotmodule> slotmodule;
    RECORD_FIELDS(Attributes, Name, ModuleClass, ModuleIdent, slotmodule)
};
using str_Slot = struct_Slot;

// ---------------------------------------------------------------------------------------------------------------
// Device records

struct struct_SM
{
    std::uint8_t SM = 0;
    struct AttributesRecord
    {
        std::uint16_t StartAddress = 0;
        std::uint16_t MinSize = 0;
        std::uint16_t MaxSize = 0;
        std::uint16_t DefaultSize = 0;
        std::uint32_t ControlByte = 0;
        std::uint32_t Enable = 0;
        std::uint32_t m_Virtual = 0;
        RECORD_FIELDS(StartAddress, MinSize, MaxSize, DefaultSize, ControlByte, Enable, m_Virtual)
    } Attributes;
    QByteArray Name;
    // The enum has a fixed 8-bit underlying type, so the field can also hold codes that have no
    // name. A switch over it needs a default case.
    enum_OXL_SMFMMU_TYPE Smtype = OXL_UnknownType;
    float Length = 0; // byte.bit
    RECORD_FIELDS(SM, Attributes, Name, Smtype, Length)
};
using str_SM = struct_SM;

struct Struct_Fmmu
{
    QByteArray m_Name;
    bool m_OpOnly = false;
    std::uint32_t m_Sm = 0;
    std::uint32_t m_Su = 0;
    std::int16_t m_FmmuType = 0; // an enum_OXL_SMFMMU_TYPE, 0 to 4, 16 bits wide in the model; the record keeps 8
    RECORD_FIELDS(m_Name, m_OpOnly, m_Sm, m_Su, m_FmmuType)
};
using Str_Fmmu = Struct_Fmmu;

struct Struct_DCPdo
{
    struct AttributesRecord
    {
        std::uint32_t m_OsFac = 0;
        RECORD_FIELDS(m_OsFac)
    } Attributes;
    // 32 bits wide, while a PDO's own IndexAttributes.Index has 16. Compare the two in the wider
    // type, or 0x11A00 would pass for 0x1A00.
    std::uint32_t m_index = 0;
    RECORD_FIELDS(Attributes, m_index)
};
using Str_DCPdo = Struct_DCPdo;

struct Struct_DCSm
{
    struct AttributesRecord
    {
        std::uint32_t m_No = 0;
        RECORD_FIELDS(m_No)
    } Attributes;
    std::int32_t m_SyncType = 0;
    std::int32_t m_CycleTime = 0;
    std::int32_t m_ShiftTime = 0;
    QVector<Struct_DCPdo> m_Pdo;
    RECORD_FIELDS(Attributes, m_SyncType, m_CycleTime, m_ShiftTime, m_Pdo)
};
using Str_DCSm = Struct_DCSm;

struct Struct_DCOpMode
{
    QByteArray Name;
    QByteArray Desc;
    std::uint32_t AssignActivate = 0;
    std::int32_t m_CycleTimeSync0 = 0;
    // The times are signed, so a negative shift can be stored; a change to unsigned would turn it
    // into a large positive one.
    std::int32_t m_ShiftTimeSync0 = 0;
    std::int32_t m_CycleTimeSync1 = 0;
    std::int32_t m_ShiftTimeSync1 = 0;
    QVector<Struct_DCSm> m_Sm;
    struct vendorSpecificRecord
    {
        struct twinCATRecord
        {
            struct oversamplingRecord
            {
                std::uint32_t m_DefaultFactor = 0;
                std::uint32_t m_MinCycleTime = 0;
                RECORD_FIELDS(m_DefaultFactor, m_MinCycleTime)
            } oversampling;
            RECORD_FIELDS(oversampling)
        } twinCAT;
        RECORD_FIELDS(twinCAT)
    } vendorSpecific;
    RECORD_FIELDS(Name, Desc, AssignActivate, m_CycleTimeSync0, m_ShiftTimeSync0, m_CycleTimeSync1, m_ShiftTimeSync1,
                  m_Sm, vendorSpecific)
};
using Str_DCOpMode = Struct_DCOpMode;

// The device's counterpart of struct_moduleEntry, with some fields spelled or sized differently
// (Bitlen and BitLen, a 32-bit and a 16-bit SubIndex). Rules for both kinds should go through the
// accessors of model/pdoaccess.h, which pick the member by record type.
struct struct_EntryPDOContent
{
    struct AttributesRecord
    {
        bool Fixed = false;
        RECORD_FIELDS(Fixed)
    } Attributes;
    std::uint16_t Index = 0;
    std::uint32_t SubIndex = 0;
    std::int32_t Bitlen = 0;
    QByteArray Name;
    QByteArray DataType;
    std::int32_t Linkto = 0; // enum_OXL_PDO_TYPE
    std::uint32_t DefaultData = 0;
    float Offs = 0; // byte.bit
    RECORD_FIELDS(Attributes, Index, SubIndex, Bitlen, Name, DataType, Linkto, DefaultData, Offs)
};
using str_EntryPDOContent = struct_EntryPDOContent;

struct struct_PDOList
{
    struct AttributesRecord
    {
        bool Fixed = false;
        bool Mandatory = false;
        std::int32_t SM = 0;
        std::int32_t SU = 0;
        std::int32_t m_OSFac = 0;
        // The number of instances asked for is m_OSMax - m_OSMin + 1, so 1 and 10 ask for 10. A
        // fresh record with both at 0 gives 1 by this formula, not 0.
        std::int32_t m_OSMin = 0;
        std::int32_t m_OSMax = 0;
        std::int32_t m_OSIndexInc = 0;
        RECORD_FIELDS(Fixed, Mandatory, SM, SU, m_OSFac, m_OSMin, m_OSMax, m_OSIndexInc)
    } Attributes;
    struct IndexAttributesRecord
    {
        std::uint16_t Index = 0;
        RECORD_FIELDS(Index)
    } IndexAttributes;
    QByteArray Name;
    struct EntryRecord
    {
        QVector<struct_EntryPDOContent> vPdo_c;
        RECORD_FIELDS(vPdo_c)
    } Entry;
    // The same notation as in modulePdo, where the member is called size; pdo_size reads either
    // one.
    float Size = 0; // byte.bit
    RECORD_FIELDS(Attributes, IndexAttributes, Name, Entry, Size)
};
using str_PDOList = struct_PDOList;

// A startup command of the device itself. The command that comes from a module is
// struct_moduleInitCmd, which adds the slot flags and Instances; command_index reads the index of
// either.
struct struct_InitCmd
{
    NMTOKEN Transition = UnknownType;
    std::uint16_t Index = 0;
    std::uint8_t SubIndex = 0;
    std::uint8_t bIfCA = 0;
    std::uint16_t DataBytes = 0;
    std::uint32_t Data = 0;
    QByteArray Comment;
    QByteArray strData;
    QVector<std::uint32_t> m_CADataList;
    RECORD_FIELDS(Transition, Index, SubIndex, bIfCA, DataBytes, Data, Comment, strData, m_CADataList)
};
using str_InitCmd = struct_InitCmd;

struct struct_EtherCatDevice
{
    struct TypeAttributesRecord
    {
        std::uint32_t Product_Code = 0;
        std::uint32_t Revision_No = 0;
        std::uint32_t Serial_No = 0;
        // Kept for each device in addition to Vendor_Id of the file record, so a device taken out
        // of its file still carries a vendor number.
        std::uint32_t m_iVendor_Id = 0;
        NMTOKEN CheckProductCode = UnknownType;
        QByteArray type;
        RECORD_FIELDS(Product_Code, Revision_No, Serial_No, m_iVendor_Id, CheckProductCode, type)
    } TypeAttributes;
    QByteArray Name;
    QVector<Struct_DCOpMode> vopmode;
    QVector<Struct_Fmmu> vFmmu;
    QVector<struct_SM> vSM;
    struct RxPdoRecord
    {
        QVector<struct_PDOList> vpdo;
        RECORD_FIELDS(vpdo)
    } RxPdo;
    struct TxPdoRecord
    {
        QVector<struct_PDOList> vpdo;
        RECORD_FIELDS(vpdo)
    } TxPdo;
    struct MailboxRecord
    {
        struct EOERecord
        {
            struct AttributesRecord
            {
                bool IP = false;
                bool MAC = false;
                RECORD_FIELDS(IP, MAC)
            } Attributes;
            struct InitCmdRecord
            {
                QVector<struct_InitCmd> vinitcmd;
                RECORD_FIELDS(vinitcmd)
            } InitCmd;
            RECORD_FIELDS(Attributes, InitCmd)
        } EOE;
        struct COERecord
        {
            struct AttributesRecord
            {
                bool SdoInfo = false;
                bool PdoAssign = false;
                bool PdoUpload = false;
                bool PdoConfig = false;
                bool SegmentedSdo = false;
                bool CompleteAccess = false;
                bool DiagHistory = false;
                RECORD_FIELDS(SdoInfo, PdoAssign, PdoUpload, PdoConfig, SegmentedSdo, CompleteAccess, DiagHistory)
            } Attributes;
            struct InitCmdRecord
            {
                QVector<struct_InitCmd> vinitcmd;
                RECORD_FIELDS(vinitcmd)
            } InitCmd;
            RECORD_FIELDS(Attributes, InitCmd)
        } COE;
        RECORD_FIELDS(EOE, COE)
    } Mailbox;
    struct DictionaryRecord
    {
        QVector<struct_DataTypes> vdatatype;
        QVector<struct_Object> vobject;
        RECORD_FIELDS(vdatatype, vobject)
    } Dictionary;
    struct SlotsRecord
    {
        struct AttributesRecord
        {
            bool DownloadModuleIdentList = false;
            bool DownloadModuleAddressList = false;
            std::uint32_t SlotIndexIncrement = 0;
            std::uint32_t SlotPdoIncrement = 0;
            NMTOKEN m_DownloadModuleListTransition = UnknownType;
            QByteArray IdentifyModuleBy;
            std::uint32_t m_MaxSlotCount = 0;
            std::uint32_t m_MaxSlotGroupCount = 0;
            std::uint32_t m_SlotGroupIndexIncrement = 0;
            std::uint32_t m_SlotGroupPdoIncrement = 0;
            RECORD_FIELDS(DownloadModuleIdentList, DownloadModuleAddressList, SlotIndexIncrement, SlotPdoIncrement,
                          m_DownloadModuleListTransition, IdentifyModuleBy, m_MaxSlotCount, m_MaxSlotGroupCount,
                          m_SlotGroupIndexIncrement, m_SlotGroupPdoIncrement)
        } Attributes;
        QVector<struct_Slot> vslot;
        RECORD_FIELDS(Attributes, vslot)
    } Slots;
    // Indexes of the module configuration and detection objects. Of the known device types,
    // device_type_takes_module_indexes accepts PnpIOBlock and Special and turns down
    // ManualIOBlock.
    std::uint16_t configindex = 0;
    std::uint16_t detectindex = 0;
    // An imported file may hold a code beyond the named ones. Ask the device_type_ functions of
    // model/devicecodes.h instead of comparing codes, as they define the answer for such values
    // too.
    enum_OXL_DEVICE_TYPE m_iDeviceType = OXL_DEVICE_TYPE_IOBlock;
    // The number of drive axes, which the user may edit when device_type_counts_axes holds, that
    // is for a MultiDriver.
    std::uint16_t m_iDriveAxies = 0;
    // The m-prefixed records down to mMailbox hold the module kind of PDO, object and command
    // beside the device's own RxPdo, TxPdo, Dictionary and Mailbox. Code that must cover
    // everything a device exchanges has to visit both sets.
    struct mRxPdoRecord
    {
        QVector<modulePdo> mpdo;
        RECORD_FIELDS(mpdo)
    } mRxPdo;
    struct mTxPdoRecord
    {
        QVector<modulePdo> mpdo;
        RECORD_FIELDS(mpdo)
    } mTxPdo;
    struct mDictionaryRecord
    {
        QVector<struct_DataTypes> mdatatype;
        QVector<struct_Object> mobject;
        RECORD_FIELDS(mdatatype, mobject)
    } mDictionary;
    struct mMailboxRecord
    {
        struct COERecord
        {
            QVector<struct_moduleInitCmd> vinitcmd;
            RECORD_FIELDS(vinitcmd)
        } COE;
        RECORD_FIELDS(COE)
    } mMailbox;
    // Every Name element of the device in document order, as for a module.
    QVector<struct_LocalName> vName;
    RECORD_FIELDS(TypeAttributes, Name, vopmode, vFmmu, vSM, RxPdo, TxPdo, Mailbox, Dictionary, Slots, configindex,
                  detectindex, m_iDeviceType, m_iDriveAxies, mRxPdo, mTxPdo, mDictionary, mMailbox)
    RECORD_LEAVES_OUT(vName)
};
using str_EtherCatDevice = struct_EtherCatDevice;

// An oversampled PDO to which the load-time derivation gave fewer instances than it asks for.
struct OversamplingBound
{
    // A position, not a reference: it addresses the right device only while the file's device list
    // keeps its order. -1 stands for none.
    int device = -1;       // position in the file's device list
    bool transmit = false; // TxPdo list, else RxPdo
    std::uint16_t index = 0;
    QByteArray name;
    // The operands are 32-bit signed, but their result may not fit 32 bits: a maximum of
    // 2147483647 with a minimum of 0 already asks for 2147483648. Widen before subtracting.
    std::int64_t asked = 0; // OSMax - OSMin + 1
    // Smaller than asked, since an entry exists only for a PDO that got fewer instances than it
    // wanted.
    int made = 0;
    RECORD_FIELDS(device, transmit, index, name, asked, made)
};

// How one InfoReference of a file went: the module description it named and how many of its modules joined the
// file's catalogue, or why none did.
struct ModuleReferenceOutcome
{
    QByteArray reference; // the text of the InfoReference element, as the file writes it
    QString modulePath;   // the module description the modules came from; empty when none was used
    int modulesTaken = 0;
    QString warning; // what the user is told about the reference (model/loadtexts.h); empty when all went well
    RECORD_FIELDS(reference, modulePath, modulesTaken, warning)
};

// What the reader notes about module descriptions (ETG.2000 files of the root EtherCATModule, which describe modules
// for the slots of other files' devices): the references of a device description to them, and the modules of a
// module description, which the reader keeps out of its own catalogue (such a file has no device that could take
// them). A trace of the loading, like the oversampling bounds.
struct ModuleLinks
{
    QVector<QByteArray> references; // the InfoReference texts, in document order
    bool isModuleDescription = false;
    QVector<struct_commentmodule> describedModules; // a module description's modules, grouped by their comments
    // The file was read but not yet derived: its referenced modules join its catalogue first (oxl/modulereferences.h).
    bool awaitsReferences = false;
    QVector<ModuleReferenceOutcome> outcomes; // one per reference, once they were resolved
    RECORD_FIELDS(references, isModuleDescription, describedModules, awaitsReferences, outcomes)
};

struct struct_FilenameDevice
{
    QByteArray xmlfilepath;
    std::uint32_t Vendor_Id = 0;
    QVector<struct_EtherCatDevice> device;
    QVector<struct_commentmodule> vcommentmodule;
    // What the derivation bounded, for the checks before an export. A trace of the loading, not file data: it is
    // left out of the field list (equality, JSON), and an imported OXL file has none.
    QVector<OversamplingBound> oversamplingBounds;
    // The file's references to module descriptions, or the modules it describes; a trace as well.
    ModuleLinks moduleLinks;
    // The folder the file was found in when a folder was opened, as it was named (empty for a file opened on its
    // own): the window shows the file by its path below it. Also a trace of the loading, not file data.
    QByteArray m_sourceFolder;
    RECORD_FIELDS(xmlfilepath, Vendor_Id, device, vcommentmodule)
    RECORD_LEAVES_OUT(oversamplingBounds, moduleLinks, m_sourceFolder)
};
using str_FilenameDevice = struct_FilenameDevice;
