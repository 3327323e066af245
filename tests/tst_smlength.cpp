// The sync-manager lengths, at load and when shown.
#include "derive/pdodefaults.h"
#include "derive/smlength.h"
#include "tst_derive_helpers.h"

#include <QtTest>

class TestSmLength : public QObject
{
    Q_OBJECT
private slots:
    void smLengthsAtLoad_data();
    void smLengthsAtLoad();
    void smLengthsAtLoadSkipBadSm();
    void smLengthsOneRule_data();
    void smLengthsOneRule();
};

void TestSmLength::smLengthsAtLoad_data()
{
    QTest::addColumn<QVector<float>>("sizes"); // transmit PDO sizes, all on sync manager 3
    QTest::addColumn<float>("expected");
    QTest::newRow("whole bytes add as before") << QVector<float>{2.0f, 4.0f} << 6.0f;
    QTest::newRow("EL1008: eight 1-bit PDOs") << QVector<float>(8, 0.1f) << 1.0f;
    QTest::newRow("0.7 and 0.1 carry") << QVector<float>{0.7f, 0.1f} << 1.0f;
    QTest::newRow("1.4 and 1.4 are three bytes") << QVector<float>{1.4f, 1.4f} << 3.0f;
    QTest::newRow("mixed") << QVector<float>{2.0f, 0.3f, 0.6f, 1.0f} << 4.1f;
    QTest::newRow("none") << QVector<float>{} << 0.0f;
}

void TestSmLength::smLengthsAtLoad()
{
    QFETCH(QVector<float>, sizes);
    QFETCH(float, expected);
    str_FilenameDevice file;
    str_EtherCatDevice device;
    device.vSM = usualSms();
    for (float size : sizes) {
        str_PDOList pdo = makePdo(0x1A00, 3, {});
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

void TestSmLength::smLengthsAtLoadSkipBadSm()
{
    str_FilenameDevice file;
    str_EtherCatDevice device;
    device.vSM = usualSms();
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

void TestSmLength::smLengthsOneRule_data()
{
    QTest::addColumn<bool>("atLoad");
    QTest::addColumn<float>("mailboxLength");
    QTest::newRow("load") << true << 128.0f;    // the mailbox takes its default size
    QTest::newRow("refresh") << false << 64.0f; // the mailbox keeps its length
}

void TestSmLength::smLengthsOneRule()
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
    device.mRxPdo.mpdo = {makeModulePdo(0x1610, 2, {{0x7100, 1, 4}}), makeModulePdo(0x1611, 9, {{0x7100, 2, 4}})};
    device.mTxPdo.mpdo = {makeModulePdo(0x1A10, 3, {{0x6100, 1, 7}})};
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

QTEST_APPLESS_MAIN(TestSmLength)
#include "tst_smlength.moc"
