#include "oxl/oxlimport.h"

#include "derive/bytebit.h"
#include "esi/xmlcharconversion.h"
#include "model/globals.h"
#include "model/loadtexts.h"
#include "model/pdoaccess.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"
#include "tests/testsupport_workmeter.h"

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

// How many elements of `elementSize` bytes follow, as claimed by the record but never more than it holds.
std::size_t boundedCount(std::size_t claimed, const OxlByteReader &reader, std::size_t elementSize)
{
    return std::min(claimed, reader.remaining() / elementSize);
}

template <typename Element> std::vector<Element> readElements(OxlByteReader &reader, std::size_t claimed)
{
    std::vector<Element> elements(boundedCount(claimed, reader, oxlWireSize<Element>()));
    for (auto &element : elements)
        reader.get(element);
    return elements;
}

bool applyGeneral(OxlByteReader &reader, str_EtherCatDevice &device)
{
    struct_OXL_EtherCatDeviceType record;
    if (!reader.get(record))
        return false;
    device.TypeAttributes.m_iVendor_Id = record.m_iVendor_Id;
    device.TypeAttributes.Product_Code = record.m_iProduct_Code;
    device.TypeAttributes.Revision_No = record.m_iRevision_No;
    device.TypeAttributes.Serial_No = record.m_iSerial_No;
    device.m_iDeviceType = enum_OXL_DEVICE_TYPE(record.m_iDeviceType); // any code of the file, known or not
    device.m_iDriveAxies = record.m_iDriveAxies;
    device.Name = xmlGetStringuintBytes(record.m_iProduct_Code);
    device.TypeAttributes.type = xmlGetStringuintBytes(record.m_iDeviceType);
    device.Mailbox.COE.Attributes.SdoInfo = record.m_bSdoSupport != 0;
    return true;
}

// The sync-manager kind follows the controller's fixed order: mailbox out, mailbox in, outputs, inputs.
enum_OXL_SMFMMU_TYPE smTypeAt(int position)
{
    static const enum_OXL_SMFMMU_TYPE types[] = {OXL_MBoxOut, OXL_MBoxIn, OXL_Outputs, OXL_Inputs};
    return position < 4 ? types[position] : OXL_UnknownType;
}

bool applySm(OxlByteReader &reader, str_EtherCatDevice &device)
{
    struct_OXL_SmType head;
    if (!reader.get(head))
        return false;
    for (const auto &element : readElements<struct_OXL_SmAttributes>(reader, head.m_iCount)) {
        const int position = device.vSM.size();
        struct_SM sm;
        sm.SM = std::uint8_t(position);
        sm.Attributes.StartAddress = element.m_iStartAddress;
        sm.Attributes.MinSize = element.m_iMinSize;
        sm.Attributes.MaxSize = element.m_iMaxSize;
        sm.Attributes.DefaultSize = element.m_iDefaultSize;
        sm.Attributes.ControlByte = element.ControlByte;
        sm.Attributes.Enable = element.Enable;
        sm.Name = QByteArray::number(position);
        sm.Smtype = smTypeAt(position);
        sm.Length = element.m_iDefaultSize;
        device.vSM.append(sm);
    }
    return true;
}

bool applyDc(OxlByteReader &reader, str_EtherCatDevice &device)
{
    struct_OXL_DcType head;
    if (!reader.get(head))
        return false;
    int position = 0;
    for (const auto &element : readElements<struct_OXL_DcAttributes>(reader, head.m_iCount)) {
        Struct_DCOpMode mode;
        mode.AssignActivate = element.AssignActivate;
        mode.Name = QByteArray::number(position++);
        mode.Desc = mode.Name;
        device.vopmode.append(mode);
    }
    return true;
}

// Device and module PDOs share the head layout and these four attributes.
template <typename Attributes> void takeAttributes(Attributes &attributes, const struct_OXL_PDOListType &head)
{
    attributes.Fixed = head.Fixed != 0;
    attributes.Mandatory = head.Mandatory != 0;
    attributes.SM = head.SM;
    attributes.SU = head.SU;
}

struct_EntryPDOContent entryOf(const struct_OXL_EntryPDOContent &element)
{
    struct_EntryPDOContent entry;
    entry.Attributes.Fixed = element.m_bFixed != 0;
    entry.Index = element.Index;
    entry.SubIndex = element.SubIndex;
    entry.Bitlen = element.Bitlen;
    entry.Linkto = element.LinkToData;
    entry.Name = QByteArrayLiteral("TEMP");
    entry.DataType = entry.Name;
    return entry;
}

// A module entry carries its slot dependence where a device entry carries its Fixed flag.
struct_moduleEntry entryOf(const struct_OXL_modulePdoOne &element)
{
    struct_moduleEntry entry;
    entry.indexAttributes.DependOnSlot = element.DependOnSlot != 0;
    entry.indexAttributes.index = element.index;
    entry.SubIndex = element.SubIndex;
    entry.BitLen = element.BitLen;
    entry.Linkto = element.LinkToData;
    entry.Name = QByteArrayLiteral("TEMP");
    entry.DataType = entry.Name;
    entry.Comment = entry.Name;
    return entry;
}

// A device PDO record and a module PDO record: the same head, then `WireEntry` elements; the size is the sum of the
// entries' bit lengths.
template <typename Pdo, typename WireEntry>
Pdo pdoOfRecord(OxlByteReader &reader, const struct_OXL_PDOListType &head, bool receive)
{
    Pdo pdo;
    takeAttributes(pdo.Attributes, head);
    pdo_index(pdo) = head.IndexAttributes;
    pdo.Name = receive ? QByteArrayLiteral("RPDO") : QByteArrayLiteral("TPDO");
    std::int64_t bits = 0;
    for (const auto &element : readElements<WireEntry>(reader, head.m_iCount)) {
        pdo_entries(pdo).append(entryOf(element));
        bits += entry_bit_length(pdo_entries(pdo).last());
    }
    pdo_size(pdo) = bytebit_from_bits(bits);
    return pdo;
}

bool applyPdo(OxlByteReader &reader, std::uint32_t type, str_EtherCatDevice &device)
{
    struct_OXL_PDOListType head;
    if (!reader.get(head))
        return false;
    const bool receive = type == OXL_ITEM_RxPdo;
    (receive ? device.RxPdo.vpdo : device.TxPdo.vpdo)
        .append(pdoOfRecord<struct_PDOList, struct_OXL_EntryPDOContent>(reader, head, receive));
    return true;
}

// The block after the commands holds the values of the complete-access commands in order, DataBytes each. They are
// given back to their commands only when the block has exactly that length; otherwise the lists stay empty.
void applyCompleteAccessBlock(OxlByteReader &reader, QVector<struct_InitCmd> &commands, int first)
{
    std::size_t expected = 0;
    for (int i = first; i < commands.size(); ++i) {
        if (commands[i].bIfCA == 1) {
            if (commands[i].DataBytes % 4 != 0)
                return;
            expected += commands[i].DataBytes;
        }
    }
    if (expected != reader.remaining())
        return;
    for (int i = first; i < commands.size(); ++i) {
        if (commands[i].bIfCA != 1)
            continue;
        for (int v = 0; v < commands[i].DataBytes / 4; ++v) {
            std::uint32_t value = 0;
            reader(value);
            commands[i].m_CADataList.append(value);
        }
    }
}

bool applyCoe(OxlByteReader &reader, str_EtherCatDevice &device)
{
    struct_OXL_COE head;
    if (!reader.get(head))
        return false;
    auto &attributes = device.Mailbox.COE.Attributes;
    attributes.SdoInfo = head.m_bSdoInfo != 0;
    attributes.PdoAssign = head.m_bPdoAssign != 0;
    attributes.PdoUpload = head.m_bPdoUpload != 0;
    attributes.PdoConfig = head.m_bPdoConfig != 0;
    attributes.SegmentedSdo = head.m_bSegmentedSdo != 0;
    attributes.CompleteAccess = head.m_bCompleteAccess != 0;
    attributes.DiagHistory = head.m_bDiagHistory != 0;
    auto &commands = device.Mailbox.COE.InitCmd.vinitcmd;
    const int first = commands.size();
    for (const auto &element : readElements<struct_OXL_InitCmd>(reader, OXL_coe_command_count(head, reader))) {
        struct_InitCmd cmd;
        cmd.Transition = NMTOKEN(element.Transition);
        cmd.Index = element.Index;
        cmd.SubIndex = element.SubIndex;
        cmd.bIfCA = element.bIfCA;
        cmd.DataBytes = element.DataBytes;
        cmd.Data = element.Data;
        cmd.Comment = QByteArrayLiteral("TEMP");
        cmd.strData = xmlGetStringuintBytes(element.Data);
        commands.append(cmd);
    }
    applyCompleteAccessBlock(reader, commands, first);
    return true;
}

bool applySlots(OxlByteReader &reader, str_EtherCatDevice &device)
{
    struct_OXL_Slots head;
    if (!reader.get(head))
        return false;
    auto &attributes = device.Slots.Attributes;
    attributes.DownloadModuleIdentList = head.m_bDownloadModuleIdentList != 0;
    attributes.DownloadModuleAddressList = head.m_bDownloadModuleIdentAddressList != 0;
    attributes.SlotPdoIncrement = head.m_iSlotPdoIncrement;
    attributes.SlotIndexIncrement = head.m_iSlotIndexIncrement;
    attributes.IdentifyModuleBy = QByteArrayLiteral("0");
    for (const auto &element : readElements<struct_OXL_SlotContent>(reader, head.m_iCurSlotCount)) {
        struct_Slot slot;
        slot.Attributes.MinInstances = element.m_iMinInstances;
        slot.Attributes.MaxInstances = element.m_iMaxInstances;
        slot.Attributes.SlotIndexIncrement = element.SlotIndexIncrement;
        slot.Attributes.SlotPdoIncrement = element.SlotPdoIncrement;
        slot.Name = QByteArrayLiteral("slot");
        device.Slots.vslot.append(slot);
    }
    return true;
}

bool applyFmmu(OxlByteReader &reader, str_EtherCatDevice &device)
{
    struct_OXL_FmmuType head;
    if (!reader.get(head))
        return false;
    for (const auto &element : readElements<struct_OXL_FmmuAttributes>(reader, head.m_iCount)) {
        Struct_Fmmu fmmu;
        fmmu.m_OpOnly = element.m_iOpOnly != 0;
        fmmu.m_Sm = element.m_iSm;
        fmmu.m_Su = element.m_iSu;
        fmmu.m_FmmuType = element.m_iFmmuType;
        device.vFmmu.append(fmmu);
    }
    return true;
}

// The idents of the modules that start the module groups of a file record. A catalogue is written once per modular
// device; a module whose ident already starts a group is not taken twice.
using CatalogueIdents = QSet<std::uint32_t>;

CatalogueIdents catalogueIdentsOf(const str_FilenameDevice &file)
{
    CatalogueIdents idents;
    for (const auto &group : file.vcommentmodule) {
        workmeter::step();
        if (!group.vmodule.isEmpty())
            idents.insert(group.vmodule.first().TypeAttributes.ModuleIdent);
    }
    return idents;
}

bool applyModuleType(OxlByteReader &reader, const CatalogueIdents &catalogue, str_commentmodule &group)
{
    struct_OXL_moduleType record;
    if (!reader.get(record))
        return false;
    str_module module;
    module.TypeAttributes.ModuleIdent = record.ModuleIdent;
    module.TypeAttributes.ModulePdoGroup = record.ModulePdoGroup;
    module.TypeAttributes.SRA_ParamterSupported = record.SRA_ParamterSupported != 0;
    module.TypeAttributes.Name = QByteArrayLiteral("Module");
    module.TypeAttributes.ModuleClass = module.TypeAttributes.Name;
    module.Name = QByteArrayLiteral("TEMP");
    group.comment = QByteArrayLiteral("Module");
    workmeter::step();
    if (!catalogue.contains(record.ModuleIdent))
        group.vmodule.append(module);
    return true;
}

bool applyModuleEntries(OxlByteReader &reader, std::uint32_t type, str_commentmodule &group)
{
    struct_OXL_moduleEntryType head;
    if (group.vmodule.isEmpty() || !reader.get(head))
        return false;
    const bool receive = type == OXL_ITEM_ModuleRPDOEntryType;
    str_module &module = group.vmodule.last();
    (receive ? module.RxPdo.vpdo : module.TxPdo.vpdo)
        .append(pdoOfRecord<modulePdo, struct_OXL_modulePdoOne>(reader, head, receive));
    return true;
}

bool applyModuleStartup(OxlByteReader &reader, str_commentmodule &group)
{
    struct_OXL_moduleInitCmdType head;
    if (group.vmodule.isEmpty() || !reader.get(head))
        return false;
    auto &commands = group.vmodule.last().Mailbox.COE.vinitcmd;
    for (const auto &element : readElements<struct_OXL_moduleStartupOne>(reader, head.m_iCount)) {
        struct_moduleInitCmd cmd;
        cmd.indexAttributes.DependOnSlot = element.DependOnSlot != 0;
        cmd.indexAttributes.index = element.index;
        cmd.SubIndex = element.SubIndex;
        cmd.DataBytes = element.m_DataBytes;
        cmd.Data = element.Data;
        cmd.Comment = QByteArrayLiteral("IniCmd");
        cmd.strData = cmd.Comment;
        commands.append(cmd);
    }
    return true;
}

// The state of one export being rebuilt: the file entry, the device and the module group under construction, and
// the idents that start the file entry's groups (kept along, so a long catalogue is checked in constant time).
struct ImportState
{
    str_FilenameDevice file;
    str_EtherCatDevice device;
    str_commentmodule group;
    CatalogueIdents catalogue;

    // A device is started by its General record, which gives it a name; what came before that is dropped.
    bool finishDevice()
    {
        const bool started = !device.Name.isEmpty();
        if (started) {
            file.Vendor_Id = device.TypeAttributes.m_iVendor_Id;
            file.device.append(device);
        }
        device = {};
        return started;
    }
    bool finishGroup()
    {
        const bool held = !group.vmodule.isEmpty();
        if (held) {
            catalogue.insert(group.vmodule.first().TypeAttributes.ModuleIdent);
            file.vcommentmodule.append(group);
        }
        group = {};
        return held;
    }
    // An END record closes the export: what it rebuilt becomes one new file entry.
    void finishExport(const QByteArray &path, QVector<str_FilenameDevice> &files)
    {
        const bool deviceAdded = finishDevice();
        const bool groupAdded = finishGroup();
        if (deviceAdded || groupAdded) {
            file.xmlfilepath = path;
            files.append(file);
        }
        file = {};
        catalogue.clear();
    }
};

// device_oxlupdatexmldata with the idents that start the file record's module groups at hand.
bool applyRecord(const unsigned char *aOxlBuf, std::size_t size, const CatalogueIdents &catalogue,
                 str_EtherCatDevice &device, str_commentmodule &module)
{
    struct_OXL_ItemHead head;
    if (!OxlByteReader(aOxlBuf, size).get(head))
        return false;
    // Elements are read up to the record's own length at most.
    OxlByteReader reader(aOxlBuf, std::min<std::size_t>(size, head.m_iSize));
    switch (head.m_iItemType) {
    case OXL_ITEM_General:
        return applyGeneral(reader, device);
    case OXL_ITEM_SM:
        return applySm(reader, device);
    case OXL_ITEM_DC:
        return applyDc(reader, device);
    case OXL_ITEM_RxPdo:
    case OXL_ITEM_TxPdo:
        return applyPdo(reader, head.m_iItemType, device);
    case OXL_ITEM_CoE:
        return applyCoe(reader, device);
    case OXL_ITEM_Slot:
        return applySlots(reader, device);
    case OXL_ITEM_ModuleType:
        return applyModuleType(reader, catalogue, module);
    case OXL_ITEM_FMMU:
        return applyFmmu(reader, device);
    case OXL_ITEM_ModuleRPDOEntryType:
    case OXL_ITEM_ModuleTPDOEntryType:
        return applyModuleEntries(reader, head.m_iItemType, module);
    case OXL_ITEM_ModuleCoEInitCmdType:
        return applyModuleStartup(reader, module);
    default:
        return false; // END, EoE (its commands are rebuilt by nothing), SlotPreConfig, DeviceMoreInfo, reserved
    }
}

// Rebuilds every export of the walk's records into `files`; an export without its END record adds nothing.
template <typename Source>
OxlFileShape importRecords(const Source &source, const QString &xmlfilepath, QVector<str_FilenameDevice> &files)
{
    const QByteArray path = xmlfilepath.toUtf8();
    ImportState state;
    return OXL_walk_records(source, [&](const OxlWalkedRecord &record) {
        if (!record.whole())
            return; // the file ends inside this record: an interrupted export, dropped
        switch (record.type) {
        case OXL_ITEM_General:
            state.finishDevice();
            break;
        case OXL_ITEM_ModuleType:
            state.finishGroup();
            break;
        case OXL_ITEM_END:
            state.finishExport(path, files);
            break;
        default:
            break;
        }
        applyRecord(record.bytes, record.size, state.catalogue, state.device, state.group);
    });
}

// Imports within the memory there is and tells how the file ended: the import passes over what it cannot use in
// silence, the walk's shape says why the file did not end cleanly.
template <typename Source>
OxlImportResult importWithinMemory(const Source &source, const QString &path, QVector<str_FilenameDevice> &files)
{
    OxlImportResult result;
    const int filesBefore = files.size();
    OxlFileShape shape;
    try {
        shape = importRecords(source, path, files);
    } catch (const std::bad_alloc &) {
        // A file whose records ask for more memory than there is fails like a file that cannot be read; what it
        // had added is given back at once, and the program goes on.
        files.resize(filesBefore);
        result.status = OxlImportResult::TooLarge;
        result.reason = load_too_large_text();
        return result;
    }
    if (shape.status == OxlFileShape::Empty)
        result.status = OxlImportResult::NoExport;
    else if (!shape.ok())
        result.status = OxlImportResult::StoppedEarly;
    result.reason = shape.reason;
    return result;
}

} // namespace

// How many commands a CoE record holds. A count byte below 255 is the true number. 255 stands for "255 or more":
// then the commands fill the record up to its complete-access block, whose length is the data length of the
// complete-access commands read so far.
std::size_t OXL_coe_command_count(const struct_OXL_COE &head, const OxlByteReader &reader)
{
    const std::size_t elementSize = oxlWireSize<struct_OXL_InitCmd>();
    if (head.m_iInitCmdCount < 255)
        return boundedCount(head.m_iInitCmdCount, reader, elementSize);
    OxlByteReader probe = reader;
    std::size_t count = 0;
    std::size_t block = 0;
    struct_OXL_InitCmd cmd;
    while (probe.remaining() >= elementSize + block && probe.get(cmd)) {
        ++count;
        if (cmd.bIfCA == 1)
            block += cmd.DataBytes;
    }
    if (block > reader.remaining() - count * elementSize)
        --count; // the last command's own block would reach past the record: it was a block word
    return count;
}

bool device_oxlupdatexmldata(str_FilenameDevice *pxmlfile, const unsigned char *aOxlBuf, std::size_t size,
                             str_EtherCatDevice *device, str_commentmodule *module)
{
    if (!pxmlfile || !aOxlBuf || !device || !module)
        return false;
    return applyRecord(aOxlBuf, size, catalogueIdentsOf(*pxmlfile), *device, *module);
}

bool device_writeoxltodevices(FILE *fileIn, const QString &xmlfilepath, QVector<str_FilenameDevice> &files,
                              int *piErrorCode)
{
    int ignored = 0;
    int &error = piErrorCode ? *piErrorCode : ignored;
    if (!fileIn) {
        error = -1;
        return false;
    }
    const bool malformed = importRecords(fileIn, xmlfilepath, files).status == OxlFileShape::Malformed;
    error = malformed ? -2 : 0;
    return !malformed;
}

bool device_writeoxltodevices(FILE *fileIn, QString xmlfilepath, int *piErrorCode)
{
    return device_writeoxltodevices(fileIn, xmlfilepath, g_xmlfiledevices, piErrorCode);
}

OxlImportResult OXL_import_file(const QString &path, QVector<str_FilenameDevice> &files)
{
    errno = 0;
    FILE *stream = OXL_open_file(path, "rb");
    if (!stream) {
        OxlImportResult result;
        result.status = OxlImportResult::CannotOpen;
        result.systemReason = QString::fromLocal8Bit(std::strerror(errno));
        result.reason = load_cannot_read_text(result.systemReason);
        return result;
    }
    const OxlImportResult result = importWithinMemory(stream, path, files);
    std::fclose(stream);
    return result;
}

OxlImportResult OXL_import_bytes(const QByteArray &bytes, const QString &name, QVector<str_FilenameDevice> &files)
{
    return importWithinMemory(bytes, name, files);
}
