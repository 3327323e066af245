#include "derive/pdodefaults.h"

#include "derive/smlength.h"

namespace {

constexpr int kMaxOversampleNumber = 65535; // instance numbers are 16-bit
constexpr int kLastSyncedInstance = 9;      // instances from 10 on belong to no sync manager

// What the oversampling of one file may add, counting each instance once and each of its entries once: two PDOs of
// one entry expanded to 65535 instances each, or one of three entries. Real files oversample 128 times at most; the
// bound keeps a small file that claims 65535 instances for many PDOs from asking for gigabytes (the PDOs, their
// mapping commands and their OXL records all grow with it). Beyond it an oversampled PDO keeps its first instance
// only, so every PDO of the file still appears.
constexpr std::int64_t kOversamplingBudget = std::int64_t(1) << 18;

struct OversamplingBudget
{
    std::int64_t left = kOversamplingBudget;

    bool take(const str_PDOList &pdo)
    {
        const std::int64_t cost = 1 + pdo.Entry.vPdo_c.size();
        if (cost > left)
            return false;
        left -= cost;
        return true;
    }
};

void check_slots(str_EtherCatDevice &device)
{
    auto &deviceSlots = device.Slots;
    if (deviceSlots.vslot.isEmpty())
        return;
    const auto &first = deviceSlots.vslot.first().Attributes;
    if (deviceSlots.Attributes.SlotPdoIncrement == 0)
        deviceSlots.Attributes.SlotPdoIncrement = first.SlotPdoIncrement;
    if (deviceSlots.Attributes.SlotIndexIncrement == 0)
        deviceSlots.Attributes.SlotIndexIncrement = first.SlotIndexIncrement;
    if (deviceSlots.Attributes.m_SlotGroupPdoIncrement == 0)
        deviceSlots.Attributes.m_SlotGroupPdoIncrement = deviceSlots.Attributes.SlotPdoIncrement;
    if (deviceSlots.Attributes.m_SlotGroupIndexIncrement == 0)
        deviceSlots.Attributes.m_SlotGroupIndexIncrement = deviceSlots.Attributes.SlotIndexIncrement;
    for (str_Slot &slot : deviceSlots.vslot) {
        const bool grouped = slot.Attributes.m_SlotGroup >= 0;
        slot.Attributes.SlotIndexIncrement =
            grouped ? deviceSlots.Attributes.m_SlotGroupIndexIncrement : deviceSlots.Attributes.SlotIndexIncrement;
        slot.Attributes.SlotPdoIncrement =
            grouped ? deviceSlots.Attributes.m_SlotGroupPdoIncrement : deviceSlots.Attributes.SlotPdoIncrement;
    }
}

bool is_oversampled(const str_PDOList &pdo)
{
    return pdo.Attributes.m_OSFac > 0 && pdo.Attributes.m_OSMax > 0 && pdo.Attributes.m_OSIndexInc > 0;
}

// Instance i of an oversampled PDO. Indexes are 16-bit: (i - 1) * OSIndexInc is taken modulo 65536.
str_PDOList oversampled_instance(const str_PDOList &pdo, int i)
{
    str_PDOList instance;
    instance.Attributes.Fixed = pdo.Attributes.Fixed;
    instance.Attributes.Mandatory = pdo.Attributes.Mandatory;
    instance.Attributes.SU = pdo.Attributes.SU;
    instance.Attributes.SM = i <= kLastSyncedInstance ? pdo.Attributes.SM : -1;
    const std::uint32_t step = std::uint32_t(i - 1);
    instance.IndexAttributes.Index = std::uint16_t(pdo.IndexAttributes.Index + step);
    instance.Name = pdo.Name + ' ' + QByteArray::number(i - 1);
    instance.Entry.vPdo_c = pdo.Entry.vPdo_c;
    const std::uint32_t entryShift = step * std::uint32_t(pdo.Attributes.m_OSIndexInc);
    for (str_EntryPDOContent &entry : instance.Entry.vPdo_c)
        entry.Index = std::uint16_t(entry.Index + entryShift);
    instance.Size = pdo.Size;
    return instance;
}

// Builds the list anew rather than inserting in place: an OSMax of 65535 gives 65535 instances, and inserting
// each into the middle of the list would copy the rest of it every time. Instances are never expanded again
// (their oversampling attributes are 0), so the result is the same as the in-place scan.
// A PDO that got fewer instances than it asks for is noted in `bounds`.
QVector<str_PDOList> expand_oversampling(const QVector<str_PDOList> &pdos, OversamplingBudget &budget,
                                         OversamplingBound where, QVector<OversamplingBound> &bounds)
{
    QVector<str_PDOList> expanded;
    expanded.reserve(pdos.size());
    for (const str_PDOList &pdo : pdos) {
        // Instance numbers are 16-bit. A negative OSMin, or one above 65535, names no instance: the PDO stays as
        // it is. OSMax above 65535 stops at 65535 (a 16-bit counter could never pass it and would run forever).
        const int lowest = pdo.Attributes.m_OSMin;
        const int highest = qMin(pdo.Attributes.m_OSMax, kMaxOversampleNumber);
        if (!is_oversampled(pdo) || lowest < 0 || lowest > highest) {
            expanded.append(pdo);
            continue;
        }
        expanded.append(oversampled_instance(pdo, lowest));
        int i = lowest + 1;
        for (; i <= highest && budget.take(pdo); ++i)
            expanded.append(oversampled_instance(pdo, i));
        where.asked = std::int64_t(pdo.Attributes.m_OSMax) - lowest + 1;
        where.made = i - lowest;
        if (where.made < where.asked) {
            where.index = pdo.IndexAttributes.Index;
            where.name = pdo.Name;
            bounds.append(where);
        }
    }
    return expanded;
}

} // namespace

void device_check_Slots(struct_FilenameDevice *xmlfile)
{
    if (!xmlfile)
        return;
    for (str_EtherCatDevice &device : xmlfile->device)
        check_slots(device);
}

void device_pdo_defalutset(struct_FilenameDevice *xmlfile)
{
    if (!xmlfile)
        return;
    OversamplingBudget budget; // one for the whole file
    for (int i = 0; i < xmlfile->device.size(); ++i) {
        str_EtherCatDevice &device = xmlfile->device[i];
        OversamplingBound where;
        where.device = i;
        device.RxPdo.vpdo = expand_oversampling(device.RxPdo.vpdo, budget, where, xmlfile->oversamplingBounds);
        where.transmit = true;
        device.TxPdo.vpdo = expand_oversampling(device.TxPdo.vpdo, budget, where, xmlfile->oversamplingBounds);
    }
}

void device_sm_defalutset(struct_FilenameDevice *xmlfile)
{
    if (!xmlfile)
        return;
    for (str_EtherCatDevice &device : xmlfile->device)
        device_sm_lengths(device, SmLengthOccasion::Load);
}
