/*
 * Works out values an OXL export needs from the device model: the number of catalogue modules, the
 * default size of a sync manager and the startup elements of a module. The elements come out in a
 * fixed order, first PDO mappings, then the module's own init commands, then PDO assignments. The
 * CoE settings of the device, not of the module, decide whether mappings and assignments are
 * written.
 */
#include "oxl/oxlrules.h"

#include "derive/bytebit.h"
#include "derive/commandforms.h"

int oxlCatalogueModuleCount(const str_FilenameDevice &file)
{
    // A module listed in two groups counts twice; a file without groups gives 0.
    int count = 0;
    for (const auto &group : file.vcommentmodule)
        count += group.vmodule.size();
    return count;
}

std::uint16_t oxlSmDefaultSize(const str_SM &sm)
{
    // Only process data sync managers have their size derived from Length; the others keep the
    // stored default.
    if (sm.Smtype != OXL_Outputs && sm.Smtype != OXL_Inputs)
        return sm.Attributes.DefaultSize;
    return std::uint16_t(bytebit_whole_bytes(sm.Length));
}

namespace {

// The module record carries no transition and no complete access; data width and sub-index keep their low 8 bits.
struct_OXL_moduleStartupOne element(std::uint16_t index, std::uint16_t subIndex, std::uint16_t dataBytes,
                                    std::uint32_t data, bool dependOnSlot)
{
    struct_OXL_moduleStartupOne one;
    one.DependOnSlot = dependOnSlot;
    one.m_DataBytes = std::uint8_t(dataBytes);
    one.index = index;
    one.SubIndex = std::uint8_t(subIndex);
    one.Data = data;
    return one;
}

// Mapping and assignment elements depend on the slot: the controller shifts their indexes by the module's slot.
struct_OXL_moduleStartupOne slotElement(const StartupCommandForm &form)
{
    return element(form.index, form.subIndex, form.dataBytes, form.data, true);
}

} // namespace

std::vector<struct_OXL_moduleStartupOne> oxlModuleStartupElements(const str_EtherCatDevice &device,
                                                                  const str_module &module)
{
    const auto &coe = device.Mailbox.COE.Attributes;
    const QVector<modulePdo> *lists[] = {&module.RxPdo.vpdo, &module.TxPdo.vpdo};
    std::vector<struct_OXL_moduleStartupOne> out;
    if (coe.PdoConfig && !coe.CompleteAccess) {
        for (const auto *list : lists) {
            for (const auto &pdo : *list) {
                // A fixed or empty PDO gets no mapping elements, yet it can still be assigned
                // below.
                if (pdo.Attributes.Fixed || pdo.vEntry.isEmpty())
                    continue;
                for (const auto &form :
                     cmdform_pdo_mapping(pdo.indexAttributes.index, pdo_mapping_values(pdo), PdoOwner::Module, false))
                    out.push_back(slotElement(form));
            }
        }
    }
    // Written whatever the device's settings are, and each command keeps its own slot flag instead
    // of being forced to depend on the slot.
    for (const auto &cmd : module.Mailbox.COE.vinitcmd)
        out.push_back(element(cmd.indexAttributes.index, cmd.SubIndex, cmd.DataBytes, cmd.Data,
                              cmd.indexAttributes.DependOnSlot));
    // Complete access does not matter here, unlike for the mappings. The device's sync managers
    // set the order: with outputs on 2 and inputs on 3, the PDOs on 2 come first, RxPdo before
    // TxPdo within each. A PDO whose number matches no such sync manager gets no element.
    if (coe.PdoAssign) {
        for (const auto &sm : device.vSM) {
            if (sm.Smtype != OXL_Outputs && sm.Smtype != OXL_Inputs)
                continue;
            for (const auto *list : lists) {
                for (const auto &pdo : *list) {
                    // Every assignment element of a module writes sub-index 1, as the controller expects.
                    if (pdo.Attributes.SM == sm.SM)
                        out.push_back(slotElement(cmdform_assignment_entry(sm.SM, 1, pdo.indexAttributes.index)));
                }
            }
        }
    }
    return out;
}
