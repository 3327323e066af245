/*
 * Writes devices as the records of an OXL file. OXL_write_devices goes through the chosen
 * positions, and for each device writes the General record, then writeDeviceBody's records in a
 * fixed order; one END record closes the whole file. Nearly every writer works the same way: it
 * fills a head whose size is already final, starts a byte buffer with it, appends the elements and
 * hands the finished record to the sink in one write. Since the size stands in the head before the
 * elements exist, the number of elements written has to be the number the size was computed from.
 * Only the results of General, END and the sink's finish decide success.
 */
#include "oxl/oxlexport.h"

#include "derive/slotrows.h"
#include "derive/startupgen.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlrules.h"
#include "oxl/oxlsink.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace {

using Bytes = std::vector<unsigned char>;

// Starts a record's bytes with its head; the caller knows the whole size up front, so the head is final.
template <typename Head> Bytes startRecord(const Head &head)
{
    // The reservation covers the whole record, so appending the elements does not reallocate. It
    // relies on m_iSize being set before this call; a head changed afterwards would no longer
    // match the bytes already copied.
    Bytes bytes;
    bytes.reserve(head.m_iSize);
    OxlByteWriter(bytes).put(head);
    return bytes;
}

// Reads the size back from the written bytes, not from the struct, so the assertion in
// appendRecord checks what really goes to the sink. This works because every record begins with
// the common item head.
std::size_t recordSizeField(const Bytes &bytes)
{
    struct_OXL_ItemHead head;
    OxlByteReader(bytes.data(), bytes.size()).get(head);
    return head.m_iSize;
}

// Appends a finished record; returns the number of records the sink took (0 or 1).
int appendRecord(OxlSink &stream, const Bytes &bytes)
{
    Q_ASSERT(recordSizeField(bytes) == bytes.size()); // m_iSize counts exactly what is written
    return stream.write(bytes.data(), bytes.size()) ? 1 : 0;
}

// How many of `available` elements of `elementSize` bytes a record takes after `headSize` bytes (its head and any
// block it carries). The controller's reader and our import refuse records longer than OXL_RECORD_SIZE_MAX, so the
// elements past that are left out and the file stays readable; only a hostile ESI file has that many in one record.
std::size_t elementsThatFit(std::size_t available, std::size_t headSize, std::size_t elementSize)
{
    // The division rounds down, so no element is cut in half: with a limit of 100, a head of 20
    // and elements of 12 bytes, 80 / 12 leaves room for 6. `headSize` must not exceed
    // OXL_RECORD_SIZE_MAX, as the subtraction is unsigned and would wrap.
    return std::min(available, (OXL_RECORD_SIZE_MAX - headSize) / elementSize);
}

// Fills a counted head with as many of `available` elements as fit in a record.
template <typename Head>
void fillCounted(Head &head, std::uint32_t type, std::size_t available, std::size_t elementSize)
{
    // Size and count come from the same clamped number. A writer therefore has to loop over
    // head.m_iCount elements, not over its whole list, or the record would grow past the size in
    // its head. A head of 20 bytes with 3 elements of 8 gives a size of 44 and a count of 3.
    const std::size_t count = elementsThatFit(available, oxlWireSize<Head>(), elementSize);
    head.m_iItemType = type;
    head.m_iSize = std::uint32_t(oxlWireSize<Head>() + count * elementSize);
    head.m_iCount = std::uint32_t(count);
}

// A pair of iterators for range-based for loops. It owns nothing: the list behind it has to stay
// alive and unchanged while the range is in use.
template <typename Iterator> struct Range
{
    Iterator first;
    Iterator last;
    Iterator begin() const { return first; }
    Iterator end() const { return last; }
};

// The first `count` elements of a list (no more than it holds): the ones a record has room for.
template <typename List> auto firstOf(const List &list, std::size_t count)
{
    const auto size = std::size_t(list.size());
    return Range<decltype(list.begin())>{list.begin(), list.begin() + std::ptrdiff_t(std::min(count, size))};
}

// The sum of all slots' MaxInstances, in 64 bits: imported slots can claim up to 2^32 - 1 instances each.
std::uint64_t slotInstanceSum(const str_EtherCatDevice &device)
{
    // Adding in 64 bits keeps two slots of 2^32 - 1 instances from wrapping to a small sum. The
    // narrowing to the field's width is left to the caller.
    std::uint64_t sum = 0;
    for (const auto &slot : device.Slots.vslot)
        sum += slot.Attributes.MaxInstances;
    return sum;
}

// --- PDO records -------------------------------------------------------------------------------------------------

bool pdoIsWritten(const str_EtherCatDevice &device, const struct_PDOList &pdo)
{
    // A PDO without entries gets no record at all, rather than one with a count of 0. One on a
    // virtual sync manager is dropped too, in line with OXL_write_device_SmInfo, which leaves such
    // sync managers out.
    return !pdo.Entry.vPdo_c.isEmpty() && !pdo_on_virtual_sm(device, pdo.Attributes.SM);
}

bool pdoIsWritten(const str_EtherCatDevice &device, const modulePdo &pdo)
{
    return !pdo.vEntry.isEmpty() && !pdo_on_virtual_sm(device, pdo.Attributes.SM);
}

// Device and module PDOs give the head the same four attributes.
template <typename Attributes>
struct_OXL_PDOListType pdoHead(std::uint32_t type, const Attributes &attributes, std::uint16_t index,
                               std::size_t entries, std::size_t entrySize)
{
    // The wire size is that of the head plus the entries that fit, so `entrySize` must be the size
    // of exactly the element type the caller then writes: the PDO records and the module entry
    // records use different ones.
    struct_OXL_PDOListType head;
    fillCounted(head, type, entries, entrySize);
    head.Fixed = attributes.Fixed;
    head.Mandatory = attributes.Mandatory;
    head.SM = attributes.SM;
    head.SU = attributes.SU;
    head.IndexAttributes = index;
    return head;
}

void writePdo(OxlSink &stream, std::uint32_t type, const struct_PDOList &pdo)
{
    const auto &entries = pdo.Entry.vPdo_c;
    const auto head = pdoHead(type, pdo.Attributes, pdo.IndexAttributes.Index, entries.size(),
                              oxlWireSize<struct_OXL_EntryPDOContent>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    // Bounded by the head's count, which may be lower than the list's size when the record is
    // full.
    for (const auto &entry : firstOf(entries, head.m_iCount)) {
        struct_OXL_EntryPDOContent element;
        element.m_bFixed = entry.Attributes.Fixed;
        element.Index = entry.Index;
        element.SubIndex = entry.SubIndex;
        element.Bitlen = entry.Bitlen;
        element.LinkToData = entry.Linkto;
        writer.put(element);
    }
    appendRecord(stream, bytes);
}

void writeModulePdo(OxlSink &stream, std::uint32_t type, const modulePdo &pdo)
{
    const auto head = pdoHead(type, pdo.Attributes, pdo.indexAttributes.index, pdo.vEntry.size(),
                              oxlWireSize<struct_OXL_EntryPDOContent>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    for (const auto &entry : firstOf(pdo.vEntry, head.m_iCount)) {
        // m_bFixed is not set for module entries; it keeps the default of the element type.
        struct_OXL_EntryPDOContent element;
        element.Index = entry.indexAttributes.index;
        element.SubIndex = entry.SubIndex;
        element.Bitlen = entry.BitLen;
        element.LinkToData = entry.Linkto;
        writer.put(element);
    }
    appendRecord(stream, bytes);
}

template <typename Pdo, typename WriteOne>
void writePdoList(OxlSink &stream, const str_EtherCatDevice &device, std::uint32_t type, const QVector<Pdo> &pdos,
                  WriteOne writeOne)
{
    // The overload of pdoIsWritten follows from the list's element type, so the same loop serves
    // device PDOs and module PDOs. Each PDO that passes becomes one record of its own, in list
    // order.
    for (const auto &pdo : pdos) {
        if (pdoIsWritten(device, pdo))
            writeOne(stream, type, pdo);
    }
}

// --- CoE record ----------------------------------------------------------------------------------------------------

struct CoeCommand
{
    // bIfCA in here may be changed by placeCompleteAccessValues, which is why the command is a
    // copy and the device stays untouched.
    struct_OXL_InitCmd wire;
    // Points into the device's own command, so the device must outlive the list and its command
    // vectors must not change meanwhile.
    const QVector<std::uint32_t> *caValues;
};

// The device CoE list followed by the module CoE list, as the controller receives them.
std::vector<CoeCommand> coeCommands(const str_EtherCatDevice &device)
{
    // The two source lists have different command types; both are brought to the wire form here,
    // so the later steps need not tell them apart.
    std::vector<CoeCommand> commands;
    commands.reserve(std::size_t(device.Mailbox.COE.InitCmd.vinitcmd.size() + device.mMailbox.COE.vinitcmd.size()));
    for (const auto &cmd : device.Mailbox.COE.InitCmd.vinitcmd)
        commands.push_back(
            {{std::uint16_t(cmd.Transition), cmd.Index, cmd.SubIndex, cmd.bIfCA, cmd.DataBytes, cmd.Data},
             &cmd.m_CADataList});
    for (const auto &cmd : device.mMailbox.COE.vinitcmd)
        commands.push_back({{std::uint16_t(cmd.Transition), cmd.indexAttributes.index, std::uint8_t(cmd.SubIndex),
                             cmd.bIfCA, cmd.DataBytes, cmd.Data},
                            &cmd.m_CADataList});
    return commands;
}

// Decides in command order which complete-access commands get their values into the block; one that would take
// the block beyond its limit is sent as a plain write (bIfCA 0). Returns the block length in bytes.
std::size_t placeCompleteAccessValues(std::vector<CoeCommand> &commands)
{
    // Only the length is settled here; the values themselves are written later by
    // OXL_write_device_CoEInitCmd, which goes by the same bIfCA flags. It must therefore run
    // before the head and the commands are written.
    std::size_t block = 0;
    for (auto &command : commands) {
        if (command.wire.bIfCA != 1)
            continue;
        const std::size_t need = 4 * std::size_t(command.caValues->size());
        // A command that does not fit does not end the search. With a limit of 100 bytes, commands
        // of 20, 10 and 5 values need 80, 40 and 20: the first is placed, the second would reach
        // 120 and becomes a plain write, the third still fits and fills the block to 100.
        if (block + need <= OXL_CA_BLOCK_MAX)
            block += need;
        else
            command.wire.bIfCA = 0;
    }
    return block;
}

// --- Module catalogue records ------------------------------------------------------------------------------------

bool hasPdoOnSm(const QVector<modulePdo> &pdos)
{
    // A negative SM means that the PDO is assigned to no sync manager. An empty list gives false.
    return std::any_of(pdos.begin(), pdos.end(), [](const modulePdo &pdo) { return pdo.Attributes.SM >= 0; });
}

// All entries of a module's PDOs that sit on a sync manager go into one record, headed by the list's first PDO.
void writeModuleEntries(OxlSink &stream, std::uint32_t type, const QVector<modulePdo> &pdos)
{
    if (!hasPdoOnSm(pdos))
        return;
    // Counted over all PDOs first, because the head needs the total before the first entry is
    // written. PDOs without a sync manager are skipped here and in the writing loop by the same
    // test; if the two differed, count and content would disagree.
    std::size_t entries = 0;
    for (const auto &pdo : pdos) {
        if (pdo.Attributes.SM >= 0)
            entries += std::size_t(pdo.vEntry.size());
    }
    // The list cannot be empty here, since hasPdoOnSm found a PDO in it. This one supplies the
    // head's attributes even when its own SM is negative and its entries are left out.
    const modulePdo &first = pdos.first();
    const auto head =
        pdoHead(type, first.Attributes, first.indexAttributes.index, entries, oxlWireSize<struct_OXL_modulePdoOne>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    // The room is shared by all PDOs of the record. With a count of 5 and PDOs of 3 and 4 entries,
    // the first gives 3, the second its first 2, and any later one none.
    std::size_t left = head.m_iCount;
    for (const auto &pdo : pdos) {
        if (pdo.Attributes.SM < 0)
            continue;
        const auto taken = firstOf(pdo.vEntry, left);
        left -= std::size_t(taken.end() - taken.begin());
        for (const auto &entry : taken) {
            struct_OXL_modulePdoOne element;
            element.DependOnSlot = entry.indexAttributes.DependOnSlot;
            element.index = entry.indexAttributes.index;
            element.SubIndex = entry.SubIndex;
            element.BitLen = std::uint16_t(entry.BitLen);
            element.LinkToData = entry.Linkto;
            writer.put(element);
        }
    }
    appendRecord(stream, bytes);
}

void writeModuleType(OxlSink &stream, const str_module &module)
{
    // A record of fixed size without elements: only the size and the three values are set, the
    // rest of the head keeps the defaults of its type.
    struct_OXL_moduleType record;
    record.m_iSize = oxlWireSize<struct_OXL_moduleType>();
    record.ModuleIdent = module.TypeAttributes.ModuleIdent;
    record.ModulePdoGroup = module.TypeAttributes.ModulePdoGroup;
    record.SRA_ParamterSupported = module.TypeAttributes.SRA_ParamterSupported;
    appendRecord(stream, startRecord(record));
}

void writeModuleStartup(OxlSink &stream, const str_EtherCatDevice &device, const str_module &module)
{
    // The elements depend on the device as well as on the module, so the same catalogue module can
    // give different startup records under different devices. No elements means no record.
    const std::vector<struct_OXL_moduleStartupOne> elements = oxlModuleStartupElements(device, module);
    if (elements.empty())
        return;
    struct_OXL_moduleInitCmdType head;
    fillCounted(head, OXL_ITEM_ModuleCoEInitCmdType, elements.size(), oxlWireSize<struct_OXL_moduleStartupOne>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    for (const auto &element : firstOf(elements, head.m_iCount))
        writer.put(element);
    appendRecord(stream, bytes);
}

// --- Device description text ---------------------------------------------------------------------------------------

// The device name, then a line feed and the name of every catalogue module, cut at OXL_DEVICE_TEXT_MAX bytes. A
// piece is copied only while the text including it stays within 999 bytes; the first piece that does not fit, and
// every piece after it, stays as zero bytes, so the text keeps the length of the whole description.
QByteArray deviceDescription(const str_EtherCatDevice &device, const str_FilenameDevice &file)
{
    // One byte below the maximum, so a text cut at the maximum length ends in at least one zero
    // byte.
    constexpr int limit = int(OXL_DEVICE_TEXT_MAX) - 1;
    QByteArray text;
    std::int64_t wholeLength = 0;
    bool full = false;
    const auto add = [&](const QByteArray &piece) {
        // Grows for pieces that are not copied too, and stops at the maximum. A name of 990 bytes
        // followed by a line feed and a module name of 20 bytes copies 991 bytes, sets `full` at
        // the module name and leaves wholeLength at 1000.
        wholeLength = std::min<std::int64_t>(wholeLength + piece.size(), OXL_DEVICE_TEXT_MAX);
        // `full` stays set, so a short name after one that did not fit is not squeezed in. Without
        // it the list would have gaps that a reader could not notice.
        if (full || text.size() + piece.size() > limit)
            full = true;
        else
            text += piece;
    };
    add(device.Name);
    for (const auto &group : file.vcommentmodule) {
        for (const auto &module : group.vmodule) {
            add(QByteArrayLiteral("\n"));
            add(module.Name);
        }
    }
    // The gap between the copied and the whole length is filled with zeros: 9 of them in the case
    // of 991 and 1000. The difference is never negative, as everything copied was also counted and
    // the copied part stays below the cap.
    text.append(int(wholeLength) - text.size(), '\0');
    return text;
}

// Everything after General, in the order the controller reads a device.
void writeDeviceBody(OxlSink &stream, const str_EtherCatDevice &device, const str_FilenameDevice &file,
                     const QDateTime &exportTime)
{
    // The result of the single writers is not looked at; a failed write comes to light through the
    // sink's finish at the end of OXL_write_devices.
    OXL_write_device_FmmuInfo(stream, device);
    OXL_write_device_SmInfo(stream, device);
    OXL_write_device_DcInfo(stream, device);
    OXL_write_device_RxPdoinfo(stream, device);
    OXL_write_device_TxPdoinfo(stream, device);
    // Module PDOs go out under the same record types as the device's own PDOs and come after them,
    // so a device can have RxPdo records on both sides of its TxPdo records.
    if (device_type_sends_module_pdos(device.m_iDeviceType)) {
        OXL_write_device_AddModuleRPdo(stream, device);
        OXL_write_device_AddModuleTPdo(stream, device);
    }
    OXL_write_device_EoEInitCmd(stream, device);
    OXL_write_device_CoEInitCmd(stream, device);
    OXL_write_device_Slots(stream, device);
    if (device_type_presets_modules(device.m_iDeviceType))
        OXL_write_device_SlotPreConfig(stream, device);
    OXL_write_device_DeviceMoreInfo(stream, device, file, exportTime);
    if (device_type_sends_module_catalogue(device.m_iDeviceType))
        OXL_write_device_Module(stream, device, file);
}

} // namespace

int OXL_write_device_General(OxlSink &stream, const str_EtherCatDevice &device, const str_FilenameDevice &file)
{
    struct_OXL_EtherCatDeviceType record;
    record.m_iSize = oxlWireSize<struct_OXL_EtherCatDeviceType>();
    record.m_iVendor_Id = file.Vendor_Id; // the vendor of the ESI file, as the controller matches it
    record.m_iProduct_Code = device.TypeAttributes.Product_Code;
    record.m_iRevision_No = device.TypeAttributes.Revision_No;
    record.m_iSerial_No = device.TypeAttributes.Serial_No;
    record.m_iDeviceType = device.m_iDeviceType;
    record.m_bSdoSupport = device.Mailbox.COE.Attributes.SdoInfo;
    record.m_iDriveAxies = device.m_iDriveAxies;
    if (device_type_sends_module_catalogue(device.m_iDeviceType)) {
        // The larger of the number of slots and the sum of their instances: three slots with 1, 4
        // and 0 instances give 5, three slots with 0 instances each give 3. The comparison is made
        // in 64 bits, and only its result is cut to the field's 16 bits.
        record.m_iSlotCount =
            std::uint16_t(std::max<std::uint64_t>(std::uint64_t(device.Slots.vslot.size()), slotInstanceSum(device)));
        record.m_iModuleTypeMax = std::uint16_t(oxlCatalogueModuleCount(file));
    }
    // The record is written for every device, whatever the device holds. Its return value matters:
    // OXL_write_devices gives up when it is 0.
    return appendRecord(stream, startRecord(record));
}

void OXL_write_device_FmmuInfo(OxlSink &stream, const str_EtherCatDevice &device)
{
    if (device.vFmmu.isEmpty())
        return;
    struct_OXL_FmmuType head;
    fillCounted(head, OXL_ITEM_FMMU, device.vFmmu.size(), oxlWireSize<struct_OXL_FmmuAttributes>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    for (const auto &fmmu : firstOf(device.vFmmu, head.m_iCount)) {
        struct_OXL_FmmuAttributes element;
        element.m_iOpOnly = fmmu.m_OpOnly;
        element.m_iSm = std::uint8_t(fmmu.m_Sm);
        element.m_iSu = std::uint8_t(fmmu.m_Su);
        element.m_iFmmuType = std::uint8_t(fmmu.m_FmmuType);
        writer.put(element);
    }
    appendRecord(stream, bytes);
}

void OXL_write_device_SmInfo(OxlSink &stream, const str_EtherCatDevice &device)
{
    // Counting and writing share this test, so the count in the head matches the elements that
    // follow. Flags of 0, 1 and 0 give two elements, the first and the third sync manager.
    const auto real = [](const str_SM &sm) { return sm.Attributes.m_Virtual == 0; };
    const auto count = std::size_t(std::count_if(device.vSM.begin(), device.vSM.end(), real));
    if (count == 0)
        return;
    struct_OXL_SmType head;
    fillCounted(head, OXL_ITEM_SM, count, oxlWireSize<struct_OXL_SmAttributes>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    // firstOf cannot be used here, because the virtual sync managers in between must not use up
    // places. The counter goes down only for those written.
    std::size_t left = head.m_iCount;
    for (const auto &sm : device.vSM) {
        if (left == 0)
            break;
        if (!real(sm))
            continue;
        --left;
        struct_OXL_SmAttributes element;
        element.m_iStartAddress = sm.Attributes.StartAddress;
        element.m_iMinSize = sm.Attributes.MinSize;
        element.m_iMaxSize = sm.Attributes.MaxSize;
        // Not the attribute itself but the value oxlSmDefaultSize works out for the sync manager.
        element.m_iDefaultSize = oxlSmDefaultSize(sm);
        element.ControlByte = sm.Attributes.ControlByte;
        element.Enable = sm.Attributes.Enable;
        writer.put(element);
    }
    appendRecord(stream, bytes);
}

void OXL_write_device_DcInfo(OxlSink &stream, const str_EtherCatDevice &device)
{
    if (device.vopmode.isEmpty())
        return;
    // One element per operation mode, in list order; of each mode only AssignActivate goes to the
    // file.
    struct_OXL_DcType head;
    fillCounted(head, OXL_ITEM_DC, device.vopmode.size(), oxlWireSize<struct_OXL_DcAttributes>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    for (const auto &mode : firstOf(device.vopmode, head.m_iCount)) {
        struct_OXL_DcAttributes element;
        element.AssignActivate = mode.AssignActivate;
        writer.put(element);
    }
    appendRecord(stream, bytes);
}

void OXL_write_device_RxPdoinfo(OxlSink &stream, const str_EtherCatDevice &device)
{
    writePdoList(stream, device, OXL_ITEM_RxPdo, device.RxPdo.vpdo, writePdo);
}

void OXL_write_device_TxPdoinfo(OxlSink &stream, const str_EtherCatDevice &device)
{
    writePdoList(stream, device, OXL_ITEM_TxPdo, device.TxPdo.vpdo, writePdo);
}

void OXL_write_device_AddModuleRPdo(OxlSink &stream, const str_EtherCatDevice &device)
{
    writePdoList(stream, device, OXL_ITEM_RxPdo, device.mRxPdo.mpdo, writeModulePdo);
}

void OXL_write_device_AddModuleTPdo(OxlSink &stream, const str_EtherCatDevice &device)
{
    writePdoList(stream, device, OXL_ITEM_TxPdo, device.mTxPdo.mpdo, writeModulePdo);
}

void OXL_write_device_EoEInitCmd(OxlSink &stream, const str_EtherCatDevice &device)
{
    // Unlike most device records this one is written even without any command, as the head also
    // carries the IP and MAC flags.
    const auto &commands = device.Mailbox.EOE.InitCmd.vinitcmd;
    struct_OXL_EOE head;
    head.m_bIP = device.Mailbox.EOE.Attributes.IP;
    head.m_bMAC = device.Mailbox.EOE.Attributes.MAC;
    head.m_iInitCmdCount = std::uint8_t(commands.size()); // the count byte holds at most 255 commands
    head.m_iSize =
        std::uint32_t(oxlWireSize<struct_OXL_EOE>() + head.m_iInitCmdCount * oxlWireSize<struct_OXL_InitCmd>());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    // Runs to the head's count and not to the list's size, because m_iSize was computed from that
    // count.
    for (int i = 0; i < head.m_iInitCmdCount; ++i) {
        const auto &cmd = commands[i];
        writer.put(struct_OXL_InitCmd{std::uint16_t(cmd.Transition), cmd.Index, cmd.SubIndex, cmd.bIfCA, cmd.DataBytes,
                                      cmd.Data});
    }
    appendRecord(stream, bytes);
}

void OXL_write_device_CoEInitCmd(OxlSink &stream, const str_EtherCatDevice &device)
{
    // A working copy, since both the cut and the placing of the complete-access values change it.
    // The record is written even when the list is empty; the head's attributes are then all it
    // holds.
    std::vector<CoeCommand> commands = coeCommands(device);
    // Cut before the complete-access values are placed, keeping room for the largest block.
    commands.resize(elementsThatFit(commands.size(), oxlWireSize<struct_OXL_COE>() + OXL_CA_BLOCK_MAX,
                                    oxlWireSize<struct_OXL_InitCmd>()));
    // Has to come before the head is filled: it gives the block's length for m_iSize and settles
    // the bIfCA flags that the commands are written with. As the cut above kept OXL_CA_BLOCK_MAX
    // bytes free, no block can push the record over its limit.
    const std::size_t block = placeCompleteAccessValues(commands);
    const auto &attributes = device.Mailbox.COE.Attributes;
    struct_OXL_COE head;
    head.m_iSize =
        std::uint32_t(oxlWireSize<struct_OXL_COE>() + commands.size() * oxlWireSize<struct_OXL_InitCmd>() + block);
    head.m_bSdoInfo = attributes.SdoInfo;
    head.m_bPdoAssign = attributes.PdoAssign;
    head.m_bPdoUpload = attributes.PdoUpload;
    head.m_bPdoConfig = attributes.PdoConfig;
    head.m_bSegmentedSdo = attributes.SegmentedSdo;
    head.m_bCompleteAccess = attributes.CompleteAccess;
    head.m_bDiagHistory = attributes.DiagHistory;
    head.m_iInitCmdCount = std::uint8_t(std::min<std::size_t>(commands.size(), 255)); // all are written regardless
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    for (const auto &command : commands)
        writer.put(command.wire);
    // The values follow after all commands, in command order and without separators. A reader can
    // split the block only by going through the commands with bIfCA 1 in the same order, so this
    // loop has to use the same test as placeCompleteAccessValues.
    for (const auto &command : commands) {
        if (command.wire.bIfCA != 1)
            continue;
        for (const std::uint32_t value : *command.caValues)
            writer.u32(value);
    }
    appendRecord(stream, bytes);
}

void OXL_write_device_Slots(OxlSink &stream, const str_EtherCatDevice &device)
{
    const auto &slots = device.Slots.vslot;
    if (slots.isEmpty())
        return;
    const auto &attributes = device.Slots.Attributes;
    // At most 135299 slots fit, far beyond the 255 the counts can name.
    const std::size_t written = elementsThatFit(std::size_t(slots.size()), oxlWireSize<struct_OXL_Slots>(),
                                                oxlWireSize<struct_OXL_SlotContent>());
    // Size and counts are separate here: for 300 slots all 300 elements are written and m_iSize
    // covers them, while the count byte holds 300 modulo 256, which is 44.
    struct_OXL_Slots head;
    head.m_iSize = std::uint32_t(oxlWireSize<struct_OXL_Slots>() + written * oxlWireSize<struct_OXL_SlotContent>());
    head.m_iMaxSlotCount = std::uint8_t(slots.size()); // the controller takes the slot count modulo 256
    head.m_iCurSlotCount = head.m_iMaxSlotCount;
    head.m_bDownloadModuleIdentList = attributes.DownloadModuleIdentList;
    head.m_bDownloadModuleIdentAddressList = attributes.DownloadModuleAddressList;
    head.m_iSlotPdoIncrement = std::uint16_t(attributes.SlotPdoIncrement);
    head.m_iSlotIndexIncrement = std::uint16_t(attributes.SlotIndexIncrement);
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    for (const str_Slot &slot : firstOf(slots, written)) {
        struct_OXL_SlotContent element;
        element.m_iMinInstances = slot.Attributes.MinInstances;
        element.m_iMaxInstances = slot.Attributes.MaxInstances;
        element.SlotIndexIncrement = slot.Attributes.SlotIndexIncrement;
        element.SlotPdoIncrement = slot.Attributes.SlotPdoIncrement;
        writer.put(element);
    }
    appendRecord(stream, bytes);
}

void OXL_write_device_SlotPreConfig(OxlSink &stream, const str_EtherCatDevice &device)
{
    if (device.Slots.vslot.isEmpty())
        return;
    // A module's position is its placement number (Instances), the row of the slots table it sits in, so the
    // instances are counted as the table's rows: a slot claiming more than 99 instances takes none. The count
    // keeps its low 8 bits (the controller takes at most 255 instances).
    const std::uint8_t instances = std::uint8_t(slot_table_row_count(device.Slots.vslot));
    // One ident per row, 0 for a row that no module sits in. The whole vector is written, so the
    // position of an ident in the record is its row number.
    std::vector<std::uint32_t> idents(instances, 0);
    std::uint8_t occupied = 0;
    for (const auto &slot : device.Slots.vslot) {
        for (const auto &placed : slot.slotmodule) {
            // Keeps the index into `idents` within bounds. It also covers the reduced count: with
            // 300 rows the count is 44, and modules placed in row 44 or later are left out.
            if (placed.Instances < 0 || placed.Instances >= instances)
                continue;
            ++occupied;
            idents[std::size_t(placed.Instances)] = placed.module.TypeAttributes.ModuleIdent; // the last one wins
        }
    }
    struct_OXL_Slots_Preconfig head;
    head.m_iSize = std::uint32_t(oxlWireSize<struct_OXL_Slots_Preconfig>() +
                                 idents.size() * oxlWireSize<struct_OXL_Slot_PreModuleIdent>());
    head.m_iCount = instances;
    head.m_iCountReal = occupied;
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    for (const std::uint32_t ident : idents)
        writer.put(struct_OXL_Slot_PreModuleIdent{ident, 0});
    appendRecord(stream, bytes);
}

void OXL_write_device_DeviceMoreInfo(OxlSink &stream, const str_EtherCatDevice &device, const str_FilenameDevice &file,
                                     const QDateTime &exportTime)
{
    // Without catalogue groups the record is dropped altogether, the device name with it.
    if (file.vcommentmodule.isEmpty())
        return;
    const QByteArray text = deviceDescription(device, file);
    // Rounds up to whole 4-byte words: 13 bytes become 16, 16 stay 16. The size in the head
    // includes the padding, so it has to be known before the head is written.
    const std::size_t padded = (std::size_t(text.size()) + 3) / 4 * 4;
    const QDate date = exportTime.date();
    const QTime time = exportTime.time();
    struct_OXL_DeviceMoreInfo head;
    head.m_iSize = std::uint32_t(oxlWireSize<struct_OXL_DeviceMoreInfo>() + padded);
    // Decimal digits side by side: 5 March 2024 becomes 20240305, and 14:07:09 becomes 140709. The
    // time loses its leading zero, so 09:05:00 is 90500.
    head.m_iDate = std::uint32_t(date.year() * 10000 + date.month() * 100 + date.day());
    head.m_iTime = std::uint32_t(time.hour() * 10000 + time.minute() * 100 + time.second());
    Bytes bytes = startRecord(head);
    OxlByteWriter writer(bytes);
    // Writes the text with its zero bytes by length, not up to the first zero; the padding after
    // it completes the last word.
    writer.bytes(text.constData(), std::size_t(text.size()));
    writer.zeros(padded - std::size_t(text.size()));
    appendRecord(stream, bytes);
}

int OXL_write_device_end(OxlSink &stream)
{
    return appendRecord(stream, startRecord(struct_OXL_ItemEnd{}));
}

void OXL_write_device_Module(OxlSink &stream, const str_EtherCatDevice &device, const str_FilenameDevice &file)
{
    for (const auto &group : file.vcommentmodule) {
        for (const auto &module : group.vmodule) {
            // The order ties the records together: entry records hold no module ident, so they
            // belong to the module type record before them. A module without PDOs on a sync
            // manager or without startup elements simply has fewer records.
            writeModuleType(stream, module);
            writeModuleEntries(stream, OXL_ITEM_ModuleRPDOEntryType, module.RxPdo.vpdo);
            writeModuleEntries(stream, OXL_ITEM_ModuleTPDOEntryType, module.TxPdo.vpdo);
            writeModuleStartup(stream, device, module);
        }
    }
}

QVector<QPair<int, int>> OXL_every_device(const QVector<str_FilenameDevice> &files)
{
    // Each pair is the index of a file and the index of a device within it, the form
    // OXL_write_devices takes. Two files with two devices and one give (0,0), (0,1) and (1,0).
    QVector<QPair<int, int>> positions;
    for (int f = 0; f < files.size(); ++f) {
        for (int d = 0; d < files[f].device.size(); ++d)
            positions.append({f, d});
    }
    return positions;
}

bool OXL_write_devices(OxlSink &file, const QVector<str_FilenameDevice> &files,
                       const QVector<QPair<int, int>> &positions, const QDateTime &exportTime, int *errorCode)
{
    if (!errorCode)
        return false;
    // Stays 0 when no position names a device; the file then consists of the END record alone and
    // can still be reported as written.
    int lastGeneral = 0;
    for (const auto &position : positions) {
        // The caller builds the positions from the loaded files; one that names nothing is passed over.
        if (position.first < 0 || position.first >= files.size())
            continue;
        const str_FilenameDevice &owner = files[position.first];
        if (position.second < 0 || position.second >= owner.device.size())
            continue;
        // References into `files` are held while the device is written, so the list must not
        // change during the export.
        const str_EtherCatDevice &device = owner.device[position.second];
        lastGeneral = OXL_write_device_General(file, device, owner);
        // Returns at once, without the body, the remaining devices or the END record; what earlier
        // devices wrote stays in the sink.
        if (lastGeneral == 0) {
            *errorCode = 0;
            return false;
        }
        writeDeviceBody(file, device, owner, exportTime);
    }
    // END has to go out before finish is called. Its result is kept aside, and in the return below
    // finish stands first, so it runs even when END could not be written.
    const bool endWritten = OXL_write_device_end(file) == 1;
    *errorCode = lastGeneral;
    // The writers do not check the stream one by one; a full disk or a failing device shows here.
    return file.finish() && endWritten;
}

bool OXL_export_bytes(const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                      const QDateTime &exportTime, QByteArray *bytes)
{
    // Collects in a sink of its own, so `bytes` keeps its old content when the export fails. The
    // error code is needed for the call but not passed on.
    OxlByteSink sink;
    int errorCode = 0;
    if (!OXL_write_devices(sink, files, positions, exportTime, &errorCode))
        return false;
    *bytes = sink.bytes();
    return true;
}

// The writers on a stream of the standard file functions.

int OXL_write_device_General(FILE *stream, const str_EtherCatDevice &device, const str_FilenameDevice &file)
{
    OxlStreamSink sink(stream);
    return OXL_write_device_General(sink, device, file);
}

int OXL_write_device_end(FILE *stream)
{
    OxlStreamSink sink(stream);
    return OXL_write_device_end(sink);
}

bool OXL_write_devices(FILE *file, const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                       const QDateTime &exportTime, int *errorCode)
{
    // Checked before the stream, because a missing stream is reported through it.
    if (!errorCode)
        return false;
    // The code -1 sets a missing stream apart from the 0 of a General record that could not be
    // written.
    if (!file) {
        *errorCode = -1;
        return false;
    }
    OxlStreamSink sink(file);
    return OXL_write_devices(sink, files, positions, exportTime, errorCode);
}
