#include "derive/smlength.h"

#include "derive/bytebit.h"
#include "model/pdoaccess.h"

namespace {

bool is_mailbox(const str_SM &sm)
{
    return sm.Smtype == OXL_MBoxOut || sm.Smtype == OXL_MBoxIn;
}

// Adds the bits of every PDO whose Sm names a sync manager of the device of the given type. A PDO with Sm -1, or
// one naming a position outside vSM, is passed over.
template <typename Pdo>
void add_pdo_bits(QVector<std::int64_t> &bits, const QVector<str_SM> &sms, const QVector<Pdo> &pdos,
                  std::uint8_t smtype)
{
    for (const Pdo &pdo : pdos) {
        const std::int32_t sm = pdo.Attributes.SM;
        if (sm >= 0 && sm < sms.size() && sms.at(sm).Smtype == smtype)
            bits[sm] += bytebit_to_bits(pdo_size(pdo));
    }
}

} // namespace

void device_sm_lengths(str_EtherCatDevice &device, SmLengthOccasion occasion)
{
    QVector<std::int64_t> bits(device.vSM.size(), 0);
    add_pdo_bits(bits, device.vSM, device.RxPdo.vpdo, OXL_Outputs);
    add_pdo_bits(bits, device.vSM, device.TxPdo.vpdo, OXL_Inputs);
    add_pdo_bits(bits, device.vSM, device.mRxPdo.mpdo, OXL_Outputs);
    add_pdo_bits(bits, device.vSM, device.mTxPdo.mpdo, OXL_Inputs);
    for (int i = 0; i < device.vSM.size(); ++i) {
        str_SM &sm = device.vSM[i];
        if (!is_mailbox(sm))
            sm.Length = bytebit_from_bits(bits.at(i));
        else if (occasion == SmLengthOccasion::Load)
            sm.Length = sm.Attributes.DefaultSize;
    }
}
