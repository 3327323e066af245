#include "derive/exportcheck.h"

#include <QCoreApplication>

namespace {

// What the controller takes at most.
constexpr int kMaxSyncManagers = 4;
constexpr int kMaxStartupCommands = 254;

// The texts pass through the translation function, as every message of the program does; "%1" is the device name.
ExportWarning warning(int file, int device, ExportCheckKind kind, const char *format, const QByteArray &name)
{
    return {file, device, kind, QCoreApplication::translate("ExportCheck", format).arg(QString::fromUtf8(name))};
}

// The first slot whose increment differs from the device's (both non-zero) names the one mismatch warned.
bool slotIncrementMismatch(const str_EtherCatDevice &device, ExportCheckKind *kind)
{
    const auto &deviceSlots = device.Slots.Attributes;
    for (const str_Slot &slot : device.Slots.vslot) {
        const auto &own = slot.Attributes;
        if (own.SlotPdoIncrement != 0 && deviceSlots.SlotPdoIncrement != 0 &&
            own.SlotPdoIncrement != deviceSlots.SlotPdoIncrement) {
            *kind = ExportCheckKind::SlotPdoIncrementMismatch;
            return true;
        }
        if (own.SlotIndexIncrement != 0 && deviceSlots.SlotIndexIncrement != 0 &&
            own.SlotIndexIncrement != deviceSlots.SlotIndexIncrement) {
            *kind = ExportCheckKind::SlotIndexIncrementMismatch;
            return true;
        }
    }
    return false;
}

void checkControllerLimits(int file, int device, const str_EtherCatDevice &dev, QVector<ExportWarning> &warnings)
{
    if (dev.vSM.size() > kMaxSyncManagers)
        warnings.append(warning(file, device, ExportCheckKind::TooManySyncManagers,
                                "存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 %1:\n", dev.Name));
    ExportCheckKind mismatch;
    if (slotIncrementMismatch(dev, &mismatch))
        warnings.append(warning(file, device, mismatch,
                                mismatch == ExportCheckKind::SlotPdoIncrementMismatch
                                    ? "存在设备多个slot的SlotPdoIncrement不一致，控制器不支持。请谨慎操作 %1:\n"
                                    : "存在设备多个slot的SlotIndexIncrement不一致，控制器不支持。请谨慎操作 %1:\n",
                                dev.Name));
    const int commands = dev.Mailbox.COE.InitCmd.vinitcmd.size() + dev.mMailbox.COE.vinitcmd.size();
    if (commands > kMaxStartupCommands)
        warnings.append(warning(file, device, ExportCheckKind::TooManyStartupCommands,
                                "设备的startup启动项超过254个。固件必须升级大于20240929 %1:\n", dev.Name));
}

} // namespace

bool export_check_is_controller_limit(ExportCheckKind kind)
{
    switch (kind) {
    case ExportCheckKind::TooManySyncManagers:
    case ExportCheckKind::SlotPdoIncrementMismatch:
    case ExportCheckKind::SlotIndexIncrementMismatch:
    case ExportCheckKind::TooManyStartupCommands:
        return true;
    }
    return false;
}

QVector<ExportWarning> export_check_devices(const QVector<str_FilenameDevice> &files,
                                            const QVector<QPair<int, int>> &positions)
{
    QVector<ExportWarning> warnings;
    for (const QPair<int, int> &position : positions) {
        if (position.first < 0 || position.first >= files.size())
            continue;
        const str_FilenameDevice &file = files.at(position.first);
        if (position.second < 0 || position.second >= file.device.size())
            continue;
        checkControllerLimits(position.first, position.second, file.device.at(position.second), warnings);
    }
    return warnings;
}
