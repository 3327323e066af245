/*
 * Cuts a byte string of OXL records into exports and devices and asks the caller's `keep` about
 * each device. A General record starts a device, the next General or END record completes it, and
 * an END record also closes the export. Both functions gather a device's raw records first and
 * decode them only when it is complete, since the name comes in a later record than the product
 * code. One returns the kept bytes, the other the positions of the kept devices.
 */
#include "oxl/oxlselect.h"

#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlrecords.h"

namespace {

OxlDeviceIdentity identityOf(const QByteArray &deviceBytes)
{
    OxlDeviceIdentity identity;
    for (const OxlRecord &record : OXL_decode_records(deviceBytes).records) {
        if (record.type == OXL_ITEM_General) {
            identity.productCode = std::uint32_t(OXL_record_value(record.fields, "m_iProduct_Code"));
            identity.revision = std::uint32_t(OXL_record_value(record.fields, "m_iRevision_No"));
        } else if (record.type == OXL_ITEM_DeviceMoreInfo) {
            identity.name = record.text.left(record.text.indexOf('\n'));
        }
    }
    return identity;
}

} // namespace

QByteArray OXL_keep_devices(const QByteArray &bytes, const std::function<bool(const OxlDeviceIdentity &)> &keep)
{
    QByteArray kept;
    QByteArray exportBytes; // the kept devices of the export being walked
    QByteArray device;      // the records of the device being walked
    // Runs at each boundary, also before the first device, when `device` is still empty and `keep`
    // must not be asked.
    const auto endDevice = [&] {
        if (!device.isEmpty() && keep(identityOf(device)))
            exportBytes += device;
        device.clear();
    };
    bool inDevice = false;
    OXL_walk_records(bytes, [&](const OxlWalkedRecord &record) {
        if (!record.whole())
            return;
        const QByteArray recordBytes(reinterpret_cast<const char *>(record.bytes), int(record.size));
        if (record.type == OXL_ITEM_General || record.type == OXL_ITEM_END)
            endDevice();
        if (record.type == OXL_ITEM_END) {
            // The END record is copied only behind a kept device, so no empty export comes out.
            // Devices reach `kept` here alone: those of a last export without END are dropped.
            if (!exportBytes.isEmpty())
                kept += exportBytes + recordBytes;
            exportBytes.clear();
            inDevice = false;
            return;
        }
        inDevice = inDevice || record.type == OXL_ITEM_General;
        if (inDevice)
            device += recordBytes;
    });
    return kept;
}

QSet<QPair<int, int>> OXL_chosen_devices(const QByteArray &bytes,
                                         const std::function<bool(const OxlDeviceIdentity &)> &keep)
{
    QSet<QPair<int, int>> chosen;
    // Counts from 1 and steps at each END: the second General record after the first END gives (2,
    // 2).
    int exportNumber = 1;
    int deviceNumber = 0;
    QByteArray device;
    const auto endDevice = [&] {
        if (!device.isEmpty() && keep(identityOf(device)))
            chosen.insert(qMakePair(exportNumber, deviceNumber));
        device.clear();
    };
    OXL_walk_records(bytes, [&](const OxlWalkedRecord &record) {
        if (!record.whole())
            return;
        if (record.type == OXL_ITEM_General || record.type == OXL_ITEM_END)
            endDevice();
        if (record.type == OXL_ITEM_END) {
            ++exportNumber;
            deviceNumber = 0;
            return;
        }
        if (record.type == OXL_ITEM_General)
            ++deviceNumber;
        if (deviceNumber > 0)
            device += QByteArray(reinterpret_cast<const char *>(record.bytes), int(record.size));
    });
    // A last export without END still has its final device pending, and it is judged here.
    endDevice();
    return chosen;
}
