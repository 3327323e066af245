#include "oxl/oxlrules.h"

#include <cmath>

bool oxlPdoOnVirtualSm(const str_EtherCatDevice &device, std::int32_t sm)
{
    return sm >= 0 && sm < device.vSM.size() && device.vSM[sm].Attributes.m_Virtual != 0;
}

std::uint16_t oxlSmDefaultSize(const str_SM &sm)
{
    if (sm.Smtype != OXL_Outputs && sm.Smtype != OXL_Inputs)
        return sm.Attributes.DefaultSize;
    return std::uint16_t(std::int64_t(std::trunc(sm.Length)));
}

namespace {

struct_OXL_moduleStartupOne element(const struct_moduleInitCmd &cmd, bool dependOnSlot)
{
    struct_OXL_moduleStartupOne one;
    one.DependOnSlot = dependOnSlot;
    one.m_DataBytes = std::uint8_t(cmd.DataBytes);
    one.index = cmd.indexAttributes.index;
    one.SubIndex = std::uint8_t(cmd.SubIndex);
    one.Data = cmd.Data;
    return one;
}

// TODO(derive): the command forms below come from derive/commandforms.h once it lands.
struct_moduleInitCmd command(std::uint16_t index, std::uint16_t subIndex, std::uint16_t bytes, std::uint32_t data)
{
    struct_moduleInitCmd cmd;
    cmd.Transition = PS;
    cmd.indexAttributes.index = index;
    cmd.SubIndex = subIndex;
    cmd.DataBytes = bytes;
    cmd.Data = data;
    return cmd;
}

void appendMapping(std::vector<struct_OXL_moduleStartupOne> &out, const modulePdo &pdo)
{
    const std::uint16_t index = pdo.indexAttributes.index;
    out.push_back(element(command(index, 0, 1, 0), true));
    std::uint16_t k = 0;
    for (const auto &entry : pdo.vEntry) {
        const std::uint32_t value = (std::uint32_t(entry.indexAttributes.index) << 16) +
                                    (std::uint32_t(entry.SubIndex) << 8) + std::uint32_t(entry.BitLen);
        out.push_back(element(command(index, ++k, 4, value), true));
    }
    out.push_back(element(command(index, 0, 1, std::uint32_t(pdo.vEntry.size())), true));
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
                if (!pdo.Attributes.Fixed && !pdo.vEntry.isEmpty())
                    appendMapping(out, pdo);
            }
        }
    }
    for (const auto &cmd : module.Mailbox.COE.vinitcmd)
        out.push_back(element(cmd, cmd.indexAttributes.DependOnSlot));
    if (coe.PdoAssign) {
        for (const auto &sm : device.vSM) {
            if (sm.Smtype != OXL_Outputs && sm.Smtype != OXL_Inputs)
                continue;
            for (const auto *list : lists) {
                for (const auto &pdo : *list) {
                    // Every assignment element of a module writes sub-index 1, as the controller expects.
                    if (pdo.Attributes.SM == sm.SM)
                        out.push_back(
                            element(command(std::uint16_t(0x1C10 + sm.SM), 1, 2, pdo.indexAttributes.index), true));
                }
            }
        }
    }
    return out;
}
