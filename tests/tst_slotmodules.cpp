// Modules in slots: the expansion by slot and group increments, the rebuild, the catalogue look-up and the
// default modules with axis counting.
#include "derive/slotmodules.h"
#include "derive/slotrows.h"
#include "tests/testsupport_workmeter.h"
#include "tst_derive_helpers.h"

#include <QtTest>

namespace {

// Each kind of slot dependence occurs once here, so a test can tell by position which rule moved
// what: PDO 0 follows the slot and has one flagged and one unflagged entry, PDO 1 carries no flag,
// and PDO 2 follows only the slot group. The tests read the expanded lists by these positions, so
// a reordering breaks their indexes.
str_module slotDependentModule()
{
    str_module module;
    module.Name = "AI";
    module.TypeAttributes.ModuleIdent = 0x10;
    modulePdo rx = makeModulePdo(0x1600, 2, {});
    rx.indexAttributes.DependOnSlot = true;
    rx.vEntry = {makeModuleEntry({0x6000, 1, 16}, true), makeModuleEntry({0x6001, 2, 8})};
    modulePdo plain = makeModulePdo(0x1680, 2, {{0x7000, 1, 8}});
    modulePdo groupOnly = makeModulePdo(0x1700, 2, {});
    // Both the PDO and its entry carry only the group flag. They therefore stay at 0x1700 and
    // 0x6000 when a slot is placed by its own number, and move only when the slot belongs to a
    // group.
    groupOnly.indexAttributes.DependOnSlotGroup = true;
    groupOnly.vEntry = {makeModuleEntry({0x6000, 1, 16}, false, true)};
    module.RxPdo.vpdo = {rx, plain, groupOnly};
    str_moduleInitCmd cmd = moduleCmd(0x8000, 1, 2, 5, "own", "0x5");
    // The flag on the command's index makes 0x8000 move with the slot, by the same index step as
    // the flagged entry of the first PDO.
    cmd.indexAttributes.DependOnSlot = true;
    module.Mailbox.COE.vinitcmd = {cmd};
    struct_Object object;
    object.index = 0x8000;
    module.Dictionary.vobject = {object};
    struct_DataTypes type;
    type.Name = "DT8000";
    module.Dictionary.vdatatype = {type};
    return module;
}

} // namespace

// Every test builds its own device or catalogue file, so none relies on what an earlier one left
// behind. The first tests call the expansion directly, the next ones the rebuild, and the later
// ones the default placement, which has to find rows, look up modules, expand them and count axes
// in one pass.
class TestSlotModules : public QObject
{
    Q_OBJECT
private slots:
    void expansionSlotPlacement();
    void expansionFallsBackToDeviceStep();
    void expansionGroupPlacement();
    void rebuildTwoModulesAndTwice();
    void rebuildTypeOneEmptiesLists();
    void rebuildWithoutSlotsChangesNothing();
    void catalogueLookup();
    void sortByInstances();
    void defaultModulesMultiDriver();
    void defaultModulesTurnCouplerIntoDrive();
    void defaultModulesIgnoredForTypeZero();
    void defaultModuleMissingOrSlotWithoutRows();
    void defaultModuleSitsAtSlotFirstRow();
    void defaultModulesOfManySlots();
    void defaultModulesWithinFileBudget();
};

// With the module at instance 3 the slot's own increments apply: one per instance for PDO indexes,
// 0x1600 + 3 = 0x1603, and 0x10 for object indexes, 0x6000 + 3 * 0x10 = 0x6030. The start-up
// command moves by the object step as well, to 0x8030. Instances is stamped on PDOs and commands,
// whether or not their index moved.
void TestSlotModules::expansionSlotPlacement()
{
    str_EtherCatDevice device = modularDevice();
    struct_slotmodule placed{3, slotDependentModule()};
    device_module_expand(device, device.Slots.vslot.first(), placed);
    const auto &pdos = device.mRxPdo.mpdo;
    QCOMPARE(pdos.size(), 3);
    QCOMPARE(pdos.at(0).indexAttributes.index, std::uint16_t(0x1603));
    QCOMPARE(pdos.at(0).Instances, 3);
    QCOMPARE(pdos.at(0).vEntry.at(0).indexAttributes.index, std::uint16_t(0x6030));
    QCOMPARE(pdos.at(0).vEntry.at(1).indexAttributes.index, std::uint16_t(0x6001)); // no flag
    QCOMPARE(pdos.at(1).indexAttributes.index, std::uint16_t(0x1680));
    QCOMPARE(pdos.at(2).indexAttributes.index, std::uint16_t(0x1700)); // group flag, slot placement: g = 0
    QCOMPARE(device.mMailbox.COE.vinitcmd.size(), 1);
    QCOMPARE(device.mMailbox.COE.vinitcmd.first().indexAttributes.index, std::uint16_t(0x8030));
    QCOMPARE(device.mMailbox.COE.vinitcmd.first().Instances, 3);
    QCOMPARE(device.mDictionary.mobject.size(), 1);
    QCOMPARE(device.mDictionary.mdatatype.size(), 1);
    // The rest of the copy is unchanged.
    modulePdo expectedPlain = placed.module.RxPdo.vpdo.at(1);
    // Comparing the whole structure, and not just the index, shows that the instance number is the
    // only thing the expansion changes in a PDO without flags.
    expectedPlain.Instances = 3;
    QCOMPARE(pdos.at(1), expectedPlain);
}

// An increment of zero in the slot means "not given", and the device-wide step takes its place:
// 0x80 for PDOs and 0x800 for entries. Instance 3 then gives 0x1780 and 0x7800.
void TestSlotModules::expansionFallsBackToDeviceStep()
{
    str_EtherCatDevice device = modularDevice();
    device.Slots.vslot[0].Attributes.SlotPdoIncrement = 0;
    device.Slots.vslot[0].Attributes.SlotIndexIncrement = 0;
    device_module_expand(device, device.Slots.vslot.first(), {3, slotDependentModule()});
    QCOMPARE(device.mRxPdo.mpdo.at(0).indexAttributes.index, std::uint16_t(0x1600 + 3 * 0x80));
    QCOMPARE(device.mRxPdo.mpdo.at(0).vEntry.at(0).indexAttributes.index, std::uint16_t(0x6000 + 3 * 0x800));
    // 16-bit arithmetic: 0x6000 + 40 * 0x800 wraps.
    device_module_expand(device, device.Slots.vslot.first(), {40, slotDependentModule()});
    // The expansion appends, so the second module's PDOs start at position 3, behind the three of
    // the first call. 40 * 0x800 is 0x14000, the sum is 0x1A000, and 16 bits keep 0xA000.
    QCOMPARE(device.mRxPdo.mpdo.at(3).vEntry.at(0).indexAttributes.index,
             std::uint16_t((0x6000 + 40 * 0x800) & 0xFFFF));
}

// Once the slot belongs to a group, the group number takes over from the slot number. Group 1
// moves the group-flagged PDO by 1 * 0x10 to 0x1710 and its entry by 1 * 0x100 to 0x6100, while
// items that depend on the slot alone stay at their base index.
void TestSlotModules::expansionGroupPlacement()
{
    str_EtherCatDevice device = modularDevice();
    device.Slots.Attributes.m_MaxSlotGroupCount = 2;
    str_Slot &slot = device.Slots.vslot[0];
    slot.Attributes.m_SlotGroup = 1;
    slot.Attributes.m_SlotGroupPdoIncrement = 0x10;
    slot.Attributes.m_SlotGroupIndexIncrement = 0x100;
    device_module_expand(device, slot, {3, slotDependentModule()});
    const auto &pdos = device.mRxPdo.mpdo;
    QCOMPARE(pdos.at(0).indexAttributes.index, std::uint16_t(0x1600)); // DependOnSlot only: k is 0
    QCOMPARE(pdos.at(0).vEntry.at(0).indexAttributes.index, std::uint16_t(0x6000));
    QCOMPARE(pdos.at(2).indexAttributes.index, std::uint16_t(0x1710));
    QCOMPARE(pdos.at(2).vEntry.at(0).indexAttributes.index, std::uint16_t(0x6100));
    // The stamp is still the module's instance, 3, and not the group number, although the group
    // number set the index.
    QCOMPARE(pdos.at(2).Instances, 3);
}

// A rebuild first drops the module lists and then expands every placed module again. Without the
// dropping, the stale 0x1234 would survive and the second call would double the six PDOs.
void TestSlotModules::rebuildTwoModulesAndTwice()
{
    str_EtherCatDevice device = modularDevice(5);
    str_module second = slotDependentModule();
    // The two modules get different object indexes so that the order in the merged dictionary can
    // be checked. 0x8010 comes out as written: it is not shifted by the module's instance 1. The
    // data types keep the same name in both modules, and both copies are still expected in the
    // result.
    second.Dictionary.vobject.first().index = 0x8010;
    device.Slots.vslot[0].slotmodule = {{0, slotDependentModule()}, {1, second}};
    device.mRxPdo.mpdo = {makeModulePdo(0x1234, 2, {})}; // stale, thrown away
    QVERIFY(device_slotmodule_rebuild(device));
    const str_EtherCatDevice once = device;
    QCOMPARE(once.mRxPdo.mpdo.size(), 6);
    QCOMPARE(once.mRxPdo.mpdo.at(0).indexAttributes.index, std::uint16_t(0x1600));
    // Position 3 is the first PDO of the second module, as each module brings three; instance 1
    // turns 0x1600 into 0x1601.
    QCOMPARE(once.mRxPdo.mpdo.at(3).indexAttributes.index, std::uint16_t(0x1601));
    QCOMPARE(once.mRxPdo.mpdo.at(3).Instances, 1);
    QCOMPARE(once.mDictionary.mobject.size(), 2);
    QCOMPARE(once.mDictionary.mobject.at(0).index, std::uint16_t(0x8000));
    QCOMPARE(once.mDictionary.mobject.at(1).index, std::uint16_t(0x8010));
    QCOMPARE(once.mDictionary.mdatatype.size(), 2);
    QVERIFY(device_slotmodule_rebuild(device));
    // The full comparison makes the rebuild repeatable: running it again on its own result changes
    // nothing in the device.
    QCOMPARE(device, once);
}

// For types 0, 1 and 3 the rebuild still succeeds, but it only empties the expanded lists,
// including start-up commands and dictionary, and expands nothing. The module in the slot stays,
// so the placement itself is not lost.
void TestSlotModules::rebuildTypeOneEmptiesLists()
{
    for (std::uint16_t type : {0, 1, 3}) {
        str_EtherCatDevice device = modularDevice(type);
        device.Slots.vslot[0].slotmodule = {{0, slotDependentModule()}};
        device.mRxPdo.mpdo = {makeModulePdo(0x1234, 2, {})};
        device.mMailbox.COE.vinitcmd = {moduleCmd(0x1C12, 0, 1, 0, "x", "y")};
        QVERIFY(device_slotmodule_rebuild(device));
        QVERIFY(device.mRxPdo.mpdo.isEmpty() && device.mTxPdo.mpdo.isEmpty());
        QVERIFY(device.mMailbox.COE.vinitcmd.isEmpty());
        QVERIFY(device.mDictionary.mobject.isEmpty() && device.mDictionary.mdatatype.isEmpty());
        QCOMPARE(device.Slots.vslot.first().slotmodule.size(), 1);
    }
}

// A device without slots is left alone and the call returns false. The PDO 0x1234 must survive
// here, unlike in a device that has slots, where the same PDO is thrown away.
void TestSlotModules::rebuildWithoutSlotsChangesNothing()
{
    str_EtherCatDevice device = modularDevice(2);
    device.Slots.vslot.clear();
    device.mRxPdo.mpdo = {makeModulePdo(0x1234, 2, {})};
    const str_EtherCatDevice before = device;
    QVERIFY(!device_slotmodule_rebuild(device));
    QCOMPARE(device, before);
}

// The look-up fills a structure the caller already holds, and fields that are empty in the
// catalogue do not overwrite what is there. The two preset strings show both cases: the type name
// is replaced, the class is kept.
void TestSlotModules::catalogueLookup()
{
    str_FilenameDevice file = catalogueFile({});
    str_module found;
    found.TypeAttributes.Name = "kept";
    found.TypeAttributes.ModuleClass = "kept class";
    QVERIFY(device_getmodule_byModuleIdent(&file, 0x20, &found));
    QCOMPARE(found.Name, QByteArray("DI")); // the first of two modules with the ident
    QCOMPARE(found.TypeAttributes.Name, QByteArray("DI-type"));
    QCOMPARE(found.TypeAttributes.ModuleClass, QByteArray("kept class")); // empty in the catalogue: kept
    QCOMPARE(found.TxPdo, file.vcommentmodule.first().vmodule.first().TxPdo);

    // An unknown ident returns false and must leave the caller's structure as it was, so the
    // earlier result serves as the reference.
    const str_module before = found;
    QVERIFY(!device_getmodule_byModuleIdent(&file, 0x99, &found));
    QCOMPARE(found, before);
}

void TestSlotModules::sortByInstances()
{
    QVector<struct_slotmodule> list{{2, {}}, {0, {}}, {1, {}}};
    std::sort(list.begin(), list.end(), SortByInstances);
    QCOMPARE(list.at(0).Instances, 0);
    QCOMPARE(list.at(2).Instances, 2);
    // std::sort requires a strict order, in which no element comes before itself. A comparison
    // with "less or equal" would pass the checks above and still make the sort undefined.
    QVERIFY(!SortByInstances(list.at(1), list.at(1)));
}

// Three slots of one row each: the first two have a default module, while the third accepts 0x40
// without marking it as default and so stays empty. The axis count given beforehand, 3, is
// replaced by the number of modules placed, 2.
void TestSlotModules::defaultModulesMultiDriver()
{
    str_EtherCatDevice device;
    device.m_iDeviceType = OXL_DEVICE_TYPE_MultiDriver;
    device.m_iDriveAxies = 3;
    device.Slots.vslot = {slotAccepting({{0x40, true}}), slotAccepting({{0x20, true}}), slotAccepting({{0x40, false}})};
    str_FilenameDevice file = catalogueFile(device);
    device_slotmodule_defalutset(&file);
    const str_EtherCatDevice &result = file.device.first();
    QCOMPARE(result.m_iDeviceType, std::uint16_t(2));
    QCOMPARE(result.m_iDriveAxies, std::uint16_t(2)); // a multi-axis drive counts every default module
    QCOMPARE(result.Slots.vslot.at(0).slotmodule.size(), 1);
    QCOMPARE(result.Slots.vslot.at(0).slotmodule.first().Instances, 0);
    QCOMPARE(result.Slots.vslot.at(0).slotmodule.first().module, file.vcommentmodule.at(1).vmodule.at(0));
    QCOMPARE(result.Slots.vslot.at(1).slotmodule.first().Instances, 1);
    QVERIFY(result.Slots.vslot.at(2).slotmodule.isEmpty());
    // Expanded as the rebuild would: PDO 0x1A00 at instance 0, 0x1A01 at instance 1.
    QCOMPARE(result.mTxPdo.mpdo.size(), 2);
    QCOMPARE(result.mTxPdo.mpdo.at(1).indexAttributes.index, std::uint16_t(0x1A01));
    // The default placement expands modules itself, so its PDO list must match what a later
    // rebuild makes from the same slots. Otherwise the first edit by hand would shift PDOs nobody
    // touched.
    str_EtherCatDevice rebuilt = result;
    QVERIFY(device_slotmodule_rebuild(rebuilt));
    QCOMPARE(rebuilt.mTxPdo.mpdo, result.mTxPdo.mpdo);
}

// The count depends on the slot order. The first 0x20 is not counted because the device is still a
// coupler; 0x40 turns it into type 2 and counts as axis one; the last 0x20 then counts as well,
// since the device is now a multi-axis drive. The old value 7 plays no part in the sum.
void TestSlotModules::defaultModulesTurnCouplerIntoDrive()
{
    str_EtherCatDevice device;
    device.m_iDeviceType = OXL_DEVICE_TYPE_PnpIOBlock;
    device.m_iDriveAxies = 7;
    device.Slots.vslot = {slotAccepting({{0x20, true}}), slotAccepting({{0x40, true}}), slotAccepting({{0x20, true}})};
    str_FilenameDevice file = catalogueFile(device);
    device_slotmodule_defalutset(&file);
    QCOMPARE(file.device.first().m_iDeviceType, std::uint16_t(2));
    QCOMPARE(file.device.first().m_iDriveAxies, std::uint16_t(2));
}

// Types 0 and 1 get no default modules even if a slot names one. The whole file is compared, so
// type, axis count and expanded lists must stay untouched too.
void TestSlotModules::defaultModulesIgnoredForTypeZero()
{
    for (std::uint16_t type : {0, 1}) {
        str_EtherCatDevice device;
        device.m_iDeviceType = enum_OXL_DEVICE_TYPE(type);
        device.Slots.vslot = {slotAccepting({{0x40, true}})};
        str_FilenameDevice file = catalogueFile(device);
        const str_FilenameDevice before = file;
        device_slotmodule_defalutset(&file);
        QCOMPARE(file, before);
    }
}

// A slot that cannot receive its default is skipped and the later slots are still handled. Slot 0
// keeps its row although its module is unknown, which is why slot 3 starts at row 1 and not at row
// 0.
void TestSlotModules::defaultModuleMissingOrSlotWithoutRows()
{
    str_EtherCatDevice device;
    device.m_iDeviceType = OXL_DEVICE_TYPE_Special;
    device.Slots.vslot = {slotAccepting({{0x99, true}}),                // unknown ident: nothing placed
                          slotAccepting({{0x20, true}}, 0),             // no instances: no row, nothing placed
                          slotAccepting({{0x20, true}}, 1000),          // more than the table's rows: likewise
                          slotAccepting({{0x20, true}, {0x40, true}})}; // two defaults, one position
    str_FilenameDevice file = catalogueFile(device);
    device_slotmodule_defalutset(&file);
    const auto &slotList = file.device.first().Slots.vslot;
    QVERIFY(slotList.at(0).slotmodule.isEmpty() && slotList.at(1).slotmodule.isEmpty() &&
            slotList.at(2).slotmodule.isEmpty());
    // Both defaults of one slot are placed, in the order the slot lists them, and share the slot's
    // first row.
    QCOMPARE(slotList.at(3).slotmodule.size(), 2);
    QCOMPARE(slotList.at(3).slotmodule.at(0).Instances, 1); // rows: slot 0 has row 0, slots 1 and 2 none
    QCOMPARE(slotList.at(3).slotmodule.at(1).Instances, 1);
    QCOMPARE(slotList.at(3).slotmodule.at(1).module.Name, QByteArray("Axis"));
    QCOMPARE(file.device.first().m_iDeviceType, std::uint16_t(2)); // the 402 module made it a drive
    // Only "Axis" counts: "DI" comes before it, while the device is not yet a drive.
    QCOMPARE(file.device.first().m_iDriveAxies, std::uint16_t(1));
    QCOMPARE(file.device.first().mTxPdo.mpdo.size(), 2);
}

void TestSlotModules::defaultModuleSitsAtSlotFirstRow()
{
    // Slots of 8 instances: the default module of the second slot sits at row 8, where the table shows it.
    str_EtherCatDevice device;
    device.m_iDeviceType = OXL_DEVICE_TYPE_ManualIOBlock;
    device.Slots.vslot = {slotAccepting({{0x20, false}}, 8), slotAccepting({{0x20, true}}, 8)};
    str_FilenameDevice file = catalogueFile(device);
    device_slotmodule_defalutset(&file);
    const auto &slotList = file.device.first().Slots.vslot;
    QCOMPARE(slotList.at(1).slotmodule.size(), 1);
    QCOMPARE(slotList.at(1).slotmodule.first().Instances, 8);
    QCOMPARE(slot_row_place(slotList, 8).slot, 1);
    // The instance is a row of the whole table and not a number within the slot, so the PDO index
    // moves by 8 from 0x1A00 to 0x1A08.
    QCOMPARE(file.device.first().mTxPdo.mpdo.first().indexAttributes.index, std::uint16_t(0x1A08));
}

// Besides the amount of work, this checks numbers beyond 16 bits. The small modules cost two units
// each, 200000 in all, which stays below the file's budget, so every slot gets its module.
void TestSlotModules::defaultModulesOfManySlots()
{
    // 100000 slots of a drive, each with a default module at the end of a catalogue of 16385: the rows and the
    // look-up are worked out once, not once per slot.
    const int count = 100000;
    str_EtherCatDevice device;
    device.m_iDeviceType = OXL_DEVICE_TYPE_MultiDriver;
    device.Slots.vslot = QVector<str_Slot>(count, slotAccepting({{0x40000, true}}));
    str_FilenameDevice file = fileOf(device);
    str_commentmodule group;
    // The step of 4 from 0x30000 to 0x40000 gives the 16385 modules, and the wanted one comes
    // last, the worst case for a search from the front.
    for (std::uint32_t ident = 0x30000; ident <= 0x40000; ident += 4)
        group.vmodule.append(catalogueModule(ident, 0, "IO"));
    file.vcommentmodule = {group};
    const workmeter::Meter meter;
    device_slotmodule_defalutset(&file);
    // A few steps per slot and per catalogue module; working out a slot's row or its module by walking the slots
    // or the catalogue again for each slot takes billions.
    QVERIFY2(meter.steps() <= 4 * (count + group.vmodule.size()), qPrintable(QString::number(meter.steps())));
    const str_EtherCatDevice &result = file.device.first();
    QCOMPARE(result.Slots.vslot.last().slotmodule.size(), 1);
    QCOMPARE(result.Slots.vslot.last().slotmodule.first().Instances, count - 1);
    // 100000 - 65536 leaves 34464 in the axis count. The instance itself is not cut and stays
    // 99999.
    QCOMPARE(result.m_iDriveAxies, std::uint16_t(count - 65536)); // the 16-bit count wraps
    QCOMPARE(result.mTxPdo.mpdo.last().indexAttributes.index, std::uint16_t(0x1A00 + (count - 1) % 65536));
}

// When a module does not fit, only that module is left out; the pass over the slots goes on.
void TestSlotModules::defaultModulesWithinFileBudget()
{
    // A module of one PDO with 2000 entries costs 2001 of the file's 2^18: 131 copies fit (262131), the 132nd
    // does not. A small module (1 PDO, 1 entry) behind them still fits into what is left.
    str_module big = catalogueModule(0x60, 0, "Big");
    // The loop starts at 1 because the catalogue module already brings one entry, which makes 2000
    // in total.
    for (int i = 1; i < 2000; ++i)
        big.TxPdo.vpdo.first().vEntry.append(makeModuleEntry({0x6000, 1, 8}));
    str_EtherCatDevice device;
    device.m_iDeviceType = OXL_DEVICE_TYPE_MultiDriver;
    device.Slots.vslot = QVector<str_Slot>(200, slotAccepting({{0x60, true}}));
    device.Slots.vslot.append(slotAccepting({{0x20, true}}));
    str_FilenameDevice file = catalogueFile(device);
    file.vcommentmodule.first().vmodule.append(big);
    device_slotmodule_defalutset(&file);
    const str_EtherCatDevice &result = file.device.first();
    QCOMPARE(result.Slots.vslot.at(130).slotmodule.size(), 1);
    QVERIFY(result.Slots.vslot.at(131).slotmodule.isEmpty());
    // 131 big modules leave 262144 - 262131 = 13 units, and the small one needs 2.
    QCOMPARE(result.Slots.vslot.at(200).slotmodule.size(), 1);
    // 131 big modules and one small one: a module that was left out counts neither as an axis nor
    // as a PDO.
    QCOMPARE(result.m_iDriveAxies, std::uint16_t(132));
    QCOMPARE(result.mTxPdo.mpdo.size(), 132);
}

// No test needs an application object, so none is created. The moc include below must stay,
// because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_APPLESS_MAIN(TestSlotModules)
#include "tst_slotmodules.moc"
