// The generated startup commands: the load-time lists and the module commands after a rebuild.
#include "derive/pdodefaults.h"
#include "derive/slotmodules.h"
#include "derive/startupgen.h"
#include "tests/testsupport_workmeter.h"
#include "tst_derive_helpers.h"

#include <QtTest>

namespace {

// Builds a device with one module in its first slot, covering the cases the module command tests
// need: a PDO renumbered by slot, a fixed one, one without entries, and a command of the module's
// own. The rebuild runs last, once the device PDOs and the slot are filled, because it turns the
// slot's content into the device's module lists, from which the generator works.
str_EtherCatDevice deviceWithPlacedModule()
{
    str_EtherCatDevice device = modularDevice(5);
    device.vSM.append(makeSm(4, 4, 0, true)); // virtual inputs: included here
    device.Mailbox.COE.Attributes.PdoAssign = true;
    device.Mailbox.COE.Attributes.PdoConfig = true;
    device.RxPdo.vpdo = {makePdo(0x1600, 2, {{0x7000, 1, 8}})};
    // Fixed, and the only PDO on Sm 3: listed under 0x1C13 by the single commands, left out with
    // complete access.
    device.TxPdo.vpdo = {makePdo(0x1A00, 3, {{0x6000, 1, 8}}, true)};
    str_module module;
    module.Name = "AIO";
    modulePdo rx = makeModulePdo(0x1610, 2, {{0x7010, 1, 16}});
    // Makes the index move with the slot: the tests expect 0x1611 in place of 0x1610, while the
    // entry keeps 0x7010.
    rx.indexAttributes.DependOnSlot = true;
    // A fixed module PDO gets no mapping commands in either mode. The single commands still assign
    // it to 0x1C12; complete access does not.
    modulePdo fixedRx = makeModulePdo(0x1620, 2, {{0x7020, 1, 8}}, true);
    modulePdo tx = makeModulePdo(0x1A10, 4, {{0x6010, 1, 16}, {0x6010, 2, 16}, {0x6010, 3, 16}});
    // No entries and no sync manager (-1): expected as one command that writes a count of 0, and
    // in no assignment.
    modulePdo empty = makeModulePdo(0x1A20, -1, {});
    module.RxPdo.vpdo = {rx, fixedRx};
    module.TxPdo.vpdo = {tx, empty};
    module.Mailbox.COE.vinitcmd = {moduleCmd(0x8000, 1, 2, 5, "own", "0x5")};
    device.Slots.vslot[0].slotmodule = {{1, module}};
    device_slotmodule_rebuild(device);
    return device;
}

} // namespace

// The slots share no state: each builds its own device, so they can run alone or in any order.
class TestStartupGen : public QObject
{
    Q_OBJECT
private slots:
    void startupExampleInFull();
    void startupFixedVirtualEmpty();
    void startupOnlyEoe();
    void startupPdoNamingNoSm();
    void assignmentOfManySyncManagers();
    void moduleCommandsAfterInsertion();
    void moduleCommandsCompleteAccess();
    void moduleCommandsNeedSlots();
};

// The whole example at once: the command that came with the file has to survive beside the
// generated ones, the module list is filled too, and the EoE list stays empty.
void TestStartupGen::startupExampleInFull()
{
    str_FilenameDevice file = fileOf(exampleDevice());
    device_startup_defalutset(&file);
    const str_EtherCatDevice &device = file.device.first();
    COMPARE_COMMANDS(device.Mailbox.COE.InitCmd.vinitcmd,
                     exampleDeviceCommands(deviceCmd(0x8000, 1, 2, 0x10, "from the file", "0x10")));
    COMPARE_COMMANDS(device.mMailbox.COE.vinitcmd, exampleModuleCommands());
    QVERIFY(device.Mailbox.EOE.InitCmd.vinitcmd.isEmpty());
}

// PDOs that are left out of part of the load-time commands. The module PDO is put straight into
// mRxPdo, without any slot.
void TestStartupGen::startupFixedVirtualEmpty()
{
    str_EtherCatDevice device;
    device.vSM = usualSms();
    device.vSM.append(makeSm(4, 4, 0, true)); // virtual inputs
    device.Mailbox.COE.Attributes.PdoAssign = true;
    device.Mailbox.COE.Attributes.PdoConfig = true;
    device.RxPdo.vpdo = {makePdo(0x1600, 2, {{0x7000, 1, 8}}, true), // fixed: assigned, not mapped
                         makePdo(0x1601, -1, {})};                   // no entries, no SM
    device.TxPdo.vpdo = {makePdo(0x1A00, 4, {{0x6000, 1, 8}})};      // on the virtual SM
    device.mRxPdo.mpdo = {makeModulePdo(0x1610, 2, {{0x7010, 1, 16}})};
    str_FilenameDevice file = fileOf(device);
    device_startup_defalutset(&file);
    // 0x1C12 and 0x1C13 are cleared, but not 0x1C14, since Sm 4 is virtual. The fixed 0x1600 has
    // no mapping here, 0x1601 only has its count set to 0, and 0x1A00 on the virtual Sm 4 does not
    // appear at all.
    const QVector<str_InitCmd> expectedDevice = {
        deviceCmd(0x1C12, 0, 1, 0, "clear pdo 0x1c12 entry", "0x00 "),
        deviceCmd(0x1C13, 0, 1, 0, "clear pdo 0x1c13 entry", "0x00 "),
        deviceCmd(0x1601, 0, 1, 0, "download pdo 0x1601 entries", "0x00 "),
    };
    COMPARE_COMMANDS(file.device.first().Mailbox.COE.InitCmd.vinitcmd, expectedDevice);
    // An entry packs index, subindex and bit length into 32 bits: 0x7010, 1 and 16 give
    // 0x70100110. The count at subindex 0 is cleared first and written last, after the entries it
    // counts. The assignment follows the mapping and names the device PDO 0x1600 ahead of the
    // module PDO 0x1610.
    const QVector<str_moduleInitCmd> expectedModule = {
        moduleCmd(0x1610, 0, 1, 0, "clear mpdo 0x1610 entry", "0x00 "),
        moduleCmd(0x1610, 1, 4, 0x70100110, "download mpdo 0x1610 entry", "0x70100110"),
        moduleCmd(0x1610, 0, 1, 1, "download mpdo 0x1610 entry count", "0x1 "),
        moduleCmd(0x1C12, 1, 2, 0x1600, "download pdo 0x1c12 index", "0x1600"),
        moduleCmd(0x1C12, 2, 2, 0x1610, "download pdo 0x1c12 index", "0x1610"),
        moduleCmd(0x1C12, 0, 1, 2, "download pdo 0x1c12  count", "0x2 "),
    };
    COMPARE_COMMANDS(file.device.first().mMailbox.COE.vinitcmd, expectedModule);
}

void TestStartupGen::startupOnlyEoe()
{
    str_EtherCatDevice device = exampleDevice();
    device.Mailbox.COE.Attributes.PdoAssign = false;
    device.Mailbox.COE.Attributes.PdoConfig = false;
    device.Mailbox.EOE.Attributes.IP = true;
    str_FilenameDevice file = fileOf(device);
    device_startup_defalutset(&file);
    const str_EtherCatDevice &result = file.device.first();
    // The vector in the file holds its own copy, so the local device still has the list from
    // before the call. Equality means that nothing was added or dropped.
    QCOMPARE(result.Mailbox.COE.InitCmd.vinitcmd, device.Mailbox.COE.InitCmd.vinitcmd);
    QVERIFY(result.mMailbox.COE.vinitcmd.isEmpty());
    COMPARE_COMMANDS(result.Mailbox.EOE.InitCmd.vinitcmd,
                     QVector<str_InitCmd>{deviceCmd(0, 0, 1, 0, "eoeinit", " ", IP_PS)});
}

void TestStartupGen::startupPdoNamingNoSm()
{
    // Sm 9 on a device with four sync managers: mapped like a PDO on no sync manager, assigned nowhere.
    str_EtherCatDevice device = exampleDevice();
    // Without the command the example brings along, the size checked below counts generated
    // commands only.
    device.Mailbox.COE.InitCmd.vinitcmd.clear();
    device.TxPdo.vpdo.first().Attributes.SM = 9;
    str_FilenameDevice file = fileOf(device);
    device_startup_defalutset(&file);
    // Also works out the sync-manager lengths, so that the same wrong number is tested there.
    device_sm_defalutset(&file);
    const str_EtherCatDevice &result = file.device.first();
    QCOMPARE(result.Mailbox.COE.InitCmd.vinitcmd.size(), 9);
    QCOMPARE(result.Mailbox.COE.InitCmd.vinitcmd.last().Index, std::uint16_t(0x1A00));
    // One index command and one count command.
    QCOMPARE(result.mMailbox.COE.vinitcmd.size(), 2); // only 0x1C12
    // The PDO moved to Sm 9 adds nothing to the length of Sm 3.
    QCOMPARE(result.vSM.at(3).Length, 0.0f);
}

void TestStartupGen::assignmentOfManySyncManagers()
{
    // 100000 inputs sync managers (numbers 0..255 over and over) and 100000 PDOs: one walk, not one per sync manager.
    const int count = 100000;
    str_EtherCatDevice device;
    device.Mailbox.COE.Attributes.PdoAssign = true;
    for (int i = 0; i < count; ++i) {
        // The cast wraps at 256, so sync manager 263 again gets the number 7.
        device.vSM.append(makeSm(std::uint8_t(i), 4));
        // Odd positions go to Sm 7, even ones to 300. PdoConfig stays unset, which leaves only
        // assignment commands to count.
        device.TxPdo.vpdo.append(makePdo(std::uint16_t(0x1A00 + i), i % 2 ? 7 : 300, {}));
    }
    str_FilenameDevice file = fileOf(device);
    // The limit below comes to 4 * 2 * 100000 = 800000 steps.
    const workmeter::Meter meter;
    device_startup_defalutset(&file);
    // A few steps per sync manager and per PDO; a walk over the PDOs for each sync manager takes 10^10.
    QVERIFY2(meter.steps() <= 4 * 2 * count, qPrintable(QString::number(meter.steps())));
    // Only the PDOs on Sm 7 match (300 is no sync-manager number): every sync manager numbered 7 lists the first
    // 255 of them, 0x1A01, 0x1A03, ..., and counts 255. 100000 = 390 * 256 + 160, so 391 sync managers carry 7.
    const auto &cmds = file.device.first().mMailbox.COE.vinitcmd;
    // 255 index commands and one count command for each sync manager numbered 7, 100096 in all.
    QCOMPARE(cmds.size(), 391 * 256);
    // The assignment object is 0x1C10 plus the sync manager's number, here 7.
    QCOMPARE(cmds.at(0).indexAttributes.index, std::uint16_t(0x1C17));
    QCOMPARE(cmds.at(0).Data, 0x1A01u);
    // The 255th odd position: 0x1A01 + 508 = 0x1BFD.
    QCOMPARE(cmds.at(254).Data, std::uint32_t(0x1A01 + 2 * 254));
    QCOMPARE(cmds.at(255).Data, 255u);
}

// Single commands after a rebuild: first the module's own command, then the mapping of its PDOs,
// then one assignment for each sync manager.
void TestStartupGen::moduleCommandsAfterInsertion()
{
    str_EtherCatDevice device = deviceWithPlacedModule();
    device_modulestartup_generate(device);
    str_moduleInitCmd own = moduleCmd(0x8000, 1, 2, 5, "own", "0x5");
    // The command carried over from the module is expected with Instances 1; the generated ones
    // below stay as moduleCmd makes them.
    own.Instances = 1;
    // The device PDOs 0x1600 and 0x1A00 are assigned here but not mapped. Sm 4 is virtual and
    // still gets 0x1C14, unlike in the load-time list.
    const QVector<str_moduleInitCmd> expected = {
        own,
        moduleCmd(0x1611, 0, 1, 0, "clear mpdo 0x1611 entry", "0x00 "),
        moduleCmd(0x1611, 1, 4, 0x70100110, "download mpdo 0x1611 entry", "0x70100110"),
        moduleCmd(0x1611, 0, 1, 1, "download mpdo 0x1611 entry count", "0x1 "),
        moduleCmd(0x1A10, 0, 1, 0, "clear mpdo 0x1a10 entry", "0x00 "),
        moduleCmd(0x1A10, 1, 4, 0x60100110, "download mpdo 0x1a10 entry", "0x60100110"),
        moduleCmd(0x1A10, 2, 4, 0x60100210, "download mpdo 0x1a10 entry", "0x60100210"),
        moduleCmd(0x1A10, 3, 4, 0x60100310, "download mpdo 0x1a10 entry", "0x60100310"),
        moduleCmd(0x1A10, 0, 1, 3, "download mpdo 0x1a10 entry count", "0x3 "),
        moduleCmd(0x1A20, 0, 1, 0, "download mpdo 0x1a20 entries", "0x00 "),
        moduleCmd(0x1C12, 1, 2, 0x1600, "download pdo 0x1c12 index", "0x1600"),
        moduleCmd(0x1C12, 2, 2, 0x1611, "download pdo 0x1c12 index", "0x1611"),
        moduleCmd(0x1C12, 3, 2, 0x1620, "download pdo 0x1c12 index", "0x1620"),
        moduleCmd(0x1C12, 0, 1, 3, "download pdo 0x1c12  count", "0x3 "),
        moduleCmd(0x1C13, 1, 2, 0x1A00, "download pdo 0x1c13 index", "0x1a00"),
        moduleCmd(0x1C13, 0, 1, 1, "download pdo 0x1c13  count", "0x1 "),
        moduleCmd(0x1C14, 1, 2, 0x1A10, "download pdo 0x1c14 index", "0x1a10"),
        moduleCmd(0x1C14, 0, 1, 1, "download pdo 0x1c14  count", "0x1 "),
    };
    COMPARE_COMMANDS(device.mMailbox.COE.vinitcmd, expected);
}

// With complete access one command carries a whole object, so the clear, entry and count commands
// fall together into one.
void TestStartupGen::moduleCommandsCompleteAccess()
{
    str_EtherCatDevice device = deviceWithPlacedModule();
    device.Mailbox.COE.Attributes.CompleteAccess = true;
    device.vSM.append(makeSm(5, 3)); // an outputs SM nothing points to: still one (empty) assignment
    device_modulestartup_generate(device);
    // Skips the module's own command, which the previous test checks.
    const QVector<str_moduleInitCmd> generated = device.mMailbox.COE.vinitcmd.mid(1);
    // The byte count is four for each value, in assignments too: three entries give 12, two
    // assigned PDOs give 8. The text starts with the number of values. The PDO without entries
    // keeps the plain one-byte command.
    const QVector<str_moduleInitCmd> expected = {
        moduleCaCmd(0x1611, 4, "download mpdo 0x1611 entries", "0x1 0x70100110 ", {0x70100110}),
        moduleCaCmd(0x1A10, 12, "download mpdo 0x1a10 entries", "0x3 0x60100110 0x60100210 0x60100310 ",
                    {0x60100110, 0x60100210, 0x60100310}),
        moduleCmd(0x1A20, 0, 1, 0, "download mpdo 0x1a20 entries", "0x00 "),
        moduleCaCmd(0x1C12, 8, "download mpdo 0x1c12 entries", "0x2 0x1600 0x1611 ", {0x1600, 0x1611}),
        moduleCaCmd(0x1C13, 0, "download mpdo 0x1c13 entries", "0x00 ", {}), // its only PDO is fixed
        moduleCaCmd(0x1C14, 4, "download mpdo 0x1c14 entries", "0x1 0x1a10 ", {0x1A10}),
        moduleCaCmd(0x1C15, 0, "download mpdo 0x1c15 entries", "0x00 ", {}),
    };
    COMPARE_COMMANDS(generated, expected);
}

// A module PDO alone is not enough: for a device without slots the generator has to leave
// everything as it was, so the whole device is compared with a copy taken before the call.
void TestStartupGen::moduleCommandsNeedSlots()
{
    str_EtherCatDevice device = exampleDevice();
    device.mRxPdo.mpdo = {makeModulePdo(0x1610, 2, {{0x7010, 1, 16}})};
    const str_EtherCatDevice before = device;
    device_modulestartup_generate(device);
    QCOMPARE(device, before);
}

// The tests work on plain data and need no application object. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestStartupGen)
#include "tst_startupgen.moc"
