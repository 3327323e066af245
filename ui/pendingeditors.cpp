// Temporary weak stand-ins; the real definitions replace them at link time once they land.
#include "ui/pendingeditors.h"

#include <cmath>

__attribute__((weak)) QString xmlGetStringEnumNmtoken(NMTOKEN e)
{
    static const char *const names[] = {"",   "IP", "PS", "IP_PS", "PI", "SP", "SO", "SI", "OS", "OP", "OI",   "IB",
                                        "BI", "m",  "o",  "c",     "ro", "rw", "wo", "t",  "r",  "tr", "NONE", "EQ"};
    return e < sizeof(names) / sizeof(names[0]) ? QString::fromLatin1(names[e]) : QString();
}

__attribute__((weak)) float bytebit_from_bits(std::int64_t bits)
{
    return float(double(bits / 8) + double(bits % 8) * 0.1);
}

__attribute__((weak)) std::int64_t bytebit_to_bits(float value)
{
    const std::int64_t tenths = std::llround(double(value) * 10);
    return tenths / 10 * 8 + tenths % 10;
}

__attribute__((weak)) void device_sm_lengths(str_EtherCatDevice &device, SmLengthOccasion)
{
    QVector<std::int64_t> bits(device.vSM.size());
    auto add = [&](std::int32_t sm, float size, std::uint8_t type) {
        if (sm >= 0 && sm < device.vSM.size() && device.vSM[sm].Smtype == type)
            bits[sm] += bytebit_to_bits(size);
    };
    for (const auto &pdo : device.RxPdo.vpdo)
        add(pdo.Attributes.SM, pdo.Size, 3);
    for (const auto &pdo : device.TxPdo.vpdo)
        add(pdo.Attributes.SM, pdo.Size, 4);
    for (const auto &pdo : device.mRxPdo.mpdo)
        add(pdo.Attributes.SM, pdo.size, 3);
    for (const auto &pdo : device.mTxPdo.mpdo)
        add(pdo.Attributes.SM, pdo.size, 4);
    for (int i = 0; i < device.vSM.size(); ++i)
        if (device.vSM[i].Smtype != 1 && device.vSM[i].Smtype != 2)
            device.vSM[i].Length = bytebit_from_bits(bits[i]);
}
