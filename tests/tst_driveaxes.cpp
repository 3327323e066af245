// The number of drive axes that a chosen device type gives (derive/driveaxes.h).
#include "derive/driveaxes.h"

#include <QtTest>

// Slot names with their SlotGroup (-1: none).
using NamedSlots = QVector<QPair<QByteArray, int>>;
Q_DECLARE_METATYPE(NamedSlots)

class TestDriveAxes : public QObject
{
    Q_OBJECT
private slots:
    void axesForType_data();
    void axesForType();
};

void TestDriveAxes::axesForType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("slotGroups"); // the device's MaxSlotGroupCount
    QTest::addColumn<NamedSlots>("deviceSlots");
    QTest::addColumn<int>("axes");
    // Axis slots in groups 0 and 3, one without a group, and two in higher groups whose names lack "Axis".
    const NamedSlots grouped = {{"Axis A", 0}, {"Axis C", -1}, {"Axis B", 3}, {"axis lower-case", 7}, {"Motor", 9}};
    const int multi = OXL_DEVICE_TYPE_MultiDriver;
    QTest::newRow("multi: largest axis group + 1") << multi << 4u << grouped << 4;
    QTest::newRow("multi: no slot groups, one per slot") << multi << 0u << grouped << 5;
    QTest::newRow("multi: groups but no axis slot") << multi << 2u << NamedSlots{{"Motor", 1}, {"Axis", -1}} << 0;
    QTest::newRow("multi: no slots") << multi << 0u << NamedSlots{} << 0;
    QTest::newRow("single drive") << int(OXL_DEVICE_TYPE_SingleDriver) << 4u << grouped << 1;
    QTest::newRow("IO block") << int(OXL_DEVICE_TYPE_IOBlock) << 4u << grouped << 0;
    QTest::newRow("coupler") << int(OXL_DEVICE_TYPE_ManualIOBlock) << 0u << grouped << 0;
    QTest::newRow("type beyond the list") << 9 << 0u << grouped << 0;
}

void TestDriveAxes::axesForType()
{
    QFETCH(int, type);
    QFETCH(uint, slotGroups);
    QFETCH(NamedSlots, deviceSlots);
    str_EtherCatDevice device;
    device.Slots.Attributes.m_MaxSlotGroupCount = slotGroups;
    for (const auto &named : deviceSlots) {
        str_Slot slot;
        slot.Name = named.first;
        slot.Attributes.m_SlotGroup = named.second;
        device.Slots.vslot.append(slot);
    }
    QTEST(drive_axes_for_type(device, type), "axes");
}

QTEST_APPLESS_MAIN(TestDriveAxes)
#include "tst_driveaxes.moc"
