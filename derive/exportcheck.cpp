/*
 * Collects the warnings an export shows before it writes, reading the devices and changing none of
 * them. export_check_devices walks the given positions and runs two passes on each device, first
 * the controller's limits, then the notes on the program's own. Both passes append to one shared
 * list, so the order of the calls is the order of the messages. The second pass carries its device
 * and that list in a NoteSink, and also reads the oversampling bounds that device_pdo_defalutset
 * leaves in the file record when it expands the PDOs.
 */
#include "derive/exportcheck.h"

#include "derive/commandforms.h"
#include "derive/namelanguage.h"
#include "derive/slotrows.h"
#include "model/pdoaccess.h"

#include <QCoreApplication>
#include <QLocale>

#include <map>

namespace {

// What the controller takes at most.
constexpr int kMaxSyncManagers = 4;
constexpr int kMaxStartupCommands = 254;
constexpr int kStartupRecordDataBytes = 4;

// A warning names the device as the window's tree and oxltool's lists do: in the language of the texts (QLocale's
// default) where the file gives a name in it.
QString shownName(const str_EtherCatDevice &device)
{
    // Without a name in the wanted language, name_for_language falls back to the English one and
    // then to device.Name, so a warning still names the device as far as the file does.
    return QString::fromUtf8(name_for_language(device.vName, device.Name, QLocale().language()));
}

// The texts pass through the translation function, as every message of the program does; "%1" is the device name.
// The formats are marked where they stand, so that the translation tools find them.
ExportWarning warning(int file, int device, ExportCheckKind kind, const char *format, const str_EtherCatDevice &dev)
{
    // The context "ExportCheck" has to equal the one in the QT_TRANSLATE_NOOP marks below; with
    // another, the lookup finds nothing and the text appears untranslated. The format needs its
    // "%1", the only place the device name goes in.
    return {file, device, kind, QCoreApplication::translate("ExportCheck", format).arg(shownName(dev))};
}

// The first slot whose increment differs from the device's (both non-zero) names the one mismatch warned.
bool slotIncrementMismatch(const str_EtherCatDevice &device, ExportCheckKind *kind)
{
    const auto &deviceSlots = device.Slots.Attributes;
    for (const str_Slot &slot : device.Slots.vslot) {
        const auto &own = slot.Attributes;
        // Zero counts as "not given" on either side: with 16 at the device, a slot with 0 passes
        // and a slot with 32 is a mismatch. Within one slot the PDO increment is tested first, so
        // a slot that differs in both is reported for that one alone.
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
    // *kind is left unwritten here, so a caller may read it only after true.
    return false;
}

// The startup record holds 4 data bytes; a longer value reaches the controller only as a complete access whose
// values go into the block after the commands (the derived mapping commands). Any other longer command is written
// with its length and Data 0, so the controller would write zeros.
template <typename Command>
void checkStartupDataOf(int file, int device, const str_EtherCatDevice &dev, const Command &command,
                        QVector<ExportWarning> &warnings)
{
    // Exactly 4 bytes still fit the record; 5 bytes warn unless bIfCA is 1.
    if (command.DataBytes <= kStartupRecordDataBytes || command.bIfCA == 1)
        return;
    const QString text = QCoreApplication::translate(
        "ExportCheck", "%1: startup command 0x%2:%3 has %4 data bytes: the controller gets none of them\n");
    // One arg call with all four texts replaces the markers in a single pass, so a device name
    // that itself contains "%2" is not filled in by a later argument. The index is printed in
    // hexadecimal, the sub-index in decimal.
    warnings.append({file, device, ExportCheckKind::StartupDataLeftOut,
                     text.arg(shownName(dev), QString::number(command_index(command), 16),
                              QString::number(command.SubIndex), QString::number(command.DataBytes))});
}

// Each command that is too long gives its own warning, so one device can add several. The check is
// a template because the device and module lists hold different command types.
void checkStartupData(int file, int device, const str_EtherCatDevice &dev, QVector<ExportWarning> &warnings)
{
    for (const str_InitCmd &command : dev.Mailbox.COE.InitCmd.vinitcmd)
        checkStartupDataOf(file, device, dev, command, warnings);
    for (const str_moduleInitCmd &command : dev.mMailbox.COE.vinitcmd)
        checkStartupDataOf(file, device, dev, command, warnings);
}

void checkControllerLimits(int file, int device, const str_EtherCatDevice &dev, QVector<ExportWarning> &warnings)
{
    if (dev.vSM.size() > kMaxSyncManagers)
        warnings.append(warning(
            file, device, ExportCheckKind::TooManySyncManagers,
            QT_TRANSLATE_NOOP("ExportCheck", "存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 %1:\n"),
            dev));
    // Left without a value on purpose of the call below: slotIncrementMismatch sets it whenever it
    // returns true, and it is read only in that case.
    ExportCheckKind mismatch;
    if (slotIncrementMismatch(dev, &mismatch))
        warnings.append(warning(
            file, device, mismatch,
            mismatch == ExportCheckKind::SlotPdoIncrementMismatch
                ? QT_TRANSLATE_NOOP("ExportCheck",
                                    "存在设备多个slot的SlotPdoIncrement不一致，控制器不支持。请谨慎操作 %1:\n")
                : QT_TRANSLATE_NOOP("ExportCheck",
                                    "存在设备多个slot的SlotIndexIncrement不一致，控制器不支持。请谨慎操作 %1:\n"),
            dev));
    // Device and module commands count against one limit: 200 and 54 pass, 200 and 55 warn.
    const int commands = dev.Mailbox.COE.InitCmd.vinitcmd.size() + dev.mMailbox.COE.vinitcmd.size();
    if (commands > kMaxStartupCommands)
        warnings.append(warning(
            file, device, ExportCheckKind::TooManyStartupCommands,
            QT_TRANSLATE_NOOP("ExportCheck", "设备的startup启动项超过254个。固件必须升级大于20240929 %1:\n"), dev));
    checkStartupData(file, device, dev, warnings);
}

// ---- Notes on the program's own limits. Texts in English: only oxltool prints them.

QString hex(std::uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

// Holds references, so a sink must not outlive the device or the warning list. It is filled by
// position in checkOwnLimits, which ties the order of the fields to that initializer.
struct NoteSink
{
    int file;
    int device;
    const str_EtherCatDevice &dev;
    QVector<ExportWarning> &warnings;

    void add(ExportCheckKind kind, const QString &text)
    {
        // The name is joined to a text already formatted, so a "%" in it is never taken for a
        // marker.
        warnings.append({file, device, kind, shownName(dev) + QStringLiteral(": ") + text});
    }
};

template <typename Pdo> void notePdos(NoteSink &sink, const QVector<Pdo> &pdos, bool mapped)
{
    for (const Pdo &pdo : pdos) {
        const std::int32_t sm = pdo.Attributes.SM;
        // Positions count from 0: with 4 sync managers, SM 3 is fine and SM 4 is noted. A negative
        // SM, such as the -1 that oversampled instances from 10 on carry, means no assignment and
        // passes without a note.
        if (sm >= sink.dev.vSM.size())
            sink.add(ExportCheckKind::PdoWithoutSyncManager,
                     QStringLiteral("PDO %1 names sync manager %2, which the device does not have (it has %3): its "
                                    "size adds to no sync-manager length")
                         .arg(hex(pdo_index(pdo)))
                         .arg(sm)
                         .arg(sink.dev.vSM.size()));
        const int entries = pdo_entries(pdo).size();
        // Only a PDO that is not Fixed, on a device with PdoConfig set, is noted here. With the
        // limit of 255, a PDO of 300 entries is reported as keeping 255 and leaving out 45.
        if (mapped && !pdo.Attributes.Fixed && entries > kMaxObjectSubIndex)
            sink.add(ExportCheckKind::EntriesLeftOut,
                     QStringLiteral("PDO %1 has %2 entries: its mapping commands take the first %3 and leave out "
                                    "the other %4")
                         .arg(hex(pdo_index(pdo)))
                         .arg(entries)
                         .arg(kMaxObjectSubIndex)
                         .arg(entries - kMaxObjectSubIndex));
    }
}

template <typename Pdo> void countAssigned(std::map<std::int32_t, int> &assigned, const QVector<Pdo> &pdos)
{
    // PDOs with a negative SM are assigned nowhere and must not be counted. A number seen for the
    // first time starts at 0 in the map.
    for (const Pdo &pdo : pdos)
        if (pdo.Attributes.SM >= 0)
            ++assigned[pdo.Attributes.SM];
}

void noteAssignments(NoteSink &sink)
{
    const str_EtherCatDevice &dev = sink.dev;
    // Without PdoAssign no note about assignment commands applies, however many PDOs share a sync
    // manager.
    if (!dev.Mailbox.COE.Attributes.PdoAssign)
        return;
    std::map<std::int32_t, int> assigned; // PDOs per sync-manager number
    // The four lists add to the same counters, because device and module PDOs on one sync manager
    // share its assignment: 200 of the one and 60 of the other make 260, 5 too many. The map is
    // sorted, so the notes come by ascending sync-manager number.
    countAssigned(assigned, dev.RxPdo.vpdo);
    countAssigned(assigned, dev.mRxPdo.mpdo);
    countAssigned(assigned, dev.TxPdo.vpdo);
    countAssigned(assigned, dev.mTxPdo.mpdo);
    for (const auto &sm : assigned)
        if (sm.second > kMaxObjectSubIndex)
            sink.add(ExportCheckKind::EntriesLeftOut,
                     QStringLiteral("sync manager %1 has %2 PDOs: its assignment commands take the first %3 and "
                                    "leave out the other %4")
                         .arg(sm.first)
                         .arg(sm.second)
                         .arg(kMaxObjectSubIndex)
                         .arg(sm.second - kMaxObjectSubIndex));
}

void noteSlots(NoteSink &sink)
{
    const QVector<str_Slot> &slotList = sink.dev.Slots.vslot;
    // The slot number in the message is its position counted from 0. A slot that claims exactly
    // kMaxSlotRows instances is not noted.
    for (int i = 0; i < slotList.size(); ++i)
        if (slotList.at(i).Attributes.MaxInstances > kMaxSlotRows)
            sink.add(ExportCheckKind::SlotWithoutRows,
                     QStringLiteral("slot %1 (%2) claims %3 instances, more than %4: it takes no rows of the slots "
                                    "table and holds no module")
                         .arg(QString::number(i), QString::fromUtf8(slotList.at(i).Name),
                              QString::number(slotList.at(i).Attributes.MaxInstances), QString::number(kMaxSlotRows)));
}

// The bounds cover the whole file, so those of other devices are passed over. bound.device is the
// position noted during expansion and has to be the device's position in the list checked here.
// For example, OSMin 1 and OSMax 70000 ask for 70000 instances and get 65535 at most, fewer once
// the file's budget runs out.
void noteOversampling(NoteSink &sink, const QVector<OversamplingBound> &bounds)
{
    for (const OversamplingBound &bound : bounds)
        if (bound.device == sink.device)
            sink.add(ExportCheckKind::OversamplingBounded,
                     QStringLiteral("oversampled %1 %2 (%3) asks for %4 instances: it was given %5 (instance numbers "
                                    "are 16-bit, and the oversampling of a file is bounded)")
                         .arg(QLatin1String(bound.transmit ? "TxPdo" : "RxPdo"), hex(bound.index),
                              QString::fromUtf8(bound.name), QString::number(bound.asked),
                              QString::number(bound.made)));
}

// Takes the file record rather than the device alone, since the oversampling bounds are kept per
// file. The caller must have checked that `device` is in range.
void checkOwnLimits(int file, int device, const str_FilenameDevice &fileRecord, QVector<ExportWarning> &warnings)
{
    const str_EtherCatDevice &dev = fileRecord.device.at(device);
    NoteSink sink{file, device, dev, warnings};
    const bool mapped = dev.Mailbox.COE.Attributes.PdoConfig;
    notePdos(sink, dev.RxPdo.vpdo, mapped);
    notePdos(sink, dev.TxPdo.vpdo, mapped);
    notePdos(sink, dev.mRxPdo.mpdo, mapped);
    notePdos(sink, dev.mTxPdo.mpdo, mapped);
    noteAssignments(sink);
    noteSlots(sink);
    noteOversampling(sink, fileRecord.oversamplingBounds);
}

} // namespace

bool export_check_is_controller_limit(ExportCheckKind kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a kind is added; until it is listed, a new kind counts as a note and not as a
    // controller limit.
    switch (kind) {
    case ExportCheckKind::TooManySyncManagers:
    case ExportCheckKind::SlotPdoIncrementMismatch:
    case ExportCheckKind::SlotIndexIncrementMismatch:
    case ExportCheckKind::TooManyStartupCommands:
    case ExportCheckKind::StartupDataLeftOut:
        return true;
    case ExportCheckKind::PdoWithoutSyncManager:
    case ExportCheckKind::EntriesLeftOut:
    case ExportCheckKind::SlotWithoutRows:
    case ExportCheckKind::OversamplingBounded:
        break;
    }
    return false;
}

QVector<ExportWarning> export_check_devices(const QVector<str_FilenameDevice> &files,
                                            const QVector<QPair<int, int>> &positions)
{
    QVector<ExportWarning> warnings;
    for (const QPair<int, int> &position : positions) {
        // A position outside the files or the file's devices is skipped without a warning. One
        // given twice is checked twice and its warnings appear twice.
        if (position.first < 0 || position.first >= files.size())
            continue;
        const str_FilenameDevice &file = files.at(position.first);
        if (position.second < 0 || position.second >= file.device.size())
            continue;
        checkControllerLimits(position.first, position.second, file.device.at(position.second), warnings);
        checkOwnLimits(position.first, position.second, file, warnings);
    }
    return warnings;
}
