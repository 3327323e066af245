/*
 * Builds startup commands from a device's PDO and sync-manager tables, once for all devices at
 * load and once for the module list after a rebuild. Both paths collect command forms first and
 * turn them into device or module records only when appending. Mappings come ahead of assignments
 * in the order the controller receives them. Nothing here removes earlier commands, so a repeated
 * call on the same device adds the same commands again.
 */
#include "derive/startupgen.h"

#include "derive/commandforms.h"
#include "model/pdoaccess.h"
#include "tests/testsupport_workmeter.h"

#include <array>

namespace {

// Mailbox sync managers, like those of other types, get neither an assignment clear nor an
// assignment.
bool is_process_data(const str_SM &sm)
{
    return sm.Smtype == OXL_Outputs || sm.Smtype == OXL_Inputs;
}

// What differs between the callers of append_mappings: load skips virtual sync managers and writes
// singly, the rebuild keeps them and follows the CompleteAccess flag.
struct MappingRule
{
    PdoOwner owner;
    bool skipVirtualSm;
    bool completeAccess;
};

template <typename Pdo>
void append_mappings(QVector<StartupCommandForm> &forms, const str_EtherCatDevice &device, const QVector<Pdo> &pdos,
                     const MappingRule &rule)
{
    for (const Pdo &pdo : pdos) {
        if (rule.skipVirtualSm && pdo_on_virtual_sm(device, pdo.Attributes.SM))
            continue;
        // The content of a fixed PDO cannot be configured, so no mapping is written for it.
        if (pdo.Attributes.Fixed)
            continue;
        forms += cmdform_pdo_mapping(pdo_index(pdo), pdo_mapping_values(pdo), rule.owner, rule.completeAccess);
    }
}

// The PDOs assigned to each sync-manager number, k counting across device receive, module receive, device transmit
// and module transmit PDOs, in that order. One walk over the lists serves every sync manager, however many the
// file declares; an assignment object addresses at most 255 PDOs, so no number keeps more.
using AssignedPdos = std::array<QVector<std::uint16_t>, 256>;

template <typename Pdo> void collect_assigned(AssignedPdos &assigned, const QVector<Pdo> &pdos, bool withFixed)
{
    for (const Pdo &pdo : pdos) {
        workmeter::step();
        const std::int32_t sm = pdo.Attributes.SM;
        // The number is used directly as array position: 0 to 255 have a list, while -1 or 256
        // belong to none and the PDO is left out.
        if (sm < 0 || sm >= std::int32_t(assigned.size()) || (!withFixed && pdo.Attributes.Fixed))
            continue;
        QVector<std::uint16_t> &indexes = assigned[std::size_t(sm)];
        if (indexes.size() < kMaxObjectSubIndex)
            indexes.append(pdo_index(pdo));
    }
}

// Complete access leaves fixed PDOs out of the assignment; single writes assign them too.
QVector<StartupCommandForm> assignments(const str_EtherCatDevice &device, bool skipVirtualSm, bool completeAccess)
{
    AssignedPdos assigned;
    // With PDOs 0x1600 (fixed) and 0x1601 on one sync manager, single writes assign both, complete
    // access only 0x1601.
    const bool withFixed = !completeAccess;
    collect_assigned(assigned, device.RxPdo.vpdo, withFixed);
    collect_assigned(assigned, device.mRxPdo.mpdo, withFixed);
    collect_assigned(assigned, device.TxPdo.vpdo, withFixed);
    collect_assigned(assigned, device.mTxPdo.mpdo, withFixed);
    QVector<StartupCommandForm> forms;
    for (const str_SM &sm : device.vSM) {
        workmeter::step();
        if (!is_process_data(sm) || (skipVirtualSm && sm.Attributes.m_Virtual != 0))
            continue;
        // The list is picked by the sync manager's own SM number. One without PDOs hands over an
        // empty list.
        forms += cmdform_pdo_assignment(sm.SM, assigned.at(sm.SM), completeAccess);
    }
    return forms;
}

// Used at load only, ahead of the mappings, because a CoE device may refuse to change the mapping
// of a PDO that is still assigned.
QVector<StartupCommandForm> assignment_clears(const str_EtherCatDevice &device)
{
    QVector<StartupCommandForm> forms;
    for (const str_SM &sm : device.vSM)
        if (is_process_data(sm) && sm.Attributes.m_Virtual == 0)
            forms.append(cmdform_assignment_clear(sm.SM));
    return forms;
}

void append_to_device_list(QVector<str_InitCmd> &list, const QVector<StartupCommandForm> &forms)
{
    for (const StartupCommandForm &form : forms)
        list.append(cmdform_to_device_command(form));
}

void append_to_module_list(QVector<str_moduleInitCmd> &list, const QVector<StartupCommandForm> &forms)
{
    for (const StartupCommandForm &form : forms)
        list.append(cmdform_to_module_command(form));
}

void generate_at_load(str_EtherCatDevice &device)
{
    const auto &coe = device.Mailbox.COE.Attributes;
    const auto &eoe = device.Mailbox.EOE.Attributes;
    QVector<StartupCommandForm> deviceForms;
    QVector<StartupCommandForm> moduleForms;
    if (coe.PdoAssign)
        deviceForms += assignment_clears(device);
    if (coe.PdoConfig) {
        const MappingRule rule{PdoOwner::Device, true, false};
        append_mappings(deviceForms, device, device.RxPdo.vpdo, rule);
        append_mappings(deviceForms, device, device.TxPdo.vpdo, rule);
    }
    // Either flag is enough, and both together still give a single command.
    if (eoe.IP || eoe.MAC)
        append_to_device_list(device.Mailbox.EOE.InitCmd.vinitcmd, {cmdform_eoe_init()});
    if (coe.PdoConfig) {
        const MappingRule rule{PdoOwner::Module, true, false};
        append_mappings(moduleForms, device, device.mRxPdo.mpdo, rule);
        append_mappings(moduleForms, device, device.mTxPdo.mpdo, rule);
    }
    // Covers the device's own PDOs too. It goes to the module list so that it follows every
    // mapping: a plain PDO 0x1600 on outputs sync manager 2 gives the clear and the mapping in the
    // device list, then its assignment here.
    if (coe.PdoAssign)
        moduleForms += assignments(device, true, false);
    append_to_device_list(device.Mailbox.COE.InitCmd.vinitcmd, deviceForms);
    append_to_module_list(device.mMailbox.COE.vinitcmd, moduleForms);
}

} // namespace

bool pdo_on_virtual_sm(const str_EtherCatDevice &device, std::int32_t sm)
{
    // The range is tested first because at() must not be called with a position outside the
    // vector.
    return sm >= 0 && sm < device.vSM.size() && device.vSM.at(sm).Attributes.m_Virtual != 0;
}

void device_startup_defalutset(struct_FilenameDevice *xmlfile)
{
    if (!xmlfile)
        return;
    for (str_EtherCatDevice &device : xmlfile->device)
        generate_at_load(device);
}

// Unlike the load-time generator, this one neither skips PDOs on virtual sync managers nor virtual sync managers.
void device_modulestartup_generate(str_EtherCatDevice &device)
{
    // assignments() also covers the device's own PDOs, so without this exit a device without slots
    // would gain assignment commands here as well.
    if (device.Slots.vslot.isEmpty())
        return;
    const auto &coe = device.Mailbox.COE.Attributes;
    QVector<StartupCommandForm> forms;
    if (coe.PdoConfig) {
        const MappingRule rule{PdoOwner::Module, false, coe.CompleteAccess};
        append_mappings(forms, device, device.mRxPdo.mpdo, rule);
        append_mappings(forms, device, device.mTxPdo.mpdo, rule);
    }
    if (coe.PdoAssign)
        forms += assignments(device, false, coe.CompleteAccess);
    append_to_module_list(device.mMailbox.COE.vinitcmd, forms);
}
