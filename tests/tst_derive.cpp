// The configuration derivation on hand-built records: byte.bit arithmetic and sync-manager lengths, slot
// increments, oversampling, the startup command forms and lists, slot-table rows, the module expansion and
// rebuild, default modules with axis counting, and the module command regeneration.
#include "derive/bytebit.h"
#include "derive/commandforms.h"
#include "derive/derivation.h"
#include "derive/pdodefaults.h"
#include "derive/slotmodules.h"
#include "derive/slotrows.h"
#include "derive/smlength.h"
#include "derive/startupgen.h"
#include "derive/workmeter.h"
#include "tst_derive_helpers.h"

#include <QtTest>

#include <algorithm>

// Runs the derivation steps that follow the loading of a device description on small records built
// by hand. The tests go from single rules to the whole: lengths and slot steps, oversampling,
// command forms and lists, slot rows, placed modules with their expansion, and finally the steps
// together through derive_loaded_file. Helpers in unnamed namespaces sit before the tests that
// first use them and return fresh records by value, so no state passes between tests, but a
// helper's numbers are shared by several expectations. Large inputs are held to counted steps or
// to the file's budget of 2^18, not to a time.
class TestDerive : public QObject
{
    Q_OBJECT
private slots:
    void byteBitFromBits_data();
    void byteBitFromBits();
    void byteBitToBits_data();
    void byteBitToBits();
    void wholeBytes();
    void smLengthsAtLoad_data();
    void smLengthsAtLoad();
    void smLengthsAtLoadSkipBadSm();
    void smLengthsOneRule_data();
    void smLengthsOneRule();

    void slotIncrementsFromFirstSlot();
    void slotGroupIncrements();

    void oversamplingExpandsInPlace();
    void oversamplingMinEqualToMax();
    void oversamplingBeyondNineHasNoSm();
    void oversamplingLeftAlone_data();
    void oversamplingLeftAlone();
    void oversamplingStopsAtLast16BitNumber();
    void oversamplingWithinFileBudget();

    void mappingValuePacksFields();
    void commandFormsOfTheTable();
    void completeAccessMapping();
    void entriesBeyondSubIndex255AreLeftOut();

    void startupExampleInFull();
    void startupFixedVirtualEmpty();
    void startupOnlyEoe();
    void startupPdoNamingNoSm();
    void assignmentOfManySyncManagers();

    void slotRows_data();
    void slotRows();
    void slotRowsHugeClaims();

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

    void moduleCommandsAfterInsertion();
    void moduleCommandsCompleteAccess();
    void moduleCommandsNeedSlots();

    void loadDerivationRunsStepsInOrder();
};

// ---------------------------------------------------------------------------------------------------------------
// byte.bit and sync-manager lengths

void TestDerive::byteBitFromBits_data()
{
    // The digit after the point counts bits from 0 to 7, not tenths: 12 bits are one byte and four
    // bits, 1.4, and 17 bits are two bytes and one bit, 2.1.
    QTest::addColumn<qint64>("bits");
    QTest::addColumn<float>("expected");
    QTest::newRow("zero") << qint64(0) << 0.0f;
    QTest::newRow("one bit") << qint64(1) << 0.1f;
    QTest::newRow("three bits") << qint64(3) << 0.3f;
    QTest::newRow("one byte") << qint64(8) << 1.0f;
    QTest::newRow("12 bits") << qint64(12) << 1.4f;
    QTest::newRow("17 bits") << qint64(17) << 2.1f;
    QTest::newRow("64 bits") << qint64(64) << 8.0f;
}

void TestDerive::byteBitFromBits()
{
    QFETCH(qint64, bits);
    QFETCH(float, expected);
    QCOMPARE(bytebit_from_bits(bits), expected);
}

void TestDerive::byteBitToBits_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("2.1") << 2.1f << qint64(17);
    QTest::newRow("1.0") << 1.0f << qint64(8);
    QTest::newRow("0.7") << 0.7f << qint64(7);
    QTest::newRow("1.4") << 1.4f << qint64(12);
    // No bit count is written as 0.8, but plain addition of 0.1 values produces it; it counts as
    // eight bits, a full byte.
    QTest::newRow("decimal sum 0.8 is eight bits") << 0.8f << qint64(8);
    QTest::newRow("1000.5") << 1000.5f << qint64(8005);
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << qint64(0);
}

// A float holds tenths inexactly: 2.1f lies a little below 2.1, so the bit digit has to be
// rounded, not cut, to come out as 1 and give 2 * 8 + 1 = 17.
void TestDerive::byteBitToBits()
{
    QFETCH(float, value);
    QFETCH(qint64, expected);
    QCOMPARE(bytebit_to_bits(value), expected);
}

void TestDerive::wholeBytes()
{
    // The bit digit is dropped, not rounded up, so 2.7, two bytes and seven bits, gives 2. Values
    // outside the unsigned range are held at its ends: -1.5 gives 0 and 1e12 the largest 32-bit
    // number.
    QCOMPARE(bytebit_whole_bytes(2.7f), 2u);
    QCOMPARE(bytebit_whole_bytes(6.0f), 6u);
    QCOMPARE(bytebit_whole_bytes(0.7f), 0u);
    QCOMPARE(bytebit_whole_bytes(-1.5f), 0u);
    QCOMPARE(bytebit_whole_bytes(1e12f), std::numeric_limits<std::uint32_t>::max());
}

void TestDerive::smLengthsAtLoad_data()
{
    QTest::addColumn<QVector<float>>("sizes"); // transmit PDO sizes, all on sync manager 3
    QTest::addColumn<float>("expected");
    QTest::newRow("whole bytes add as before") << QVector<float>{2.0f, 4.0f} << 6.0f;
    // Sizes are added as bits and turned back at the end. Eight times 0.1 is eight bits, so 1.0;
    // adding the floats would give 0.8.
    QTest::newRow("EL1008: eight 1-bit PDOs") << QVector<float>(8, 0.1f) << 1.0f;
    QTest::newRow("0.7 and 0.1 carry") << QVector<float>{0.7f, 0.1f} << 1.0f;
    // Twice 12 bits is 24, three bytes, where the float sum would be 2.8; the mixed row comes to
    // 16 + 3 + 6 + 8 = 33 bits, 4.1.
    QTest::newRow("1.4 and 1.4 are three bytes") << QVector<float>{1.4f, 1.4f} << 3.0f;
    QTest::newRow("mixed") << QVector<float>{2.0f, 0.3f, 0.6f, 1.0f} << 4.1f;
    QTest::newRow("none") << QVector<float>{} << 0.0f;
}

void TestDerive::smLengthsAtLoad()
{
    QFETCH(QVector<float>, sizes);
    QFETCH(float, expected);
    str_FilenameDevice file;
    str_EtherCatDevice device;
    device.vSM = usualSms();
    for (float size : sizes) {
        str_PDOList pdo = makePdo(0x1A00, 3, {});
        // The PDO has no entries, so the length can come just from the Size set here; this feeds
        // byte.bit values straight into the sum.
        pdo.Size = size;
        device.TxPdo.vpdo.append(pdo);
    }
    file.device.append(device);
    device_sm_defalutset(&file);
    const auto &sms = file.device.first().vSM;
    QCOMPARE(sms.at(0).Length, 128.0f); // mailbox: its default size
    QCOMPARE(sms.at(1).Length, 128.0f);
    QCOMPARE(sms.at(2).Length, 0.0f); // outputs without PDO
    QCOMPARE(sms.at(3).Length, expected);
}

void TestDerive::smLengthsAtLoadSkipBadSm()
{
    str_FilenameDevice file;
    str_EtherCatDevice device;
    device.vSM = usualSms();
    // -1 and 7 lie outside the sync-manager list and must be skipped before it is indexed. Just
    // the 16 bits of 0x1600 count, two bytes for sync manager 2.
    device.RxPdo.vpdo = {makePdo(0x1600, 2, {{0x7000, 1, 16}}), makePdo(0x1601, -1, {{0x7010, 1, 16}}),
                         makePdo(0x1602, 7, {{0x7020, 1, 16}}), // names no sync manager: counts nowhere
                         makePdo(0x1603, 0, {{0x7030, 1, 8}})}; // on a mailbox: counts nothing
    file.device.append(device);
    device_sm_defalutset(&file);
    const auto &sms = file.device.first().vSM;
    QCOMPARE(sms.at(0).Length, 128.0f);
    QCOMPARE(sms.at(2).Length, 2.0f);
    QCOMPARE(sms.at(3).Length, 0.0f);
}

void TestDerive::smLengthsOneRule_data()
{
    // Both occasions run through the same test, so that the process data lengths agree whether
    // they come from loading or from a later refresh; the mailbox sync managers are where they
    // differ.
    QTest::addColumn<bool>("atLoad");
    QTest::addColumn<float>("mailboxLength");
    QTest::newRow("load") << true << 128.0f;    // the mailbox takes its default size
    QTest::newRow("refresh") << false << 64.0f; // the mailbox keeps its length
}

void TestDerive::smLengthsOneRule()
{
    QFETCH(bool, atLoad);
    QFETCH(float, mailboxLength);
    str_EtherCatDevice device;
    device.vSM = usualSms();
    device.vSM[0].Length = 64.0f;
    device.vSM[2].Length = 99.0f; // stale: summed afresh
    device.RxPdo.vpdo = {makePdo(0x1600, 2, {{0x7000, 1, 4}}), makePdo(0x1601, 3, {{0x7010, 1, 8}})};
    device.TxPdo.vpdo = {makePdo(0x1A00, 3, {{0x6000, 1, 1}}), makePdo(0x1A01, 0, {{0x6010, 1, 8}}),
                         makePdo(0x1A02, 2, {{0x6020, 1, 16}})};
    // 0x1611 names sync manager 9, which the device lacks, and drops out. The 4 bits of 0x1610
    // complete the byte that 0x1600 begins.
    device.mRxPdo.mpdo = {makeModulePdo(0x1610, 2, {{0x7100, 1, 4}}), makeModulePdo(0x1611, 9, {{0x7100, 2, 4}})};
    device.mTxPdo.mpdo = {makeModulePdo(0x1A10, 3, {{0x6100, 1, 7}})};
    // The load step takes a whole file, the refresh a single device, so the result is copied back
    // to let both branches share the checks below.
    if (atLoad) {
        str_FilenameDevice file;
        file.device.append(device);
        device_sm_defalutset(&file);
        device = file.device.first();
    } else {
        device_sm_lengths(device, SmLengthOccasion::Refresh);
    }
    QCOMPARE(device.vSM.at(0).Length, mailboxLength); // the transmit PDO on the mailbox counts nothing
    QCOMPARE(device.vSM.at(1).Length, atLoad ? 128.0f : 0.0f);
    // 4 + 4 bits of device and module receive PDOs; neither the receive PDO on the inputs sync manager nor the
    // transmit PDO on this outputs one counts.
    QCOMPARE(device.vSM.at(2).Length, 1.0f);
    QCOMPARE(device.vSM.at(3).Length, 1.0f); // 1 + 7 bits of device and module transmit PDOs
}

// ---------------------------------------------------------------------------------------------------------------
// slot increments

void TestDerive::slotIncrementsFromFirstSlot()
{
    // The device carries no steps of its own, so they come from its first slot, 0x10 and 1. They
    // are then written back to both slots, which replaces the second slot's 0x20 and 2, and the
    // group steps take the same values.
    str_FilenameDevice file;
    str_EtherCatDevice device;
    str_Slot first;
    first.Attributes.SlotIndexIncrement = 0x10;
    first.Attributes.SlotPdoIncrement = 1;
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
    for (const str_Slot &slot : slotList.vslot) {
        QCOMPARE(slot.Attributes.SlotIndexIncrement, 0x10u);
        QCOMPARE(slot.Attributes.SlotPdoIncrement, 1u);
    }
}

void TestDerive::slotGroupIncrements()
{
    str_FilenameDevice file;
    str_EtherCatDevice device;
    // Four different steps make visible which one a slot receives. Group 0 is a real group and
    // takes the group steps, 0x100 and 0x10, while -1 means no group and takes the device steps.
    device.Slots.Attributes.SlotIndexIncrement = 0x10;
    device.Slots.Attributes.SlotPdoIncrement = 1;
    device.Slots.Attributes.m_SlotGroupIndexIncrement = 0x100;
    device.Slots.Attributes.m_SlotGroupPdoIncrement = 0x10;
    str_Slot grouped;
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
    QCOMPARE(b.at(0).Attributes.SlotIndexIncrement, 0x10u);
    QCOMPARE(b.at(0).Attributes.SlotPdoIncrement, 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// oversampling

namespace {
// Builds a mandatory 16-bit inputs PDO at 0x1A00 on sync manager 3, to be repeated for the numbers
// osMin to osMax. With osFac 1, number i moves the PDO index by i - 1 and the entry index by
// osIndexInc times i - 1. Name, Mandatory and SU are set so that a test sees whether the copies
// keep them.
str_PDOList oversampledInputs(int osMin, int osMax, int osFac = 1, int osIndexInc = 16)
{
    str_PDOList pdo = makePdo(0x1A00, 3, {{0x6000, 1, 16}});
    pdo.Name = "Inputs";
    pdo.Attributes.Mandatory = true;
    pdo.Attributes.SU = 2;
    pdo.Attributes.m_OSFac = osFac;
    pdo.Attributes.m_OSMin = osMin;
    pdo.Attributes.m_OSMax = osMax;
    pdo.Attributes.m_OSIndexInc = osIndexInc;
    return pdo;
}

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

void TestDerive::oversamplingExpandsInPlace()
{
    str_PDOList follower = makePdo(0x1A10, 3, {{0x6100, 1, 8}});
    follower.Name = "Status";
    // Numbers 1 to 3 become 0x1A00 to 0x1A02 in the place of the original, and the follower moves
    // from position 1 to 3; appending the copies at the end would change the order in which PDOs
    // are assigned.
    str_FilenameDevice file = fileWithTxPdos({oversampledInputs(1, 3), follower});
    device_pdo_defalutset(&file);
    const auto &pdos = file.device.first().TxPdo.vpdo;
    QCOMPARE(pdos.size(), 4);
    for (int i = 0; i < 3; ++i) {
        str_PDOList expected = makePdo(std::uint16_t(0x1A00 + i), 3, {{std::uint16_t(0x6000 + 0x10 * i), 1, 16}});
        expected.Name = "Inputs " + QByteArray::number(i);
        expected.Attributes.Mandatory = true;
        expected.Attributes.SU = 2;
        QCOMPARE(pdos.at(i), expected); // oversampling attributes 0: never expanded again
    }
    QCOMPARE(pdos.at(3), follower);
}

void TestDerive::oversamplingMinEqualToMax()
{
    // OSMin 2 = OSMax 2: the one instance i = 2, not the PDO as it was.
    str_FilenameDevice file = fileWithTxPdos({oversampledInputs(2, 2)});
    device_pdo_defalutset(&file);
    // The offset is i - 1 = 1, so the single result sits at 0x1A01 with entry 0x6010 and the name
    // "Inputs 1"; it replaces the original 0x1A00.
    str_PDOList expected = makePdo(0x1A01, 3, {{0x6010, 1, 16}});
    expected.Name = "Inputs 1";
    expected.Attributes.Mandatory = true;
    expected.Attributes.SU = 2;
    QCOMPARE(file.device.first().TxPdo.vpdo, QVector<str_PDOList>{expected});
}

void TestDerive::oversamplingBeyondNineHasNoSm()
{
    str_FilenameDevice file = fileWithTxPdos({oversampledInputs(1, 12)});
    device_pdo_defalutset(&file);
    // The lengths need the expanded list, so they are derived second. Numbers 10 to 12 are on sync
    // manager -1 and add nothing: nine times 16 bits make 18 bytes, not 24.
    device_sm_defalutset(&file);
    const auto &pdos = file.device.first().TxPdo.vpdo;
    QCOMPARE(pdos.size(), 12);
    QCOMPARE(pdos.at(8).Attributes.SM, 3); // i = 9
    QCOMPARE(pdos.at(9).Attributes.SM, -1);
    QCOMPARE(pdos.at(11).Attributes.SM, -1);
    QCOMPARE(pdos.at(11).IndexAttributes.Index, std::uint16_t(0x1A0B));
    QCOMPARE(pdos.at(11).Entry.vPdo_c.first().Index, std::uint16_t(0x60B0));
    QCOMPARE(file.device.first().vSM.at(3).Length, 18.0f); // nine 16-bit instances
}

void TestDerive::oversamplingLeftAlone_data()
{
    // Ranges and factors that give no instance. The PDO must stay in the list with its
    // oversampling attributes untouched, since the comparison takes the whole record.
    QTest::addColumn<int>("osFac");
    QTest::addColumn<int>("osMin");
    QTest::addColumn<int>("osMax");
    QTest::newRow("OSFac 0") << 0 << 1 << 3;
    QTest::newRow("OSMax 0") << 1 << 0 << 0;
    QTest::newRow("OSMin above OSMax") << 1 << 4 << 3;
    QTest::newRow("negative OSMin") << 1 << -2 << 3;
    QTest::newRow("OSMin beyond 16 bits") << 1 << 70000 << 80000;
}

void TestDerive::oversamplingLeftAlone()
{
    QFETCH(int, osFac);
    QFETCH(int, osMin);
    QFETCH(int, osMax);
    const str_PDOList pdo = oversampledInputs(osMin, osMax, osFac);
    str_FilenameDevice file = fileWithTxPdos({pdo});
    device_pdo_defalutset(&file);
    QCOMPARE(file.device.first().TxPdo.vpdo, QVector<str_PDOList>{pdo});
}

void TestDerive::oversamplingStopsAtLast16BitNumber()
{
    // From 65534 both limits leave the numbers 65534 and 65535, as a number has to fit 16 bits;
    // the loop runs once with the limit exactly there and once beyond it.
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
        // The note holds the device's position in the file, what was asked, 100000 - 65534 + 1 =
        // 34467, and the 2 that were made.
        QCOMPARE(file.oversamplingBounds, osMax == 65535 ? QVector<OversamplingBound>() : bounded);
    }
    // The longest full range still fits the file's budget: a copy after the first costs 1 PDO and
    // 1 entry, so 65534 * 2 = 131068 of 262144.
    str_FilenameDevice whole = fileWithTxPdos({oversampledInputs(1, 65535, 1, 1)});
    device_pdo_defalutset(&whole);
    QCOMPARE(whole.device.first().TxPdo.vpdo.size(), 65535);
    QVERIFY(whole.oversamplingBounds.isEmpty());
}

void TestDerive::oversamplingWithinFileBudget()
{
    // 255 entries up to instance 65535 would be 16.7 million entries. The first instance is always kept; each
    // further one costs 1 + 255 = 256 of the file's 2^18: 1024 more, 0x1A00 to 0x1E00. A second device's oversampled
    // PDO then keeps its first instance only.
    str_PDOList wide = oversampledInputs(1, 65535, 1, 1);
    // The helper brings one entry; 254 more make the 255. The PDO around the new entry is just a
    // wrapper and is thrown away.
    for (int i = 2; i <= 255; ++i)
        wide.Entry.vPdo_c.append(makePdo(0, 0, {{0x6000, std::uint32_t(i), 8}}).Entry.vPdo_c.first());
    str_FilenameDevice file = fileWithTxPdos({wide});
    // The budget belongs to the file, not to the device: the first device uses up 1024 * 256 =
    // 262144 exactly, so nothing is left for this one.
    file.device.append(fileWithTxPdos({oversampledInputs(1, 3)}).device.first());
    device_pdo_defalutset(&file);
    const auto &pdos = file.device.at(0).TxPdo.vpdo;
    QCOMPARE(pdos.size(), 1025);
    QCOMPARE(pdos.last().Name, QByteArray("Inputs 1024"));
    QCOMPARE(pdos.last().IndexAttributes.Index, std::uint16_t(0x1E00));
    QCOMPARE(pdos.last().Entry.vPdo_c.size(), 255);
    QCOMPARE(file.device.at(1).TxPdo.vpdo.size(), 1);
    QCOMPARE(file.device.at(1).TxPdo.vpdo.first().Name, QByteArray("Inputs 0"));
    // Both shortened PDOs are noted, 65535 asked and 1025 made, then 3 asked and 1 made, with the
    // device's position leading.
    QCOMPARE(file.oversamplingBounds,
             (QVector<OversamplingBound>{{0, true, 0x1A00, "Inputs", 65535, 1025}, {1, true, 0x1A00, "Inputs", 3, 1}}));
}

// ---------------------------------------------------------------------------------------------------------------
// command forms

void TestDerive::mappingValuePacksFields()
{
    // Three fields share 32 bits: 0x6041 shifted up by 16, sub-index 0 shifted by 8, and the
    // length 16 as 0x10. The fields have to be masked before they are joined, or a length of 256
    // would turn sub-index 2 into 3.
    QCOMPARE(pdo_mapping_value(0x6041, 0, 16), 0x60410010u);
    QCOMPARE(pdo_mapping_value(0x7011, 2, 16), 0x70110210u);
    QCOMPARE(pdo_mapping_value(0x0000, 0, 8), 0x00000008u);         // a gap
    QCOMPARE(pdo_mapping_value(0x6000, 0x1FF, 0x108), 0x6000FF08u); // fields beyond a byte keep their low byte
    QCOMPARE(pdo_mapping_value(0x7000, 2, 256), 0x70000200u);       // 256 bits carry nothing into the sub-index
}

void TestDerive::commandFormsOfTheTable()
{
    // Equal numbers with owner Device and Module stand side by side to show that the owner alters
    // nothing but the word "pdo" or "mpdo" in the text.
    const QVector<str_moduleInitCmd> actual = {
        cmdform_to_module_command(cmdform_assignment_clear(2)),
        cmdform_to_module_command(cmdform_mapping_clear(0x1A00, PdoOwner::Device)),
        cmdform_to_module_command(cmdform_mapping_clear(0x1A00, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_mapping_entry(0x1600, 3, 0x70000108, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_mapping_count(0x1600, 12, PdoOwner::Device)),
        cmdform_to_module_command(cmdform_mapping_count(0x1600, 12, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_mapping_empty(0x1B00, PdoOwner::Device)),
        cmdform_to_module_command(cmdform_mapping_empty(0x1B00, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_assignment_entry(3, 2, 0x1A01)),
        cmdform_to_module_command(cmdform_assignment_count(3, 2)),
        cmdform_to_module_command(cmdform_assignment_complete(3, {0x1A00, 0x1A02})),
        cmdform_to_module_command(cmdform_assignment_complete(2, {})),
    };
    // A mapping entry takes 4 bytes, an assigned PDO number 2, and a count or a clear 1. Under
    // complete access a PDO number takes 4 as well, so two of them give 8.
    const QVector<str_moduleInitCmd> expected = {
        moduleCmd(0x1C12, 0, 1, 0, "clear pdo 0x1c12 entry", "0x00 "),
        moduleCmd(0x1A00, 0, 1, 0, "clear pdo 0x1a00 entry", "0x00 "),
        moduleCmd(0x1A00, 0, 1, 0, "clear mpdo 0x1a00 entry", "0x00 "),
        moduleCmd(0x1600, 3, 4, 0x70000108, "download mpdo 0x1600 entry", "0x70000108"),
        moduleCmd(0x1600, 0, 1, 12, "download pdo 0x1600 entry count", "0xc "),
        moduleCmd(0x1600, 0, 1, 12, "download mpdo 0x1600 entry count", "0xc "),
        moduleCmd(0x1B00, 0, 1, 0, "download pdo 0x1b00 entries", "0x00 "),
        moduleCmd(0x1B00, 0, 1, 0, "download mpdo 0x1b00 entries", "0x00 "),
        moduleCmd(0x1C13, 2, 2, 0x1A01, "download pdo 0x1c13 index", "0x1a01"),
        moduleCmd(0x1C13, 0, 1, 2, "download pdo 0x1c13  count", "0x2 "),
        moduleCaCmd(0x1C13, 8, "download mpdo 0x1c13 entries", "0x2 0x1a00 0x1a02 ", {0x1A00, 0x1A02}),
        moduleCaCmd(0x1C12, 0, "download mpdo 0x1c12 entries", "0x00 ", {}),
    };
    COMPARE_COMMANDS(actual, expected);

    // The EoE form addresses no object, so index and sub-index are 0; as a device command it also
    // shows its transition, IP_PS.
    const str_InitCmd eoe = cmdform_to_device_command(cmdform_eoe_init());
    COMPARE_COMMANDS(QVector<str_InitCmd>{eoe}, QVector<str_InitCmd>{deviceCmd(0, 0, 1, 0, "eoeinit", " ", IP_PS)});
}

void TestDerive::completeAccessMapping()
{
    const str_PDOList pdo = makePdo(0x1600, 2, {{0x7000, 1, 8}, {0x7011, 2, 16}});
    // The last argument asks for complete access: instead of clear, two entries and count, four
    // commands, one carries both values. Its 8 bytes are 2 * 4 without the leading count.
    const auto forms = cmdform_pdo_mapping(0x1600, pdo_mapping_values(pdo), PdoOwner::Module, true);
    QCOMPARE(forms.size(), 1);
    COMPARE_COMMANDS(QVector<str_moduleInitCmd>{cmdform_to_module_command(forms.first())},
                     QVector<str_moduleInitCmd>{moduleCaCmd(0x1600, 8, "download mpdo 0x1600 entries",
                                                            "0x2 0x70000108 0x70110210 ", {0x70000108, 0x70110210})});
}

void TestDerive::entriesBeyondSubIndex255AreLeftOut()
{
    str_PDOList pdo = makePdo(0x1A00, 3, {});
    for (int i = 0; i < 300; ++i)
        pdo.Entry.vPdo_c.append(makePdo(0, 0, {{0x6000, std::uint32_t(i + 1), 1}}).Entry.vPdo_c.first());
    const auto values = pdo_mapping_values(pdo);
    QCOMPARE(values.size(), 255);
    const auto forms = cmdform_pdo_mapping(0x1A00, values, PdoOwner::Device, false);
    // Position 0 clears, positions 1 to 255 write the entries of the same number, and position 256
    // writes the count to sub-index 0. The count must be the cut 255, or it would name entries
    // that were not written.
    QCOMPARE(forms.size(), 257);
    QCOMPARE(forms.at(255).subIndex, std::uint16_t(255));
    QCOMPARE(forms.last().data, 255u);
    QCOMPARE(forms.last().subIndex, std::uint16_t(0));
    QVector<std::uint16_t> pdos(300, 0x1600);
    const auto assignment = cmdform_pdo_assignment(2, pdos, false);
    QCOMPARE(assignment.size(), 256);
    QCOMPARE(assignment.last().data, 255u);
    // The byte count is a 16-bit field: 20000 * 4 = 80000 would not fit it, while the cut list
    // gives 1020.
    const StartupCommandForm complete = cmdform_assignment_complete(2, QVector<std::uint16_t>(20000, 0x1600));
    QCOMPARE(complete.caData.size(), 255);
    QCOMPARE(complete.dataBytes, std::uint16_t(4 * 255));
}

// ---------------------------------------------------------------------------------------------------------------
// load-time startup commands

namespace {
// The base case of the startup tests: both flags are on, so mapping and assignment commands are
// generated. 0x1600 with two entries needs four mapping commands and 0x1A00 with one entry three;
// with two assignment clears that makes nine, next to the command already in the file. A change
// here moves the counts in the tests that build on it.
str_EtherCatDevice exampleDevice()
{
    str_EtherCatDevice device;
    device.vSM = usualSms();
    device.Mailbox.COE.Attributes.PdoAssign = true;
    device.Mailbox.COE.Attributes.PdoConfig = true;
    device.RxPdo.vpdo = {makePdo(0x1600, 2, {{0x7000, 1, 8}, {0x7011, 2, 16}})};
    device.TxPdo.vpdo = {makePdo(0x1A00, 3, {{0x6000, 1, 1}})};
    device.Mailbox.COE.InitCmd.vinitcmd = {deviceCmd(0x8000, 1, 2, 0x10, "from the file", "0x10")};
    return device;
}

str_FilenameDevice fileOf(const str_EtherCatDevice &device)
{
    str_FilenameDevice file;
    file.device.append(device);
    return file;
}
} // namespace

void TestDerive::startupExampleInFull()
{
    str_FilenameDevice file = fileOf(exampleDevice());
    device_startup_defalutset(&file);
    const str_EtherCatDevice &device = file.device.first();
    // The command from the file must survive next to the generated ones. Clearing and mapping of
    // device PDOs go to the device list, the assignment to the module list, and the EoE list stays
    // empty without its flag.
    COMPARE_COMMANDS(device.Mailbox.COE.InitCmd.vinitcmd,
                     exampleDeviceCommands(deviceCmd(0x8000, 1, 2, 0x10, "from the file", "0x10")));
    COMPARE_COMMANDS(device.mMailbox.COE.vinitcmd, exampleModuleCommands());
    QVERIFY(device.Mailbox.EOE.InitCmd.vinitcmd.isEmpty());
}

void TestDerive::startupFixedVirtualEmpty()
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
    // No clear for 0x1C14 and no mapping of 0x1A00: the virtual sync manager is passed over at
    // load. 0x1600 is fixed, so its mapping is not written, and the empty PDO gets a single
    // command that writes the count 0.
    const QVector<str_InitCmd> expectedDevice = {
        deviceCmd(0x1C12, 0, 1, 0, "clear pdo 0x1c12 entry", "0x00 "),
        deviceCmd(0x1C13, 0, 1, 0, "clear pdo 0x1c13 entry", "0x00 "),
        deviceCmd(0x1601, 0, 1, 0, "download pdo 0x1601 entries", "0x00 "),
    };
    COMPARE_COMMANDS(file.device.first().Mailbox.COE.InitCmd.vinitcmd, expectedDevice);
    // Module PDOs are mapped before the assignment names them, and device PDOs come before module
    // PDOs in it: 0x1600 at sub-index 1, 0x1610 at 2, and the count last. 0x1C13 has no PDO and
    // gets no assignment beyond its clear.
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

void TestDerive::startupOnlyEoe()
{
    // With both PDO flags off, nothing may be added or removed around the command from the file;
    // the EoE flag works apart from them and fills its own list.
    str_EtherCatDevice device = exampleDevice();
    device.Mailbox.COE.Attributes.PdoAssign = false;
    device.Mailbox.COE.Attributes.PdoConfig = false;
    device.Mailbox.EOE.Attributes.IP = true;
    str_FilenameDevice file = fileOf(device);
    device_startup_defalutset(&file);
    const str_EtherCatDevice &result = file.device.first();
    QCOMPARE(result.Mailbox.COE.InitCmd.vinitcmd, device.Mailbox.COE.InitCmd.vinitcmd);
    QVERIFY(result.mMailbox.COE.vinitcmd.isEmpty());
    COMPARE_COMMANDS(result.Mailbox.EOE.InitCmd.vinitcmd,
                     QVector<str_InitCmd>{deviceCmd(0, 0, 1, 0, "eoeinit", " ", IP_PS)});
}

void TestDerive::startupPdoNamingNoSm()
{
    // Sm 9 on a device with four sync managers: mapped like a PDO on no sync manager, assigned nowhere.
    str_EtherCatDevice device = exampleDevice();
    device.Mailbox.COE.InitCmd.vinitcmd.clear();
    device.TxPdo.vpdo.first().Attributes.SM = 9;
    str_FilenameDevice file = fileOf(device);
    device_startup_defalutset(&file);
    device_sm_defalutset(&file);
    const str_EtherCatDevice &result = file.device.first();
    // Two clears, four commands for 0x1600 and three for 0x1A00. Mapping does not ask for a valid
    // sync manager, while assignment and, below, the length do.
    QCOMPARE(result.Mailbox.COE.InitCmd.vinitcmd.size(), 9);
    QCOMPARE(result.Mailbox.COE.InitCmd.vinitcmd.last().Index, std::uint16_t(0x1A00));
    QCOMPARE(result.mMailbox.COE.vinitcmd.size(), 2); // only 0x1C12
    QCOMPARE(result.vSM.at(3).Length, 0.0f);
}

void TestDerive::assignmentOfManySyncManagers()
{
    // 100000 inputs sync managers (numbers 0..255 over and over) and 100000 PDOs: one walk, not one per sync manager.
    const int count = 100000;
    str_EtherCatDevice device;
    device.Mailbox.COE.Attributes.PdoAssign = true;
    for (int i = 0; i < count; ++i) {
        // The cast folds i to 0..255, so numbers repeat. Sm 300 would fold to 44 as a byte and
        // then match a sync manager; it has to be compared at full width.
        device.vSM.append(makeSm(std::uint8_t(i), 4));
        device.TxPdo.vpdo.append(makePdo(std::uint16_t(0x1A00 + i), i % 2 ? 7 : 300, {}));
    }
    str_FilenameDevice file = fileOf(device);
    // Counts steps instead of time, so the limit below does not depend on the speed of the
    // machine.
    const workmeter::Meter meter;
    device_startup_defalutset(&file);
    // A few steps per sync manager and per PDO; a walk over the PDOs for each sync manager takes 10^10.
    QVERIFY2(meter.steps() <= 4 * 2 * count, qPrintable(QString::number(meter.steps())));
    // Only the PDOs on Sm 7 match (300 is no sync-manager number): every sync manager numbered 7 lists the first
    // 255 of them, 0x1A01, 0x1A03, ..., and counts 255. 100000 = 390 * 256 + 160, so 391 sync managers carry 7.
    const auto &cmds = file.device.first().mMailbox.COE.vinitcmd;
    QCOMPARE(cmds.size(), 391 * 256);
    QCOMPARE(cmds.at(0).indexAttributes.index, std::uint16_t(0x1C17));
    QCOMPARE(cmds.at(0).Data, 0x1A01u);
    // The last PDO number of the first block: PDOs on Sm 7 have odd i, so the 255th has i = 509
    // and 0x1A00 + 509 = 0x1BFD. The count follows it and closes the block of 256 commands.
    QCOMPARE(cmds.at(254).Data, std::uint32_t(0x1A01 + 2 * 254));
    QCOMPARE(cmds.at(255).Data, 255u);
}

// ---------------------------------------------------------------------------------------------------------------
// slot-table rows

namespace {
str_Slot slotWith(std::uint32_t maxInstances, const char *name = "Slot")
{
    str_Slot slot;
    slot.Name = name;
    slot.Attributes.MaxInstances = maxInstances;
    slot.Attributes.m_SlotGroup = -1;
    return slot;
}
} // namespace

void TestDerive::slotRows_data()
{
    QTest::addColumn<QVector<uint>>("instances");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("instance");
    // Slots of 1, 3 and 2 instances take the rows 0, 1 to 3 and 4 to 5. A row that belongs to no
    // slot gives -1 for both.
    const QVector<uint> usual{1, 3, 2};
    QTest::newRow("first row") << usual << 0 << 0 << 0;
    QTest::newRow("second slot starts at 1") << usual << 1 << 1 << 0;
    QTest::newRow("inside second slot") << usual << 3 << 1 << 2;
    QTest::newRow("third slot") << usual << 4 << 2 << 0;
    QTest::newRow("last row") << usual << 5 << 2 << 1;
    QTest::newRow("beyond all slots") << usual << 6 << -1 << -1;
    QTest::newRow("negative row") << usual << -1 << -1 << -1;
    // A slot gets rows for 1 to 99 instances and none otherwise, so the slot after it moves up to
    // the row it would have taken.
    QTest::newRow("slot without instances takes no row") << QVector<uint>{0, 2} << 0 << 1 << 0;
    QTest::newRow("99 instances are shown") << QVector<uint>{99, 1} << 99 << 1 << 0;
    QTest::newRow("100 instances take no row") << QVector<uint>{100, 1} << 0 << 1 << 0;
    // Read as a signed number the count would be -1 and could shift later rows; it must be judged
    // unsigned.
    QTest::newRow("4294967295 instances take no row") << QVector<uint>{4294967295u, 2} << 1 << 1 << 1;
    QTest::newRow("no slots") << QVector<uint>{} << 0 << -1 << -1;
}

void TestDerive::slotRows()
{
    QFETCH(QVector<uint>, instances);
    QFETCH(int, row);
    QFETCH(int, slot);
    QFETCH(int, instance);
    QVector<str_Slot> slotList;
    for (uint count : instances)
        slotList.append(slotWith(count));
    const SlotRowPlace place = slot_row_place(slotList, row);
    QCOMPARE(place.slot, slot);
    QCOMPARE(place.instance, instance);
    QCOMPARE(place.isValid(), slot >= 0);
    // The two look-ups have to agree, since a default module is placed by its slot's first row and
    // found again by row.
    if (place.isValid()) // and back: the slot's first row plus the instance is the row
        QCOMPARE(slot_first_row(slotList, place.slot) + place.instance, row);
}

void TestDerive::slotRowsHugeClaims()
{
    // The first slot holds rows 0 to 2 and the last rows 3 and 4. For a slot without rows, and for
    // a slot number outside the list, the first row is -1, which differs from the valid row 0.
    const QVector<str_Slot> slotList{slotWith(3), slotWith(4294967295u), slotWith(0), slotWith(2)};
    QCOMPARE(slot_first_row(slotList, 0), 0);
    QCOMPARE(slot_first_row(slotList, 1), -1);
    QCOMPARE(slot_first_row(slotList, 2), -1);
    QCOMPARE(slot_first_row(slotList, 3), 3);
    QCOMPARE(slot_first_row(slotList, 4), -1);
    QCOMPARE(slot_first_row(slotList, -1), -1);
    QCOMPARE(slot_table_row_count(slotList), 5);
    QCOMPARE(slot_row_count(slotList.at(1)), 0);
    // Rows never pass the int range, however many slots claim the maximum that is still shown.
    const QVector<str_Slot> many(100000, slotWith(99));
    QCOMPARE(slot_table_row_count(many), 9900000);
    QCOMPARE(slot_row_place(many, 9899999).slot, 99999);
}

// ---------------------------------------------------------------------------------------------------------------
// module expansion and rebuild

namespace {
// A module with one PDO for each way of placement: one that moves with the slot, one that stays,
// and one that moves with the slot group. The entries carry flags of their own, so an entry can
// stay while its PDO moves. One command, object and data type show that those lists are carried
// over too.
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
    groupOnly.indexAttributes.DependOnSlotGroup = true;
    groupOnly.vEntry = {makeModuleEntry({0x6000, 1, 16}, false, true)};
    module.RxPdo.vpdo = {rx, plain, groupOnly};
    str_moduleInitCmd cmd = moduleCmd(0x8000, 1, 2, 5, "own", "0x5");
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

// The slot's steps, 1 and 0x10, differ from the device's, 0x80 and 0x800, so a result tells which
// were used. The type defaults to 2, a value for which modules are expanded.
str_EtherCatDevice modularDevice(std::uint16_t type = 2)
{
    str_EtherCatDevice device;
    device.m_iDeviceType = type;
    device.vSM = usualSms();
    device.Slots.Attributes.SlotIndexIncrement = 0x800;
    device.Slots.Attributes.SlotPdoIncrement = 0x80;
    str_Slot slot = slotWith(4);
    slot.Attributes.SlotPdoIncrement = 1;
    slot.Attributes.SlotIndexIncrement = 0x10;
    device.Slots.vslot = {slot};
    return device;
}
} // namespace

void TestDerive::expansionSlotPlacement()
{
    str_EtherCatDevice device = modularDevice();
    // A module at position 3: 0x1600 + 3 * 1 = 0x1603, its flagged entry 0x6000 + 3 * 0x10 =
    // 0x6030, and its command 0x8030. The position is also noted in the copies as Instances.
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
    expectedPlain.Instances = 3;
    QCOMPARE(pdos.at(1), expectedPlain);
}

void TestDerive::expansionFallsBackToDeviceStep()
{
    str_EtherCatDevice device = modularDevice();
    // A step of 0 in the slot counts as missing, and the device's step is used: 3 * 0x80 gives
    // 0x1780, and 3 * 0x800 gives 0x7800.
    device.Slots.vslot[0].Attributes.SlotPdoIncrement = 0;
    device.Slots.vslot[0].Attributes.SlotIndexIncrement = 0;
    device_module_expand(device, device.Slots.vslot.first(), {3, slotDependentModule()});
    QCOMPARE(device.mRxPdo.mpdo.at(0).indexAttributes.index, std::uint16_t(0x1600 + 3 * 0x80));
    QCOMPARE(device.mRxPdo.mpdo.at(0).vEntry.at(0).indexAttributes.index, std::uint16_t(0x6000 + 3 * 0x800));
    // 16-bit arithmetic: 0x6000 + 40 * 0x800 wraps.
    device_module_expand(device, device.Slots.vslot.first(), {40, slotDependentModule()});
    // Expansion appends: the first call left positions 0 to 2, so 3 is the first PDO of the second
    // copy. 0x6000 + 0x14000 = 0x1A000 is cut to 0xA000.
    QCOMPARE(device.mRxPdo.mpdo.at(3).vEntry.at(0).indexAttributes.index,
             std::uint16_t((0x6000 + 40 * 0x800) & 0xFFFF));
}

void TestDerive::expansionGroupPlacement()
{
    str_EtherCatDevice device = modularDevice();
    // A group count on the device and a group number on the slot switch to placement by group: the
    // number 1 is multiplied by the group steps, giving 0x1710 and 0x6100, and the position 3 no
    // longer moves an index.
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
    QCOMPARE(pdos.at(2).Instances, 3);
}

void TestDerive::rebuildTwoModulesAndTwice()
{
    str_EtherCatDevice device = modularDevice(5);
    str_module second = slotDependentModule();
    second.Dictionary.vobject.first().index = 0x8010;
    // Two modules with the same PDOs at positions 0 and 1. Their objects differ in index, so the
    // order in the dictionary can be checked.
    device.Slots.vslot[0].slotmodule = {{0, slotDependentModule()}, {1, second}};
    device.mRxPdo.mpdo = {makeModulePdo(0x1234, 2, {})}; // stale, thrown away
    QVERIFY(device_slotmodule_rebuild(device));
    const str_EtherCatDevice once = device;
    // Three PDOs per module; position 3 begins the second module, moved by one step to 0x1601. The
    // stale PDO is gone.
    QCOMPARE(once.mRxPdo.mpdo.size(), 6);
    QCOMPARE(once.mRxPdo.mpdo.at(0).indexAttributes.index, std::uint16_t(0x1600));
    QCOMPARE(once.mRxPdo.mpdo.at(3).indexAttributes.index, std::uint16_t(0x1601));
    QCOMPARE(once.mRxPdo.mpdo.at(3).Instances, 1);
    QCOMPARE(once.mDictionary.mobject.size(), 2);
    QCOMPARE(once.mDictionary.mobject.at(0).index, std::uint16_t(0x8000));
    // Object indices are copied as they stand: with the step 0x10 at position 1 a moved index
    // would read 0x8020. The data types below share a name, and both copies stay.
    QCOMPARE(once.mDictionary.mobject.at(1).index, std::uint16_t(0x8010));
    QCOMPARE(once.mDictionary.mdatatype.size(), 2);
    // The lists are built anew from the slots, so a second run must neither append nor move
    // anything a second time.
    QVERIFY(device_slotmodule_rebuild(device));
    QCOMPARE(device, once);
}

void TestDerive::rebuildTypeOneEmptiesLists()
{
    // For these types a rebuild succeeds but ends with empty lists: module PDOs, commands and
    // dictionary go, while the module stays in its slot.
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

void TestDerive::rebuildWithoutSlotsChangesNothing()
{
    str_EtherCatDevice device = modularDevice(2);
    // Without slots there is nothing to build from. The call returns false and leaves even the
    // stale PDO, so a caller can tell this from a rebuild that came out empty.
    device.Slots.vslot.clear();
    device.mRxPdo.mpdo = {makeModulePdo(0x1234, 2, {})};
    const str_EtherCatDevice before = device;
    QVERIFY(!device_slotmodule_rebuild(device));
    QCOMPARE(device, before);
}

// ---------------------------------------------------------------------------------------------------------------
// default modules

namespace {
// A catalogue entry with one 16-bit transmit PDO that moves with the slot. The type name differs
// from the module name, so a look-up that mixes them up is noticed; profile 402 marks a drive.
str_module catalogueModule(std::uint32_t ident, std::uint32_t profile, const char *name)
{
    str_module module;
    module.Name = name;
    module.TypeAttributes.ModuleIdent = ident;
    module.TypeAttributes.Name = QByteArray(name) + "-type";
    module.m_profileNO = profile;
    modulePdo tx = makeModulePdo(0x1A00, 3, {{0x6000, 1, 16}});
    tx.indexAttributes.DependOnSlot = true;
    module.TxPdo.vpdo = {tx};
    return module;
}

// Takes pairs of ident and default flag. The steps are set, so the device's are not needed: a
// catalogue module at position n puts its PDO at 0x1A00 + n.
str_Slot slotAccepting(std::initializer_list<std::pair<std::uint32_t, bool>> idents, std::uint32_t maxInstances = 1)
{
    str_Slot slot = slotWith(maxInstances);
    slot.Attributes.SlotPdoIncrement = 1;
    slot.Attributes.SlotIndexIncrement = 0x10;
    for (const auto &ident : idents) {
        str_ModuleIdent accepted;
        accepted.ModuleIdent = ident.first;
        accepted.Attributes.Default = ident.second ? 1 : 0;
        slot.ModuleIdent.append(accepted);
    }
    return slot;
}

// Two groups share an ident: 0x20 is "DI" in the first and "DI twin" in the second. 0x40 is the
// sole module with the drive profile. The default idents of the given device are looked up here.
str_FilenameDevice catalogueFile(const str_EtherCatDevice &device)
{
    str_FilenameDevice file;
    str_commentmodule io;
    io.comment = " IO ";
    io.vmodule = {catalogueModule(0x20, 0, "DI")};
    str_commentmodule drives;
    drives.comment = " Drives ";
    drives.vmodule = {catalogueModule(0x40, 402, "Axis"), catalogueModule(0x20, 0, "DI twin")};
    file.vcommentmodule = {io, drives};
    file.device.append(device);
    return file;
}
} // namespace

void TestDerive::catalogueLookup()
{
    str_FilenameDevice file = catalogueFile({});
    str_module found;
    // The target is filled beforehand to show that a hit replaces what the catalogue states and
    // keeps the rest, and that a miss leaves the record alone.
    found.TypeAttributes.Name = "kept";
    found.TypeAttributes.ModuleClass = "kept class";
    QVERIFY(device_getmodule_byModuleIdent(&file, 0x20, &found));
    QCOMPARE(found.Name, QByteArray("DI")); // the first of two modules with the ident
    QCOMPARE(found.TypeAttributes.Name, QByteArray("DI-type"));
    QCOMPARE(found.TypeAttributes.ModuleClass, QByteArray("kept class")); // empty in the catalogue: kept
    QCOMPARE(found.TxPdo, file.vcommentmodule.first().vmodule.first().TxPdo);

    const str_module before = found;
    QVERIFY(!device_getmodule_byModuleIdent(&file, 0x99, &found));
    QCOMPARE(found, before);
}

void TestDerive::sortByInstances()
{
    QVector<struct_slotmodule> list{{2, {}}, {0, {}}, {1, {}}};
    std::sort(list.begin(), list.end(), SortByInstances);
    QCOMPARE(list.at(0).Instances, 0);
    QCOMPARE(list.at(2).Instances, 2);
    // std::sort needs a strict order, so an element must not come before itself; a comparison with
    // <= would break that.
    QVERIFY(!SortByInstances(list.at(1), list.at(1)));
}

void TestDerive::defaultModulesMultiDriver()
{
    str_EtherCatDevice device;
    device.m_iDeviceType = 2;
    // Differs from the expected 2, which shows that the axis count is made afresh.
    device.m_iDriveAxies = 3;
    // Slots of one instance, so slot and row numbers agree. The third accepts 0x40 without marking
    // it as default and stays empty.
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
    str_EtherCatDevice rebuilt = result;
    QVERIFY(device_slotmodule_rebuild(rebuilt));
    QCOMPARE(rebuilt.mTxPdo.mpdo, result.mTxPdo.mpdo);
}

void TestDerive::defaultModulesTurnCouplerIntoDrive()
{
    str_EtherCatDevice device;
    device.m_iDeviceType = 3;
    device.m_iDriveAxies = 7;
    // The middle module has profile 402 and turns the device from type 3 to 2. The count of 2
    // covers it and the module after it; the one before it was placed while the device was no
    // drive.
    device.Slots.vslot = {slotAccepting({{0x20, true}}), slotAccepting({{0x40, true}}), slotAccepting({{0x20, true}})};
    str_FilenameDevice file = catalogueFile(device);
    device_slotmodule_defalutset(&file);
    QCOMPARE(file.device.first().m_iDeviceType, std::uint16_t(2));
    QCOMPARE(file.device.first().m_iDriveAxies, std::uint16_t(2));
}

void TestDerive::defaultModulesIgnoredForTypeZero()
{
    for (std::uint16_t type : {0, 1}) {
        str_EtherCatDevice device;
        device.m_iDeviceType = type;
        device.Slots.vslot = {slotAccepting({{0x40, true}})};
        str_FilenameDevice file = catalogueFile(device);
        // The whole file is compared, so neither a slot nor the axis count may change for the
        // types 0 and 1, although a default module is at hand.
        const str_FilenameDevice before = file;
        device_slotmodule_defalutset(&file);
        QCOMPARE(file, before);
    }
}

void TestDerive::defaultModuleMissingOrSlotWithoutRows()
{
    str_EtherCatDevice device;
    device.m_iDeviceType = 4;
    device.Slots.vslot = {slotAccepting({{0x99, true}}),                // unknown ident: nothing placed
                          slotAccepting({{0x20, true}}, 0),             // no instances: no row, nothing placed
                          slotAccepting({{0x20, true}}, 1000),          // more than the table's rows: likewise
                          slotAccepting({{0x20, true}, {0x40, true}})}; // two defaults, one position
    str_FilenameDevice file = catalogueFile(device);
    device_slotmodule_defalutset(&file);
    const auto &slotList = file.device.first().Slots.vslot;
    QVERIFY(slotList.at(0).slotmodule.isEmpty() && slotList.at(1).slotmodule.isEmpty() &&
            slotList.at(2).slotmodule.isEmpty());
    QCOMPARE(slotList.at(3).slotmodule.size(), 2);
    QCOMPARE(slotList.at(3).slotmodule.at(0).Instances, 1); // rows: slot 0 has row 0, slots 1 and 2 none
    // Both defaults share the row of their slot; they are kept side by side in the order of the
    // accepted idents.
    QCOMPARE(slotList.at(3).slotmodule.at(1).Instances, 1);
    QCOMPARE(slotList.at(3).slotmodule.at(1).module.Name, QByteArray("Axis"));
    QCOMPARE(file.device.first().m_iDeviceType, std::uint16_t(2)); // the 402 module made it a drive
    // The first default came before the device was a drive, so just the 402 module counts.
    QCOMPARE(file.device.first().m_iDriveAxies, std::uint16_t(1));
    QCOMPARE(file.device.first().mTxPdo.mpdo.size(), 2);
}

void TestDerive::defaultModuleSitsAtSlotFirstRow()
{
    // Slots of 8 instances: the default module of the second slot sits at row 8, where the table shows it.
    str_EtherCatDevice device;
    device.m_iDeviceType = 5;
    device.Slots.vslot = {slotAccepting({{0x20, false}}, 8), slotAccepting({{0x20, true}}, 8)};
    str_FilenameDevice file = catalogueFile(device);
    device_slotmodule_defalutset(&file);
    const auto &slotList = file.device.first().Slots.vslot;
    QCOMPARE(slotList.at(1).slotmodule.size(), 1);
    QCOMPARE(slotList.at(1).slotmodule.first().Instances, 8);
    QCOMPARE(slot_row_place(slotList, 8).slot, 1);
    // The PDO follows the row, 0x1A00 + 8, not the slot number 1.
    QCOMPARE(file.device.first().mTxPdo.mpdo.first().indexAttributes.index, std::uint16_t(0x1A08));
}

void TestDerive::defaultModulesOfManySlots()
{
    // 100000 slots of a drive, each with a default module at the end of a catalogue of 16385: the rows and the
    // look-up are worked out once, not once per slot.
    const int count = 100000;
    str_EtherCatDevice device;
    device.m_iDeviceType = 2;
    device.Slots.vslot = QVector<str_Slot>(count, slotAccepting({{0x40000, true}}));
    str_FilenameDevice file = fileOf(device);
    str_commentmodule group;
    // (0x40000 - 0x30000) / 4 + 1 = 16385 modules; the wanted ident is the last, the worst case
    // for a search from the front.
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
    QCOMPARE(result.m_iDriveAxies, std::uint16_t(count - 65536)); // the 16-bit count wraps
    // Position 99999 folds to 34463, so the PDO ends at 0xA09F. The modules cost 2 each, 200000
    // together, and stay within the file's budget, so the last slot still gets its module.
    QCOMPARE(result.mTxPdo.mpdo.last().indexAttributes.index, std::uint16_t(0x1A00 + (count - 1) % 65536));
}

void TestDerive::defaultModulesWithinFileBudget()
{
    // A module of one PDO with 2000 entries costs 2001 of the file's 2^18: 131 copies fit (262131), the 132nd
    // does not. A small module (1 PDO, 1 entry) behind them still fits into what is left.
    str_module big = catalogueModule(0x60, 0, "Big");
    for (int i = 1; i < 2000; ++i)
        big.TxPdo.vpdo.first().vEntry.append(makeModuleEntry({0x6000, 1, 8}));
    str_EtherCatDevice device;
    device.m_iDeviceType = 2;
    device.Slots.vslot = QVector<str_Slot>(200, slotAccepting({{0x60, true}}));
    // After 131 big modules 13 of the budget are left, too few for the next 2001 but enough for
    // the 2 of this one: a refused module must not end the placing.
    device.Slots.vslot.append(slotAccepting({{0x20, true}}));
    str_FilenameDevice file = catalogueFile(device);
    file.vcommentmodule.first().vmodule.append(big);
    device_slotmodule_defalutset(&file);
    const str_EtherCatDevice &result = file.device.first();
    QCOMPARE(result.Slots.vslot.at(130).slotmodule.size(), 1);
    QVERIFY(result.Slots.vslot.at(131).slotmodule.isEmpty());
    QCOMPARE(result.Slots.vslot.at(200).slotmodule.size(), 1);
    // 131 big modules and the small one; the 69 refused are not counted.
    QCOMPARE(result.m_iDriveAxies, std::uint16_t(132));
    QCOMPARE(result.mTxPdo.mpdo.size(), 132);
}

// ---------------------------------------------------------------------------------------------------------------
// module command regeneration

namespace {
// A device whose module has been placed and expanded, ready for the commands to be generated
// again. The module sits at position 1, so its slot-dependent 0x1610 becomes 0x1611. Between them
// the PDOs cover the mapped, the fixed, the empty and the virtual case.
str_EtherCatDevice deviceWithPlacedModule()
{
    str_EtherCatDevice device = modularDevice(5);
    device.vSM.append(makeSm(4, 4, 0, true)); // virtual inputs: included here
    device.Mailbox.COE.Attributes.PdoAssign = true;
    device.Mailbox.COE.Attributes.PdoConfig = true;
    device.RxPdo.vpdo = {makePdo(0x1600, 2, {{0x7000, 1, 8}})};
    device.TxPdo.vpdo = {makePdo(0x1A00, 3, {{0x6000, 1, 8}}, true)};
    str_module module;
    module.Name = "AIO";
    modulePdo rx = makeModulePdo(0x1610, 2, {{0x7010, 1, 16}});
    rx.indexAttributes.DependOnSlot = true;
    modulePdo fixedRx = makeModulePdo(0x1620, 2, {{0x7020, 1, 8}}, true);
    modulePdo tx = makeModulePdo(0x1A10, 4, {{0x6010, 1, 16}, {0x6010, 2, 16}, {0x6010, 3, 16}});
    modulePdo empty = makeModulePdo(0x1A20, -1, {});
    module.RxPdo.vpdo = {rx, fixedRx};
    module.TxPdo.vpdo = {tx, empty};
    module.Mailbox.COE.vinitcmd = {moduleCmd(0x8000, 1, 2, 5, "own", "0x5")};
    device.Slots.vslot[0].slotmodule = {{1, module}};
    // Fills the device's module lists, from which the commands are generated later.
    device_slotmodule_rebuild(device);
    return device;
}
} // namespace

void TestDerive::moduleCommandsAfterInsertion()
{
    str_EtherCatDevice device = deviceWithPlacedModule();
    device_modulestartup_generate(device);
    // The module's own command stays in front and carries the position 1; its index is not flagged
    // and remains 0x8000.
    str_moduleInitCmd own = moduleCmd(0x8000, 1, 2, 5, "own", "0x5");
    own.Instances = 1;
    // The device PDO 0x1600 is assigned but not mapped here, and so is the fixed 0x1620. The
    // virtual sync manager 4 gets its 0x1C14, unlike in the load step. Sub-indices count across
    // device and module PDOs: 0x1600, 0x1611 and 0x1620 are 1, 2 and 3, then comes the count 3.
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

void TestDerive::moduleCommandsCompleteAccess()
{
    str_EtherCatDevice device = deviceWithPlacedModule();
    device.Mailbox.COE.Attributes.CompleteAccess = true;
    device.vSM.append(makeSm(5, 3)); // an outputs SM nothing points to: still one (empty) assignment
    device_modulestartup_generate(device);
    const QVector<str_moduleInitCmd> generated = device.mMailbox.COE.vinitcmd.mid(1);
    // Fixed PDOs are listed when assigned one by one but left out under complete access, so 0x1C12
    // loses 0x1620 and 0x1C13 becomes empty. The empty PDO 0x1A20 keeps its single command. PDO
    // numbers take 4 bytes each here, hence 8 for two.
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

void TestDerive::moduleCommandsNeedSlots()
{
    str_EtherCatDevice device = exampleDevice();
    // A module PDO is present and both PDO flags are on, so the lack of slots is what keeps
    // commands from being generated.
    device.mRxPdo.mpdo = {makeModulePdo(0x1610, 2, {{0x7010, 1, 16}})};
    const str_EtherCatDevice before = device;
    device_modulestartup_generate(device);
    QCOMPARE(device, before);
}

// ---------------------------------------------------------------------------------------------------------------

void TestDerive::loadDerivationRunsStepsInOrder()
{
    // Oversampling before the commands, the default module before the commands, the lengths last.
    str_EtherCatDevice device = exampleDevice();
    device.Mailbox.COE.InitCmd.vinitcmd.clear();
    device.m_iDeviceType = 2;
    // Two instances of 16 bits, 0x1A00 and 0x1A01; had the commands been made first, just one
    // mapping would appear.
    device.TxPdo.vpdo = {oversampledInputs(1, 2)};
    device.Slots.vslot = {slotAccepting({{0x40, true}})};
    device.Slots.vslot[0].Attributes.SlotPdoIncrement = 0; // defaulted by the slot step from the device
    device.Slots.Attributes.SlotPdoIncrement = 4;
    str_FilenameDevice file = catalogueFile(device);
    derive_loaded_file(file);
    const str_EtherCatDevice &result = file.device.first();
    QCOMPARE(result.TxPdo.vpdo.size(), 2);
    QCOMPARE(result.Slots.vslot.first().Attributes.SlotPdoIncrement, 4u);
    QCOMPARE(result.m_iDriveAxies, std::uint16_t(1));
    const auto &deviceCmds = result.Mailbox.COE.InitCmd.vinitcmd;
    // Two clears, four commands for the two entries of 0x1600, and three for either oversampled
    // instance; the second block of three starts at 2 + 4 + 3 = 9.
    QCOMPARE(deviceCmds.size(), 2 + 4 + 3 + 3);
    QCOMPARE(deviceCmds.at(9).Index, std::uint16_t(0x1A01));
    const auto &moduleCmds = result.mMailbox.COE.vinitcmd;
    // Three mapping commands for the module's PDO, 0x1600 and a count for 0x1C12, then three PDOs
    // and a count for 0x1C13. Position 7 is thus the third PDO of 0x1C13.
    QCOMPARE(moduleCmds.size(), 3 + 2 + 4);
    QCOMPARE(moduleCmds.at(0).indexAttributes.index, std::uint16_t(0x1A00)); // the module's PDO at instance 0
    QCOMPARE(moduleCmds.at(7).Data, 0x1A00u);                                // assigned after the device's two
    // 3 * 16 bits = 48 bits, six bytes; this needs both the expansion and the placed module to be
    // there before the lengths.
    QCOMPARE(result.vSM.at(3).Length, 6.0f); // the two instances and the default module's PDO
}

QTEST_APPLESS_MAIN(TestDerive)
#include "tst_derive.moc"
