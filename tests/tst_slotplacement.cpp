// Placing and removing modules by hand (derive/slotplacement.h): which device types allow it, which modules a slot
// accepts, and what a placement at a row of the slots table does.
#include "derive/slotplacement.h"

#include <QtTest>

namespace {

// Name and ident are enough here: the slot decides by the ident, and the name shows in the result
// which module ended up where.
str_module module(const char *name, std::uint32_t ident)
{
    str_module m;
    m.Name = name;
    m.TypeAttributes.ModuleIdent = ident;
    return m;
}

// An empty ident list yields a slot that accepts every module, not one that accepts none.
str_Slot slot(const char *name, std::uint32_t instances, QVector<std::uint32_t> idents)
{
    str_Slot s;
    s.Name = name;
    s.Attributes.MaxInstances = instances;
    for (std::uint32_t ident : idents) {
        str_ModuleIdent accepted;
        accepted.ModuleIdent = ident;
        s.ModuleIdent.append(accepted);
    }
    return s;
}

// Rows 0 and 1: slot "Axis" (modules 0x10 and 0x11 only), a module 0x10 "held" at row 1; row 2: slot "Any"
// (every module); a slot claiming 100 instances before them takes no rows; rows from 3 on have no slot.
str_EtherCatDevice modularDevice()
{
    str_EtherCatDevice device;
    device.m_iDeviceType = OXL_DEVICE_TYPE_ManualIOBlock;
    str_Slot axis = slot("Axis", 2, {0x10, 0x11});
    // The number 1 is a row of the whole table. It equals the position within "Axis" only because
    // that slot starts at row 0.
    axis.slotmodule = {{1, module("held", 0x10)}};
    device.Slots.vslot = {slot("Absurd", 100, {}), axis, slot("Any", 1, {})};
    return device;
}

// Writes each placed module as "slot:module@row", for example "Any:new@2", going through the slots
// in order and through each slot's list as stored. Comparing these strings therefore checks the
// order within a slot as well as the content.
QStringList placedModules(const str_EtherCatDevice &device)
{
    QStringList placed;
    for (const str_Slot &s : device.Slots.vslot)
        for (const struct_slotmodule &m : s.slotmodule)
            placed << QStringLiteral("%1:%2@%3")
                          .arg(QString::fromUtf8(s.Name), QString::fromUtf8(m.module.Name))
                          .arg(m.Instances);
    return placed;
}

} // namespace

// QtTest carries the columns of a data table in QVariant, which has to know both enums. The
// declarations must stand outside any namespace and before the first use in a column.
Q_DECLARE_METATYPE(ManualPlacement)
Q_DECLARE_METATYPE(SlotPlacement)

class TestSlotPlacement : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs a test with its table by name: it runs the slot ending in _data first and then
    // calls the test once per row.
    void deviceTypes_data();
    void deviceTypes();
    void placing_data();
    void placing();
    void placedModulesStaySortedByRow();
    void removing_data();
    void removing();
};

// Three types are turned away, two for having no modules and one because its modules are
// identified. Everything else allows placement, even the number 9, which stands for a type the
// program does not know.
void TestSlotPlacement::deviceTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<ManualPlacement>("expected");
    // The cast is needed because the value's type must match the column's exactly, and the column
    // is declared as int.
    QTest::newRow("I/O block") << int(OXL_DEVICE_TYPE_IOBlock) << ManualPlacement::NoModules;
    QTest::newRow("single drive") << int(OXL_DEVICE_TYPE_SingleDriver) << ManualPlacement::NoModules;
    QTest::newRow("multi-axis drive") << int(OXL_DEVICE_TYPE_MultiDriver) << ManualPlacement::Allowed;
    QTest::newRow("identifying coupler") << int(OXL_DEVICE_TYPE_PnpIOBlock) << ManualPlacement::ModulesIdentified;
    QTest::newRow("special") << int(OXL_DEVICE_TYPE_Special) << ManualPlacement::Allowed;
    QTest::newRow("preset coupler") << int(OXL_DEVICE_TYPE_ManualIOBlock) << ManualPlacement::Allowed;
    QTest::newRow("unknown type") << 9 << ManualPlacement::Allowed;
}

void TestSlotPlacement::deviceTypes()
{
    QFETCH(int, type);
    QFETCH(ManualPlacement, expected);
    str_EtherCatDevice device;
    device.m_iDeviceType = enum_OXL_DEVICE_TYPE(type);
    QCOMPARE(manual_placement_of(device), expected);
}

// The rows cover each result of a placement. Only Placed and Replaced may change the device;
// Refused and NoSlot expect the list as it was at the start.
void TestSlotPlacement::placing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<std::uint32_t>("ident");
    QTest::addColumn<SlotPlacement>("expected");
    QTest::addColumn<QStringList>("placed");
    const QStringList unchanged{QStringLiteral("Axis:held@1")};
    // The new module is expected before "held" although it was added later, because the list is
    // kept in row order.
    QTest::newRow("empty row, accepted") << 0 << 0x11u << SlotPlacement::Placed
                                         << QStringList{QStringLiteral("Axis:new@0"), QStringLiteral("Axis:held@1")};
    // Replacing swaps the module at the row, so the slot still holds one module afterwards, not
    // two.
    QTest::newRow("taken row, replaced") << 1 << 0x11u << SlotPlacement::Replaced
                                         << QStringList{QStringLiteral("Axis:new@1")};
    QTest::newRow("refused by the slot") << 0 << 0x12u << SlotPlacement::Refused << unchanged;
    QTest::newRow("taken row, refused") << 1 << 0x12u << SlotPlacement::Refused << unchanged;
    // Row 2 is the only row of "Any"; the module is stored under table row 2 and not under 0, its
    // place within the slot.
    QTest::newRow("slot taking any module") << 2 << 0x12345678u << SlotPlacement::Placed
                                            << QStringList{QStringLiteral("Axis:held@1"), QStringLiteral("Any:new@2")};
    QTest::newRow("row beyond the slots") << 3 << 0x10u << SlotPlacement::NoSlot << unchanged;
    QTest::newRow("negative row") << -1 << 0x10u << SlotPlacement::NoSlot << unchanged;
}

// Each data row gets a fresh device. Checking the list after the result catches a call that
// reports a refusal but has already changed the slot.
void TestSlotPlacement::placing()
{
    QFETCH(int, row);
    QFETCH(std::uint32_t, ident);
    QFETCH(SlotPlacement, expected);
    QFETCH(QStringList, placed);
    str_EtherCatDevice device = modularDevice();
    QCOMPARE(slot_place_module(device, row, module("new", ident)), expected);
    QCOMPARE(placedModules(device), placed);
}

// Rows are filled in the order 2, 0, 3, 1, so simply appending would fail the comparison. Each
// module is named after its row, which ties the name to the place.
void TestSlotPlacement::placedModulesStaySortedByRow()
{
    str_EtherCatDevice device;
    device.Slots.vslot = {slot("Wide", 4, {})};
    for (int row : {2, 0, 3, 1})
        QCOMPARE(slot_place_module(device, row, module(QByteArray::number(row).constData(), 0)), SlotPlacement::Placed);
    // The inner parentheses keep the commas of the braced list from being read as further
    // arguments of the macro.
    QCOMPARE(placedModules(device), (QStringList{QStringLiteral("Wide:0@0"), QStringLiteral("Wide:1@1"),
                                                 QStringLiteral("Wide:2@2"), QStringLiteral("Wide:3@3")}));
    // The placed copy is the device's own: the module it came from may change afterwards.
    str_module source = module("source", 0);
    slot_place_module(device, 1, source);
    source.Name = "changed";
    // Position 1 in the list is row 1 because the list is sorted and full; "source" has replaced
    // the module "1" there.
    QCOMPARE(device.Slots.vslot[0].slotmodule[1].module.Name, QByteArray("source"));
}

// Removal reports whether a module was really taken out. An empty row and a row without a slot
// both give false and leave "held" in place.
void TestSlotPlacement::removing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QStringList>("placed");
    QTest::newRow("taken row") << 1 << true << QStringList();
    QTest::newRow("empty row") << 0 << false << QStringList{QStringLiteral("Axis:held@1")};
    QTest::newRow("row beyond the slots") << 3 << false << QStringList{QStringLiteral("Axis:held@1")};
}

void TestSlotPlacement::removing()
{
    QFETCH(int, row);
    QFETCH(bool, removed);
    QFETCH(QStringList, placed);
    str_EtherCatDevice device = modularDevice();
    QCOMPARE(slot_remove_module(device, row), removed);
    QCOMPARE(placedModules(device), placed);
}

QTEST_MAIN(TestSlotPlacement)
#include "tst_slotplacement.moc"
