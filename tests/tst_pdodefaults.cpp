// The load-time PDO and slot defaults: slot increments and oversampled PDO instances.
#include "derive/pdodefaults.h"
#include "tst_derive_helpers.h"

#include <QtTest>

namespace {

// Builds a file with one device holding `pdos` as its TxPDOs. The sync managers from usualSms()
// are there so that device_sm_defalutset can run on the same file after device_pdo_defalutset.
str_FilenameDevice fileWithTxPdos(const QVector<str_PDOList> &pdos)
{
    str_FilenameDevice file;
    str_EtherCatDevice device;
    device.vSM = usualSms();
    device.TxPdo.vpdo = pdos;
    file.device.append(device);
    return file;
}

} // namespace

// The tests build a str_FilenameDevice in memory, pass its address to the defaults functions and
// read the result back from the same object, since the defaults are written in place.
class TestPdoDefaults : public QObject
{
    Q_OBJECT
private slots:
    void slotIncrementsFromFirstSlot();
    void slotGroupIncrements();
    void oversamplingExpandsInPlace();
    void oversamplingMinEqualToMax();
    void oversamplingBeyondNineHasNoSm();
    void oversamplingLeftAlone_data();
    void oversamplingLeftAlone();
    void oversamplingStopsAtLast16BitNumber();
    void oversamplingWithinFileBudget();
};

// The device itself sets no steps here, so the first slot's 0x10 and 1 must become the device's
// steps. From there they go to the group steps and back down to both slots.
void TestPdoDefaults::slotIncrementsFromFirstSlot()
{
    str_FilenameDevice file;
    str_EtherCatDevice device;
    str_Slot first;
    first.Attributes.SlotIndexIncrement = 0x10;
    first.Attributes.SlotPdoIncrement = 1;
    // -1 means the slot is in no group, so it takes the device steps and not the group steps.
    first.Attributes.m_SlotGroup = -1;
    str_Slot second = first;
    second.Attributes.SlotIndexIncrement = 0x20; // overwritten by the device's
    second.Attributes.SlotPdoIncrement = 2;
    device.Slots.vslot = {first, second};
    file.device.append(device);
    device_check_Slots(&file);
    const auto &slotList = file.device.first().Slots;
    QCOMPARE(slotList.Attributes.SlotIndexIncrement, 0x10u);
    QCOMPARE(slotList.Attributes.SlotPdoIncrement, 1u);
    QCOMPARE(slotList.Attributes.m_SlotGroupIndexIncrement, 0x10u);
    QCOMPARE(slotList.Attributes.m_SlotGroupPdoIncrement, 1u);
    // The second slot came in with 0x20 and 2; finding 0x10 and 1 in it shows that a slot's own
    // steps do not survive once the device has some.
    for (const str_Slot &slot : slotList.vslot) {
        QCOMPARE(slot.Attributes.SlotIndexIncrement, 0x10u);
        QCOMPARE(slot.Attributes.SlotPdoIncrement, 1u);
    }
}

// Two devices with the same slots: the first has group steps of its own, the second has them
// zeroed, which counts as not set. The grouped slot shows which steps were taken.
void TestPdoDefaults::slotGroupIncrements()
{
    str_FilenameDevice file;
    str_EtherCatDevice device;
    device.Slots.Attributes.SlotIndexIncrement = 0x10;
    device.Slots.Attributes.SlotPdoIncrement = 1;
    device.Slots.Attributes.m_SlotGroupIndexIncrement = 0x100;
    device.Slots.Attributes.m_SlotGroupPdoIncrement = 0x10;
    str_Slot grouped;
    // Group 0 is a real group; a test for "greater than 0" would wrongly treat this slot as loose.
    grouped.Attributes.m_SlotGroup = 0;
    str_Slot loose;
    loose.Attributes.m_SlotGroup = -1;
    device.Slots.vslot = {grouped, loose};
    str_EtherCatDevice noGroupSteps = device; // the group steps default to the device steps
    noGroupSteps.Slots.Attributes.m_SlotGroupIndexIncrement = 0;
    noGroupSteps.Slots.Attributes.m_SlotGroupPdoIncrement = 0;
    file.device = {device, noGroupSteps};
    device_check_Slots(&file);
    const auto &a = file.device.at(0).Slots.vslot;
    QCOMPARE(a.at(0).Attributes.SlotIndexIncrement, 0x100u);
    QCOMPARE(a.at(0).Attributes.SlotPdoIncrement, 0x10u);
    QCOMPARE(a.at(1).Attributes.SlotIndexIncrement, 0x10u);
    QCOMPARE(a.at(1).Attributes.SlotPdoIncrement, 1u);
    const auto &b = file.device.at(1).Slots.vslot;
    // Also the grouped slot, but with no group steps to use it falls back to 0x10 and 1, where its
    // twin in the first device got 0x100 and 0x10.
    QCOMPARE(b.at(0).Attributes.SlotIndexIncrement, 0x10u);
    QCOMPARE(b.at(0).Attributes.SlotPdoIncrement, 1u);
}

// OSMin 1 to OSMax 3 turns one PDO into three, put where the original stood, so the follower moves
// from position 1 to position 3 and must otherwise stay as it was.
void TestPdoDefaults::oversamplingExpandsInPlace()
{
    str_PDOList follower = makePdo(0x1A10, 3, {{0x6100, 1, 8}});
    follower.Name = "Status";
    str_FilenameDevice file = fileWithTxPdos({oversampledInputs(1, 3), follower});
    device_pdo_defalutset(&file);
    const auto &pdos = file.device.first().TxPdo.vpdo;
    QCOMPARE(pdos.size(), 4);
    for (int i = 0; i < 3; ++i) {
        // The PDO index goes up by 1 per instance and the entry index by 0x10: i = 2 gives 0x1A02
        // with entry 0x6020, named "Inputs 2".
        str_PDOList expected = makePdo(std::uint16_t(0x1A00 + i), 3, {{std::uint16_t(0x6000 + 0x10 * i), 1, 16}});
        expected.Name = "Inputs " + QByteArray::number(i);
        expected.Attributes.Mandatory = true;
        expected.Attributes.SU = 2;
        QCOMPARE(pdos.at(i), expected); // oversampling attributes 0: never expanded again
    }
    QCOMPARE(pdos.at(3), follower);
}

void TestPdoDefaults::oversamplingMinEqualToMax()
{
    // OSMin 2 = OSMax 2: the one instance i = 2, not the PDO as it was.
    str_FilenameDevice file = fileWithTxPdos({oversampledInputs(2, 2)});
    device_pdo_defalutset(&file);
    // Instance 2 is offset by 2 - 1 = 1 from the PDO in the file: index 0x1A00 + 1, entry 0x6000 +
    // 0x10 and the name suffix 1.
    str_PDOList expected = makePdo(0x1A01, 3, {{0x6010, 1, 16}});
    expected.Name = "Inputs 1";
    expected.Attributes.Mandatory = true;
    expected.Attributes.SU = 2;
    QCOMPARE(file.device.first().TxPdo.vpdo, QVector<str_PDOList>{expected});
}

// Instances 1 to 9 keep sync manager 3, while those from 10 on get -1 and so add nothing to its
// length.
void TestPdoDefaults::oversamplingBeyondNineHasNoSm()
{
    str_FilenameDevice file = fileWithTxPdos({oversampledInputs(1, 12)});
    device_pdo_defalutset(&file);
    // Has to run after the expansion: the length it works out is the sum over the expanded
    // instances, 9 * 16 bits = 144 bits = 18 bytes.
    device_sm_defalutset(&file);
    const auto &pdos = file.device.first().TxPdo.vpdo;
    QCOMPARE(pdos.size(), 12);
    QCOMPARE(pdos.at(8).Attributes.SM, 3); // i = 9
    QCOMPARE(pdos.at(9).Attributes.SM, -1);
    QCOMPARE(pdos.at(11).Attributes.SM, -1);
    // Losing the sync manager does not stop the numbering: instance 12 is offset by 11, so 0x1A00
    // + 11 and 0x6000 + 0x10 * 11.
    QCOMPARE(pdos.at(11).IndexAttributes.Index, std::uint16_t(0x1A0B));
    QCOMPARE(pdos.at(11).Entry.vPdo_c.first().Index, std::uint16_t(0x60B0));
    QCOMPARE(file.device.first().vSM.at(3).Length, 18.0f); // nine 16-bit instances
}

// Each row breaks one condition for an expansion; the PDO must then come through untouched.
void TestPdoDefaults::oversamplingLeftAlone_data()
{
    QTest::addColumn<int>("osFac");
    QTest::addColumn<int>("osMin");
    QTest::addColumn<int>("osMax");
    QTest::newRow("OSFac 0") << 0 << 1 << 3;
    QTest::newRow("OSMax 0") << 1 << 0 << 0;
    QTest::newRow("OSMin above OSMax") << 1 << 4 << 3;
    QTest::newRow("negative OSMin") << 1 << -2 << 3;
    QTest::newRow("OSMin beyond 16 bits") << 1 << 70000 << 80000;
}

void TestPdoDefaults::oversamplingLeftAlone()
{
    QFETCH(int, osFac);
    QFETCH(int, osMin);
    QFETCH(int, osMax);
    const str_PDOList pdo = oversampledInputs(osMin, osMax, osFac);
    str_FilenameDevice file = fileWithTxPdos({pdo});
    device_pdo_defalutset(&file);
    // Compares the whole PDO, so its oversampling attributes must be kept too, unlike those of an
    // expanded PDO, which are set to 0.
    QCOMPARE(file.device.first().TxPdo.vpdo, QVector<str_PDOList>{pdo});
}

void TestPdoDefaults::oversamplingStopsAtLast16BitNumber()
{
    // Both limits give the same two instances, 65534 and 65535. With 65535 that is all that was
    // asked for; with 100000 it is 2 out of 34467, and the shortfall must be recorded.
    for (int osMax : {65535, 100000}) {
        str_FilenameDevice file = fileWithTxPdos({oversampledInputs(65534, osMax, 1, 1)});
        device_pdo_defalutset(&file);
        const auto &pdos = file.device.first().TxPdo.vpdo;
        QCOMPARE(pdos.size(), 2);
        QCOMPARE(pdos.at(1).Name, QByteArray("Inputs 65534"));
        QCOMPARE(pdos.at(1).IndexAttributes.Index, std::uint16_t(0x1A00 + 65534)); // wraps to 0x19FE
        QCOMPARE(pdos.at(1).Attributes.SM, -1);
        // Only the PDO that asked for more than it got is noted for the checks before an export.
        const QVector<OversamplingBound> bounded{{0, true, 0x1A00, "Inputs", 100000 - 65534 + 1, 2}};
        QCOMPARE(file.oversamplingBounds, osMax == 65535 ? QVector<OversamplingBound>() : bounded);
    }
    // The full range from 1 still fits: with one entry each further instance costs 2, and 65534 *
    // 2 = 131068 stays below the budget of 2^18, so no bound is noted.
    str_FilenameDevice whole = fileWithTxPdos({oversampledInputs(1, 65535, 1, 1)});
    device_pdo_defalutset(&whole);
    QCOMPARE(whole.device.first().TxPdo.vpdo.size(), 65535);
    QVERIFY(whole.oversamplingBounds.isEmpty());
}

void TestPdoDefaults::oversamplingWithinFileBudget()
{
    // 255 entries up to instance 65535 would be 16.7 million entries. The first instance is always kept; each
    // further one costs 1 + 255 = 256 of the file's 2^18: 1024 more, 0x1A00 to 0x1E00. A second device's oversampled
    // PDO then keeps its first instance only.
    str_PDOList wide = oversampledInputs(1, 65535, 1, 1);
    // Adds sub-indices 2 to 255 to the entry already there; makePdo serves here just to build one
    // entry.
    for (int i = 2; i <= 255; ++i)
        wide.Entry.vPdo_c.append(makePdo(0, 0, {{0x6000, std::uint32_t(i), 8}}).Entry.vPdo_c.first());
    str_FilenameDevice file = fileWithTxPdos({wide});
    // Comes second on purpose: the budget is shared by the file, and the first device has used it
    // up, as 1024 * 256 is exactly 2^18.
    file.device.append(fileWithTxPdos({oversampledInputs(1, 3)}).device.first());
    device_pdo_defalutset(&file);
    const auto &pdos = file.device.at(0).TxPdo.vpdo;
    QCOMPARE(pdos.size(), 1025);
    QCOMPARE(pdos.last().Name, QByteArray("Inputs 1024"));
    QCOMPARE(pdos.last().IndexAttributes.Index, std::uint16_t(0x1E00));
    QCOMPARE(pdos.last().Entry.vPdo_c.size(), 255);
    QCOMPARE(file.device.at(1).TxPdo.vpdo.size(), 1);
    QCOMPARE(file.device.at(1).TxPdo.vpdo.first().Name, QByteArray("Inputs 0"));
    // The last two numbers of a bound are the instances asked for and the instances kept; the
    // first is the device's position in the file.
    QCOMPARE(file.oversamplingBounds,
             (QVector<OversamplingBound>{{0, true, 0x1A00, "Inputs", 65535, 1025}, {1, true, 0x1A00, "Inputs", 3, 1}}));
}

QTEST_APPLESS_MAIN(TestPdoDefaults)
#include "tst_pdodefaults.moc"
