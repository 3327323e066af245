#include "derive/smlength.h"

#include "derive/bytebit.h"

namespace {

constexpr std::uint8_t kAnyType = OXL_UnknownType; // as a filter: sync managers of every type

bool is_mailbox(const str_SM &sm)
{
    return sm.Smtype == OXL_MBoxOut || sm.Smtype == OXL_MBoxIn;
}

// Device PDOs call their size Size, module PDOs size.
float pdo_size(const str_PDOList &pdo)
{
    return pdo.Size;
}
float pdo_size(const modulePdo &pdo)
{
    return pdo.size;
}

// Adds the bits of every PDO whose Sm names a sync manager of the device (of the given type, unless kAnyType).
// A PDO with Sm -1, or one naming a position outside vSM, is passed over.
template <typename Pdo>
void add_pdo_bits(QVector<std::int64_t> &bits, const QVector<str_SM> &sms, const QVector<Pdo> &pdos,
                  std::uint8_t smtype)
{
    for (const Pdo &pdo : pdos) {
        const std::int32_t sm = pdo.Attributes.SM;
        if (sm < 0 || sm >= sms.size())
            continue;
        if (smtype == kAnyType || sms.at(sm).Smtype == smtype)
            bits[sm] += bytebit_to_bits(pdo_size(pdo));
    }
}

void sum_at_load(str_EtherCatDevice &device)
{
    QVector<std::int64_t> bits;
    for (const str_SM &sm : qAsConst(device.vSM)) {
        // The step accumulates on whatever the length held (0 after reading).
        const std::int64_t mailbox = is_mailbox(sm) ? std::int64_t(sm.Attributes.DefaultSize) * 8 : 0;
        bits.append(bytebit_to_bits(sm.Length) + mailbox);
    }
    add_pdo_bits(bits, device.vSM, device.RxPdo.vpdo, kAnyType);
    add_pdo_bits(bits, device.vSM, device.TxPdo.vpdo, kAnyType);
    for (int i = 0; i < device.vSM.size(); ++i)
        device.vSM[i].Length = bytebit_from_bits(bits.at(i));
}

void sum_at_refresh(str_EtherCatDevice &device)
{
    QVector<std::int64_t> bits(device.vSM.size(), 0);
    add_pdo_bits(bits, device.vSM, device.RxPdo.vpdo, OXL_Outputs);
    add_pdo_bits(bits, device.vSM, device.TxPdo.vpdo, OXL_Inputs);
    add_pdo_bits(bits, device.vSM, device.mRxPdo.mpdo, OXL_Outputs);
    add_pdo_bits(bits, device.vSM, device.mTxPdo.mpdo, OXL_Inputs);
    for (int i = 0; i < device.vSM.size(); ++i)
        if (!is_mailbox(device.vSM.at(i)))
            device.vSM[i].Length = bytebit_from_bits(bits.at(i));
}

} // namespace

void device_sm_lengths(str_EtherCatDevice &device, SmLengthOccasion occasion)
{
    if (occasion == SmLengthOccasion::Load)
        sum_at_load(device);
    else
        sum_at_refresh(device);
}
