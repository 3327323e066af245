/*
 * Translates a flat list row into the record behind it by subtracting the sizes of the preceding
 * lists, and hides the differences between device and module records behind common accessors. A
 * PdoRow reaches its PDO through a pointer, while a StartupRow looks its command up by list and
 * position on each call. After an insertion or removal a row number or StartupRow can therefore
 * address another record, and rows should be resolved again. The counting functions and the row
 * look-ups must cover the same lists.
 */
#include "derive/viewrows.h"

#include "model/pdoaccess.h"

namespace {

// Fields named alike in both record types are read directly, the others through the overloaded
// entry_index and entry_bit_length. The result is a copy: changing it does not change the entry.
template <typename Entry> PdoEntryFields entryFieldsOf(const Entry &entry)
{
    PdoEntryFields fields;
    fields.index = entry_index(entry);
    fields.subIndex = entry.SubIndex;
    fields.bitLen = entry_bit_length(entry);
    fields.name = entry.Name;
    fields.dataType = entry.DataType;
    fields.linkto = entry.Linkto;
    fields.defaultData = entry.DefaultData;
    fields.offs = entry.Offs;
    return fields;
}

// The subindex is widened to 32 bits, so the 8-bit device field and the 16-bit module field both
// fit.
template <typename Command> StartupCommandFields commandFieldsOf(const Command &command)
{
    StartupCommandFields fields;
    fields.transition = command.Transition;
    fields.index = command_index(command);
    fields.subIndex = command.SubIndex;
    fields.dataBytes = command.DataBytes;
    fields.data = command.Data;
    fields.comment = command.Comment;
    fields.strData = command.strData;
    fields.bIfCA = command.bIfCA;
    return fields;
}

// The position must already be checked against the list. The list is taken by non-const reference,
// so operator[] detaches shared Qt data first and the pointer leads to this list's own record,
// through which edits can be made.
template <typename Pdo> PdoRow rowOf(PdoRow::Group group, QVector<Pdo> &list, int position)
{
    PdoRow row;
    row.group = group;
    row.position = position;
    // Decided at compile time, since the two pointers have different types and the wrong
    // assignment would not compile.
    if constexpr (is_module_record<Pdo, modulePdo>)
        row.mpdo = &list[position];
    else
        row.pdo = &list[position];
    return row;
}

// Everything except DeviceCoe ends up at the EoE list, so callers must rule out None and Module
// first.
QVector<struct_InitCmd> &deviceList(struct_EtherCatDevice &device, StartupRow::List list)
{
    return list == StartupRow::DeviceCoe ? device.Mailbox.COE.InitCmd.vinitcmd : device.Mailbox.EOE.InitCmd.vinitcmd;
}

} // namespace

// Like the accessors below, tries the device record, then the module record, and falls back to a
// neutral value for an invalid row.
std::uint16_t PdoRow::index() const
{
    return pdo ? pdo->IndexAttributes.Index : mpdo ? mpdo->indexAttributes.index : 0;
}

float PdoRow::size() const
{
    return pdo ? pdo->Size : mpdo ? mpdo->size : 0;
}

QByteArray PdoRow::name() const
{
    return pdo ? pdo->Name : mpdo ? mpdo->Name : QByteArray();
}

bool PdoRow::fixed() const
{
    return pdo ? pdo->Attributes.Fixed : mpdo && mpdo->Attributes.Fixed;
}

bool PdoRow::mandatory() const
{
    return pdo ? pdo->Attributes.Mandatory : mpdo && mpdo->Attributes.Mandatory;
}

// The fallback is -1 because 0 is a real sync-manager number.
std::int32_t PdoRow::sm() const
{
    return pdo ? pdo->Attributes.SM : mpdo ? mpdo->Attributes.SM : -1;
}

std::int32_t PdoRow::su() const
{
    return pdo ? pdo->Attributes.SU : mpdo ? mpdo->Attributes.SU : 0;
}

// Returning 0 for an invalid row matters to the entry methods: their range check then rejects
// every position, which also protects them from null pointers.
int PdoRow::entryCount() const
{
    return pdo ? pdo->Entry.vPdo_c.size() : mpdo ? mpdo->vEntry.size() : 0;
}

PdoEntryFields PdoRow::entry(int position) const
{
    if (position < 0 || position >= entryCount())
        return {};
    return pdo ? entryFieldsOf(pdo->Entry.vPdo_c.at(position)) : entryFieldsOf(mpdo->vEntry.at(position));
}

void PdoRow::setEntryLinkto(int position, std::int32_t linkto)
{
    if (position < 0 || position >= entryCount())
        return;
    if (pdo)
        pdo->Entry.vPdo_c[position].Linkto = linkto;
    else
        mpdo->vEntry[position].Linkto = linkto;
}

// A position equal to entryCount() is accepted and appends. Position 0 therefore passes the check
// even on an invalid row, which is why mpdo is tested here and not in removeEntry.
void PdoRow::insertEmptyEntry(int position)
{
    if (position < 0 || position > entryCount())
        return;
    if (pdo)
        pdo->Entry.vPdo_c.insert(position, struct_EntryPDOContent());
    else if (mpdo)
        mpdo->vEntry.insert(position, struct_moduleEntry());
}

void PdoRow::removeEntry(int position)
{
    if (position < 0 || position >= entryCount())
        return;
    if (pdo)
        pdo->Entry.vPdo_c.remove(position);
    else
        mpdo->vEntry.remove(position);
}

int pdo_row_count(const struct_EtherCatDevice &device)
{
    return device.RxPdo.vpdo.size() + device.TxPdo.vpdo.size() + device.mRxPdo.mpdo.size() + device.mTxPdo.mpdo.size();
}

// With list sizes 2, 3, 0 and 4, row 6 becomes 4 after the first list and 1 after the second,
// skips the empty third list and lands at position 1 of ModuleTxPdo.
PdoRow pdo_at_row(struct_EtherCatDevice &device, int row)
{
    if (row < 0)
        return {};
    if (row < device.RxPdo.vpdo.size())
        return rowOf(PdoRow::RxPdo, device.RxPdo.vpdo, row);
    row -= device.RxPdo.vpdo.size();
    if (row < device.TxPdo.vpdo.size())
        return rowOf(PdoRow::TxPdo, device.TxPdo.vpdo, row);
    row -= device.TxPdo.vpdo.size();
    if (row < device.mRxPdo.mpdo.size())
        return rowOf(PdoRow::ModuleRxPdo, device.mRxPdo.mpdo, row);
    row -= device.mRxPdo.mpdo.size();
    if (row < device.mTxPdo.mpdo.size())
        return rowOf(PdoRow::ModuleTxPdo, device.mTxPdo.mpdo, row);
    return {};
}

// The groups are the same as for device PDOs, so the group alone does not tell which record type
// is held; isModule() does.
PdoRow module_pdo_at_row(struct_module &module, int row)
{
    if (row < 0)
        return {};
    if (row < module.RxPdo.vpdo.size())
        return rowOf(PdoRow::RxPdo, module.RxPdo.vpdo, row);
    row -= module.RxPdo.vpdo.size();
    if (row < module.TxPdo.vpdo.size())
        return rowOf(PdoRow::TxPdo, module.TxPdo.vpdo, row);
    return {};
}

// The position is not checked here, so the list must not have shrunk since the row was resolved. A
// None row gives default fields.
StartupCommandFields StartupRow::fields() const
{
    switch (list) {
    case DeviceCoe:
    case DeviceEoe:
        return commandFieldsOf(deviceList(*device, list).at(position));
    case Module:
        return commandFieldsOf(device->mMailbox.COE.vinitcmd.at(position));
    case None:
        break;
    }
    return {};
}

// Transition, comment and bIfCA keep their values. The method is const because it changes the
// device's command, not the row.
void StartupRow::storeEdited(std::uint32_t index, std::uint32_t subIndex, std::uint32_t dataBytes, std::uint32_t data,
                             const QByteArray &strData) const
{
    const auto store = [&](auto &command) {
        using SubIndex = std::remove_reference_t<decltype(command.SubIndex)>; // 8 bits for a device, 16 for a module
        command_index(command) = std::uint16_t(index);
        // Subindex 257 is stored as 1 in a device command and as 257 in a module command.
        command.SubIndex = SubIndex(subIndex);
        command.DataBytes = std::uint16_t(dataBytes);
        command.Data = data;
        command.strData = strData;
    };
    if (list == DeviceCoe || list == DeviceEoe)
        store(deviceList(*device, list)[position]);
    else if (list == Module)
        store(device->mMailbox.COE.vinitcmd[position]);
}

// Needs an existing command to follow, so a None row does nothing and an empty list cannot be
// filled this way.
void StartupRow::insertAfter() const
{
    if (list == DeviceCoe || list == DeviceEoe) {
        struct_InitCmd command;
        // PS is the step from Pre-Operational to Safe-Operational.
        command.Transition = PS;
        deviceList(*device, list).insert(position + 1, command);
    } else if (list == Module) {
        struct_moduleInitCmd command;
        command.Transition = PS;
        device->mMailbox.COE.vinitcmd.insert(position + 1, command);
    }
}

// Afterwards this row addresses the command that followed, or a position past the end if it was
// the last one.
void StartupRow::remove() const
{
    if (list == DeviceCoe || list == DeviceEoe)
        deviceList(*device, list).remove(position);
    else if (list == Module)
        device->mMailbox.COE.vinitcmd.remove(position);
}

int startup_row_count(const struct_EtherCatDevice &device)
{
    return device.Mailbox.COE.InitCmd.vinitcmd.size() + device.Mailbox.EOE.InitCmd.vinitcmd.size() +
           device.mMailbox.COE.vinitcmd.size();
}

// With 3 CoE, 1 EoE and 2 module commands, row 3 is EoE position 0, row 5 is module position 5 - 3
// - 1 = 1, and row 6 is None.
StartupRow startup_at_row(struct_EtherCatDevice &device, int row)
{
    StartupRow result;
    if (row < 0)
        return result;
    const int coe = device.Mailbox.COE.InitCmd.vinitcmd.size();
    const int eoe = device.Mailbox.EOE.InitCmd.vinitcmd.size();
    const int module = device.mMailbox.COE.vinitcmd.size();
    if (row < coe) {
        result.list = StartupRow::DeviceCoe;
        result.position = row;
    } else if (row < coe + eoe) {
        result.list = StartupRow::DeviceEoe;
        result.position = row - coe;
    } else if (row < coe + eoe + module) {
        result.list = StartupRow::Module;
        result.position = row - coe - eoe;
    } else {
        return result;
    }
    // Set only for a valid row. A None row keeps a null device, so the methods test the list
    // before they use it.
    result.device = &device;
    return result;
}

namespace {

// The link types in the order the link lists show them.
constexpr PdoLinkType kNone{OXL_PDO_TYPE_NONE, "NONE Type"};
// The names are string literals, so copies of these records can keep the pointers for the whole
// run of the program.
constexpr PdoLinkType kOutputTypes[] = {kNone,
                                        {OXL_PDO_TYPE_DOUT, "DOUT Type"},
                                        {OXL_PDO_TYPE_I16_AOUT, "AOUT16 Type"},
                                        {OXL_PDO_TYPE_I32_AOUT, "AOUT32 Type"},
                                        {OXL_PDO_TYPE_FLOAT_AOUT, "FAOUT Type"}};
constexpr PdoLinkType kInputTypes[] = {kNone,
                                       {OXL_PDO_TYPE_DIN, "DIN Type"},
                                       {OXL_PDO_TYPE_I16_AIN, "AIN16 Type"},
                                       {OXL_PDO_TYPE_I32_AIN, "AIN32 Type"},
                                       {OXL_PDO_TYPE_FLOAT_AIN, "FAIN Type"},
                                       {OXL_PDO_TYPE_ENCODER32, "ENCODER32 Type"}};

} // namespace

QVector<PdoLinkType> pdo_link_types(bool output)
{
    if (output)
        return QVector<PdoLinkType>(std::begin(kOutputTypes), std::end(kOutputTypes));
    return QVector<PdoLinkType>(std::begin(kInputTypes), std::end(kInputTypes));
}

// The direction is not known here, so both tables are searched. The NONE type is in both with the
// same text, so finding it in the first changes nothing.
QByteArray pdo_link_text(std::int32_t linkto)
{
    for (const PdoLinkType &type : kOutputTypes)
        if (type.value == linkto)
            return type.name;
    for (const PdoLinkType &type : kInputTypes)
        if (type.value == linkto)
            return type.name;
    return QByteArray::number(linkto);
}
