#include "cli/modeljson.h"

#include "cli/jsonwriter.h"
#include "esi/xmlcharconversion.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

using Device = struct_EtherCatDevice;

// The field names of each record, in the order of its OXL_FIELDS list (writeValue below checks that the counts
// agree, so a field added to the model without a name here does not compile).
#define OXL_JSON_NAMES(Record, ...)                                                                                    \
    auto fieldNames(const Record &)                                                                                    \
    {                                                                                                                  \
        return std::array{__VA_ARGS__};                                                                                \
    }

// clang-format off
OXL_JSON_NAMES(Flags, "Access", "Category", "PdoMapping", "SafetyMapping", "SdoAccess", "Backup", "Setting")
OXL_JSON_NAMES(DataTypeSubItem, "SubIdx", "Name", "Type", "BitSize", "BitOffs", "flag")
OXL_JSON_NAMES(ArrayInfo, "LBound", "Elements")
OXL_JSON_NAMES(EnumInfo, "Name", "Enum", "Comment")
OXL_JSON_NAMES(struct_DataTypes, "Name", "BitSize", "index", "BaseType", "varrayinfo", "vsubitem", "venuminfo")
OXL_JSON_NAMES(struct_ObjectInfo, "DefaultString", "DefaultValue", "MinData", "MaxData", "vsubitem")
OXL_JSON_NAMES(struct_Subitem::InfoRecord, "Info")
OXL_JSON_NAMES(struct_Subitem, "Name", "Info")
OXL_JSON_NAMES(struct_Object, "index", "Name", "Comment", "Type", "BitSize", "flags", "Info")
OXL_JSON_NAMES(struct_moduleEntry::indexAttributesRecord, "DependOnSlot", "m_DependOnSlotGroup", "index")
OXL_JSON_NAMES(struct_moduleEntry, "indexAttributes", "SubIndex", "BitLen", "Name", "DataType", "Comment",
               "DefaultData", "Linkto", "Offs")
OXL_JSON_NAMES(modulePdo::AttributesRecord, "Fixed", "Mandatory", "SM", "SU")
OXL_JSON_NAMES(modulePdo::indexAttributesRecord, "DependOnSlot", "DependOnSlotGroup", "index")
OXL_JSON_NAMES(modulePdo, "Attributes", "indexAttributes", "Name", "vEntry", "size", "Instances")
OXL_JSON_NAMES(struct_moduleInitCmd::indexAttributesRecord, "DependOnSlot", "DependOnSlotGroup", "AdaptAutomatically",
               "index")
OXL_JSON_NAMES(struct_moduleInitCmd, "indexAttributes", "Transition", "SubIndex", "DataBytes", "Data", "Comment",
               "strData", "Instances", "bIfCA", "m_CADataList")
OXL_JSON_NAMES(moduleMailobx::COERecord, "vinitcmd")
OXL_JSON_NAMES(moduleMailobx, "COE")
OXL_JSON_NAMES(struct_module::TypeAttributesRecord, "SRA_ParamterSupported", "ModulePdoGroup", "ModuleIdent",
               "ModuleClass", "Name")
OXL_JSON_NAMES(struct_module::RxPdoRecord, "vpdo")
OXL_JSON_NAMES(struct_module::TxPdoRecord, "vpdo")
OXL_JSON_NAMES(struct_module::DictionaryRecord, "vdatatype", "vobject")
OXL_JSON_NAMES(struct_module, "TypeAttributes", "Name", "RxPdo", "TxPdo", "Dictionary", "Mailbox", "m_profileNO")
OXL_JSON_NAMES(struct_commentmodule, "comment", "vmodule")
OXL_JSON_NAMES(struct_ModuleClass, "Class", "Name")
OXL_JSON_NAMES(struct_ModuleIdent::AttributesRecord, "Default")
OXL_JSON_NAMES(struct_ModuleIdent, "Attributes", "ModuleIdent")
OXL_JSON_NAMES(struct_slotmodule, "Instances", "module")
OXL_JSON_NAMES(struct_Slot::AttributesRecord, "MinInstances", "MaxInstances", "SlotIndexIncrement", "SlotPdoIncrement",
               "m_SlotGroup", "m_SlotGroupIndexIncrement", "m_SlotGroupPdoIncrement")
OXL_JSON_NAMES(struct_Slot, "Attributes", "Name", "ModuleClass", "ModuleIdent", "slotmodule")
OXL_JSON_NAMES(struct_SM::AttributesRecord, "StartAddress", "MinSize", "MaxSize", "DefaultSize", "ControlByte",
               "Enable", "m_Virtual")
OXL_JSON_NAMES(struct_SM, "SM", "Attributes", "Name", "Smtype", "Length")
OXL_JSON_NAMES(Struct_Fmmu, "m_Name", "m_OpOnly", "m_Sm", "m_Su", "m_FmmuType")
OXL_JSON_NAMES(Struct_DCPdo::AttributesRecord, "m_OsFac")
OXL_JSON_NAMES(Struct_DCPdo, "Attributes", "m_index")
OXL_JSON_NAMES(Struct_DCSm::AttributesRecord, "m_No")
OXL_JSON_NAMES(Struct_DCSm, "Attributes", "m_SyncType", "m_CycleTime", "m_ShiftTime", "m_Pdo")
OXL_JSON_NAMES(Struct_DCOpMode::vendorSpecificRecord::twinCATRecord::oversamplingRecord, "m_DefaultFactor",
               "m_MinCycleTime")
OXL_JSON_NAMES(Struct_DCOpMode::vendorSpecificRecord::twinCATRecord, "oversampling")
OXL_JSON_NAMES(Struct_DCOpMode::vendorSpecificRecord, "twinCAT")
OXL_JSON_NAMES(Struct_DCOpMode, "Name", "Desc", "AssignActivate", "m_CycleTimeSync0", "m_ShiftTimeSync0",
               "m_CycleTimeSync1", "m_ShiftTimeSync1", "m_Sm", "vendorSpecific")
OXL_JSON_NAMES(struct_EntryPDOContent::AttributesRecord, "Fixed")
OXL_JSON_NAMES(struct_EntryPDOContent, "Attributes", "Index", "SubIndex", "Bitlen", "Name", "DataType", "Linkto",
               "DefaultData", "Offs")
OXL_JSON_NAMES(struct_PDOList::AttributesRecord, "Fixed", "Mandatory", "SM", "SU", "m_OSFac", "m_OSMin", "m_OSMax",
               "m_OSIndexInc")
OXL_JSON_NAMES(struct_PDOList::IndexAttributesRecord, "Index")
OXL_JSON_NAMES(struct_PDOList::EntryRecord, "vPdo_c")
OXL_JSON_NAMES(struct_PDOList, "Attributes", "IndexAttributes", "Name", "Entry", "Size")
OXL_JSON_NAMES(struct_InitCmd, "Transition", "Index", "SubIndex", "bIfCA", "DataBytes", "Data", "Comment", "strData",
               "m_CADataList")
OXL_JSON_NAMES(Device::TypeAttributesRecord, "Product_Code", "Revision_No", "Serial_No", "m_iVendor_Id",
               "CheckProductCode", "type")
OXL_JSON_NAMES(Device::RxPdoRecord, "vpdo")
OXL_JSON_NAMES(Device::TxPdoRecord, "vpdo")
OXL_JSON_NAMES(Device::MailboxRecord::EOERecord::AttributesRecord, "IP", "MAC")
OXL_JSON_NAMES(Device::MailboxRecord::EOERecord::InitCmdRecord, "vinitcmd")
OXL_JSON_NAMES(Device::MailboxRecord::EOERecord, "Attributes", "InitCmd")
OXL_JSON_NAMES(Device::MailboxRecord::COERecord::AttributesRecord, "SdoInfo", "PdoAssign", "PdoUpload", "PdoConfig",
               "SegmentedSdo", "CompleteAccess", "DiagHistory")
OXL_JSON_NAMES(Device::MailboxRecord::COERecord::InitCmdRecord, "vinitcmd")
OXL_JSON_NAMES(Device::MailboxRecord::COERecord, "Attributes", "InitCmd")
OXL_JSON_NAMES(Device::MailboxRecord, "EOE", "COE")
OXL_JSON_NAMES(Device::DictionaryRecord, "vdatatype", "vobject")
OXL_JSON_NAMES(Device::SlotsRecord::AttributesRecord, "DownloadModuleIdentList", "DownloadModuleAddressList",
               "SlotIndexIncrement", "SlotPdoIncrement", "m_DownloadModuleListTransition", "IdentifyModuleBy",
               "m_MaxSlotCount", "m_MaxSlotGroupCount", "m_SlotGroupIndexIncrement", "m_SlotGroupPdoIncrement")
OXL_JSON_NAMES(Device::SlotsRecord, "Attributes", "vslot")
OXL_JSON_NAMES(Device::mRxPdoRecord, "mpdo")
OXL_JSON_NAMES(Device::mTxPdoRecord, "mpdo")
OXL_JSON_NAMES(Device::mDictionaryRecord, "mdatatype", "mobject")
OXL_JSON_NAMES(Device::mMailboxRecord::COERecord, "vinitcmd")
OXL_JSON_NAMES(Device::mMailboxRecord, "COE")
OXL_JSON_NAMES(Device, "TypeAttributes", "Name", "vopmode", "vFmmu", "vSM", "RxPdo", "TxPdo", "Mailbox", "Dictionary",
               "Slots", "configindex", "detectindex", "m_iDeviceType", "m_iDriveAxies", "mRxPdo", "mTxPdo",
               "mDictionary", "mMailbox")
OXL_JSON_NAMES(struct_FilenameDevice, "xmlfilepath", "Vendor_Id", "device", "vcommentmodule")
// clang-format on
#undef OXL_JSON_NAMES

void writeValue(JsonWriter &json, bool flag)
{
    json.value(flag);
}

template <typename Number>
std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, bool>> writeValue(JsonWriter &json,
                                                                                         Number number)
{
    if constexpr (std::is_signed_v<Number>)
        json.value(static_cast<std::int64_t>(number));
    else
        json.value(static_cast<std::uint64_t>(number));
}

// Every float of the model is a byte.bit quantity (PDO sizes, entry offsets, sync-manager lengths).
void writeValue(JsonWriter &json, float byteBit)
{
    json.byteBitValue(byteBit);
}

void writeValue(JsonWriter &json, NMTOKEN token)
{
    json.value(xmlGetStringEnumNmtoken(token).toUtf8());
}

void writeValue(JsonWriter &json, const QByteArray &utf8)
{
    json.value(utf8);
}

template <typename Element> void writeValue(JsonWriter &json, const QVector<Element> &list);
template <typename Record> auto writeValue(JsonWriter &json, const Record &record) -> decltype(record.fields(), void());

template <typename Fields, typename Names, std::size_t... I>
void writeMembers(JsonWriter &json, const Fields &fields, const Names &names, std::index_sequence<I...>)
{
    ((json.key(names[I]), writeValue(json, std::get<I>(fields))), ...);
}

template <typename Record> auto writeValue(JsonWriter &json, const Record &record) -> decltype(record.fields(), void())
{
    const auto fields = record.fields();
    const auto names = fieldNames(record);
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    static_assert(count == std::tuple_size_v<decltype(names)>, "one JSON name for every field of OXL_FIELDS");
    json.beginObject();
    writeMembers(json, fields, names, std::make_index_sequence<count>());
    json.endObject();
}

template <typename Element> void writeValue(JsonWriter &json, const QVector<Element> &list)
{
    json.beginArray();
    for (const Element &element : list)
        writeValue(json, element);
    json.endArray();
}

} // namespace

void writeModelJson(JsonWriter &json, const QVector<struct_FilenameDevice> &files)
{
    writeValue(json, files);
}

void writeModelJson(JsonWriter &json, const struct_FilenameDevice &file)
{
    writeValue(json, file);
}
