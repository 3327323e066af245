#include "derive/slotmodules.h"

#include "derive/slotplacement.h"
#include "derive/slotrows.h"
#include "tests/testsupport_workmeter.h"

#include <QHash>

namespace {

// The index steps of one placement: slot placement shifts by k = Instances times the slot steps, group placement
// by the slot group g times the group steps. Steps count as 16-bit numbers; products wrap at 65536.
struct IndexShift
{
    std::uint32_t k = 0;
    std::uint32_t slotPdoStep = 0;
    std::uint32_t slotIndexStep = 0;
    std::uint32_t g = 0;
    std::uint32_t groupPdoStep = 0;
    std::uint32_t groupIndexStep = 0;

    std::uint16_t shifted(std::uint16_t index, bool dependOnSlot, bool dependOnGroup, bool pdo) const
    {
        if (dependOnSlot)
            return std::uint16_t(index + k * (pdo ? slotPdoStep : slotIndexStep));
        if (dependOnGroup)
            return std::uint16_t(index + g * (pdo ? groupPdoStep : groupIndexStep));
        return index;
    }
};

std::uint32_t step16(std::uint32_t step)
{
    return step & 0xFFFFu;
}

IndexShift index_shift(const str_EtherCatDevice &device, const str_Slot &slot, std::int32_t instances)
{
    IndexShift shift;
    const auto &deviceSlots = device.Slots.Attributes;
    if (deviceSlots.m_MaxSlotGroupCount != 0 && slot.Attributes.m_SlotGroup >= 0) {
        shift.g = std::uint32_t(slot.Attributes.m_SlotGroup);
        shift.groupPdoStep = step16(slot.Attributes.m_SlotGroupPdoIncrement);
        shift.groupIndexStep = step16(slot.Attributes.m_SlotGroupIndexIncrement);
        return shift;
    }
    shift.k = std::uint32_t(instances); // modulo 2^32, so the products stay right modulo 65536
    shift.slotIndexStep = step16(slot.Attributes.SlotIndexIncrement != 0 ? slot.Attributes.SlotIndexIncrement
                                                                         : deviceSlots.SlotIndexIncrement);
    shift.slotPdoStep =
        step16(slot.Attributes.SlotPdoIncrement != 0 ? slot.Attributes.SlotPdoIncrement : deviceSlots.SlotPdoIncrement);
    return shift;
}

void append_shifted_pdos(QVector<modulePdo> &target, const QVector<modulePdo> &pdos, const IndexShift &shift,
                         std::int32_t instances)
{
    for (modulePdo pdo : pdos) {
        pdo.Instances = instances;
        auto &index = pdo.indexAttributes;
        index.index = shift.shifted(index.index, index.DependOnSlot, index.DependOnSlotGroup, true);
        for (str_moduleEntry &entry : pdo.vEntry) {
            auto &entryIndex = entry.indexAttributes;
            entryIndex.index =
                shift.shifted(entryIndex.index, entryIndex.DependOnSlot, entryIndex.m_DependOnSlotGroup, false);
        }
        target.append(pdo);
    }
}

void append_shifted_commands(QVector<str_moduleInitCmd> &target, const QVector<str_moduleInitCmd> &commands,
                             const IndexShift &shift, std::int32_t instances)
{
    for (str_moduleInitCmd cmd : commands) {
        cmd.Instances = instances;
        auto &index = cmd.indexAttributes;
        index.index = shift.shifted(index.index, index.DependOnSlot, index.DependOnSlotGroup, false);
        target.append(cmd);
    }
}

void count_axis(str_EtherCatDevice &device, const str_module &module)
{
    if (module.m_profileNO == kDriveProfile) {
        device.m_iDeviceType = OXL_DEVICE_TYPE_MultiDriver;
        ++device.m_iDriveAxies;
    } else if (device_type_counts_axes(device.m_iDeviceType)) {
        ++device.m_iDriveAxies;
    }
}

// The catalogue module the look-up finds for each ident: the first one, group by group and module by module.
// Built once per file, so placing the default modules of many slots costs no walk over the catalogue each.
using CatalogueIndex = QHash<std::uint32_t, const str_module *>;

CatalogueIndex catalogue_index(const str_FilenameDevice &file)
{
    CatalogueIndex index;
    for (const str_commentmodule &group : file.vcommentmodule)
        for (const str_module &module : group.vmodule) {
            workmeter::step();
            if (!index.contains(module.TypeAttributes.ModuleIdent))
                index.insert(module.TypeAttributes.ModuleIdent, &module);
        }
    return index;
}

// What the look-up copies: everything but the type name and the class, which only a non-empty one replaces.
void copy_catalogue_module(const str_module &found, str_module &target)
{
    target.Name = found.Name;
    if (!found.TypeAttributes.Name.isEmpty())
        target.TypeAttributes.Name = found.TypeAttributes.Name;
    if (!found.TypeAttributes.ModuleClass.isEmpty())
        target.TypeAttributes.ModuleClass = found.TypeAttributes.ModuleClass;
    target.TypeAttributes.ModuleIdent = found.TypeAttributes.ModuleIdent;
    target.TypeAttributes.ModulePdoGroup = found.TypeAttributes.ModulePdoGroup;
    target.TypeAttributes.SRA_ParamterSupported = found.TypeAttributes.SRA_ParamterSupported;
    target.RxPdo = found.RxPdo;
    target.TxPdo = found.TxPdo;
    target.Dictionary = found.Dictionary;
    target.Mailbox = found.Mailbox;
    target.m_profileNO = found.m_profileNO;
}

// What the default modules of one file may add to the module lists in all, counted as one per PDO, entry,
// command, object and data type. Each placed module is a full copy, so a module of 2000 entries by default in
// 20000 slots (a file of 2 MB) would otherwise take 40 million entries and gigabytes. Real files stay far below
// (the largest vendor file places about 540, the 1865 devices of all of them together about 3400).
constexpr std::int64_t kDefaultModuleBudget = std::int64_t(1) << 18;

std::int64_t expansion_cost(const str_module &module)
{
    std::int64_t cost =
        module.Mailbox.COE.vinitcmd.size() + module.Dictionary.vobject.size() + module.Dictionary.vdatatype.size();
    for (const auto *pdos : {&module.RxPdo.vpdo, &module.TxPdo.vpdo})
        for (const modulePdo &pdo : *pdos)
            cost += 1 + pdo.vEntry.size();
    return cost;
}

// The device types that take modules by hand are the ones that carry module data; I/O blocks, single drives and
// couplers that identify their modules themselves carry none.
bool carries_module_data(const str_EtherCatDevice &device)
{
    return manual_placement_of(device) == ManualPlacement::Allowed;
}

void clear_module_data(str_EtherCatDevice &device)
{
    device.mRxPdo.mpdo.clear();
    device.mTxPdo.mpdo.clear();
    device.mMailbox.COE.vinitcmd.clear();
    device.mDictionary.mobject.clear();
    device.mDictionary.mdatatype.clear();
}

// A default module sits at the first row of its slot: the placement the user would make in that slot's first
// row, so the table shows it there and its indexes shift as for that row. When every slot has one instance, as
// in real drives and couplers, the first row is the slot's position.
void place_default_modules(const CatalogueIndex &catalogue, str_EtherCatDevice &device, std::int64_t &budget)
{
    if (device_type_recounts_axes_from_modules(device.m_iDeviceType))
        device.m_iDriveAxies = 0;
    const QVector<int> firstRows = slot_first_rows(device.Slots.vslot);
    for (int p = 0; p < device.Slots.vslot.size(); ++p) {
        // A slot without instances (or one claiming more than the table's rows) has no row: it gets no module.
        const int row = firstRows.at(p);
        if (row < 0)
            continue;
        const QVector<str_ModuleIdent> idents = device.Slots.vslot.at(p).ModuleIdent;
        for (const str_ModuleIdent &ident : idents) {
            if (ident.Attributes.Default == 0)
                continue;
            // An ident the catalogue does not know places nothing; the following slots keep their rows.
            workmeter::step();
            const str_module *found = catalogue.value(ident.ModuleIdent, nullptr);
            if (!found)
                continue;
            // Beyond the file's budget a default module is not placed either; the user can still insert it.
            const std::int64_t cost = expansion_cost(*found);
            if (cost > budget)
                continue;
            budget -= cost;
            struct_slotmodule placed;
            placed.Instances = row;
            copy_catalogue_module(*found, placed.module);
            device.Slots.vslot[p].slotmodule.append(placed);
            device_module_expand(device, device.Slots.vslot.at(p), placed);
            count_axis(device, placed.module);
        }
    }
    // A coupler that identifies its modules keeps its default modules in the slots but, as after every rebuild,
    // no module data: its export must not depend on whether the device was shown.
    if (!carries_module_data(device))
        clear_module_data(device);
}

} // namespace

void device_slotmodule_defalutset(struct_FilenameDevice *xmlfile)
{
    if (!xmlfile)
        return;
    // The catalogue is not changed while the modules are placed, so the index stays valid.
    const CatalogueIndex catalogue = catalogue_index(*xmlfile);
    std::int64_t budget = kDefaultModuleBudget;
    for (str_EtherCatDevice &device : xmlfile->device)
        if (device_type_holds_modules(device.m_iDeviceType))
            place_default_modules(catalogue, device, budget);
}

bool device_getmodule_byModuleIdent(struct_FilenameDevice *xmlfile, unsigned int ident, struct_module *getmodule)
{
    if (!xmlfile || !getmodule)
        return false;
    for (const str_commentmodule &group : qAsConst(xmlfile->vcommentmodule)) {
        for (const str_module &found : group.vmodule) {
            if (found.TypeAttributes.ModuleIdent == ident) {
                copy_catalogue_module(found, *getmodule);
                return true;
            }
        }
    }
    return false;
}

bool SortByInstances(const struct_slotmodule &a, const struct_slotmodule &b)
{
    return a.Instances < b.Instances;
}

void device_module_expand(str_EtherCatDevice &device, const str_Slot &slot, const struct_slotmodule &placed)
{
    const std::int32_t n = placed.Instances;
    const str_module &module = placed.module;
    const IndexShift shift = index_shift(device, slot, n);
    append_shifted_pdos(device.mRxPdo.mpdo, module.RxPdo.vpdo, shift, n);
    append_shifted_pdos(device.mTxPdo.mpdo, module.TxPdo.vpdo, shift, n);
    append_shifted_commands(device.mMailbox.COE.vinitcmd, module.Mailbox.COE.vinitcmd, shift, n);
    device.mDictionary.mobject += module.Dictionary.vobject;
    device.mDictionary.mdatatype += module.Dictionary.vdatatype;
}

bool device_slotmodule_rebuild(str_EtherCatDevice &device)
{
    if (device.Slots.vslot.isEmpty())
        return false;
    clear_module_data(device);
    if (!carries_module_data(device))
        return true;
    for (const str_Slot &slot : qAsConst(device.Slots.vslot))
        for (const struct_slotmodule &placed : slot.slotmodule)
            device_module_expand(device, slot, placed);
    return true;
}
