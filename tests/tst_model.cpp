// The device model: fresh records are all zero, copies are deep, equality is member-wise.
#include "model/globals.h"

#include <QtTest>

class TestModel : public QObject
{
    Q_OBJECT
private slots:
    // Works on default-constructed records only; nothing here is read from a file.
    void freshRecordsAreZero();
    void copiesAreIndependent();
    void globalsStartEmpty();
};

void TestModel::freshRecordsAreZero()
{
    // A const record without an initializer compiles only if its type has a constructor of its own
    // or default values for its members, so this declaration is itself part of the check.
    const struct_EtherCatDevice device;
    // QCOMPARE wants both sides of one type, hence the 0u here and the quint16(0) below.
    QCOMPARE(device.TypeAttributes.Product_Code, 0u);
    QCOMPARE(device.TypeAttributes.CheckProductCode, UnknownType);
    QVERIFY(device.Name.isEmpty());
    QVERIFY(device.vSM.isEmpty() && device.vFmmu.isEmpty() && device.vopmode.isEmpty());
    QCOMPARE(device.m_iDeviceType, quint16(0));
    QCOMPARE(device.m_iDriveAxies, quint16(0));
    QCOMPARE(device.Mailbox.COE.Attributes.CompleteAccess, false);

    const struct_PDOList pdo;
    QCOMPARE(pdo.Attributes.SM, 0);
    QCOMPARE(pdo.Size, 0.0f);
    const modulePdo mpdo;
    QCOMPARE(mpdo.Attributes.SM, 0); // the reader sets -1 for a module PDO without Sm, not the record
    const struct_Slot slot;
    QCOMPARE(slot.Attributes.m_SlotGroup, 0);
    QCOMPARE(slot.Attributes.MaxInstances, 0u);
    const struct_InitCmd cmd;
    QCOMPARE(cmd.bIfCA, quint8(0));
    QVERIFY(cmd.m_CADataList.isEmpty());
}

// Fills two branches nested several lists deep, PDO entries and placed modules, then edits only
// the copy. QVector shares its data until a write, so the edit must detach the lists along the
// way.
void TestModel::copiesAreIndependent()
{
    struct_FilenameDevice file;
    file.xmlfilepath = "a.xml";
    struct_EntryPDOContent entry;
    entry.Name = "Input 1";
    struct_PDOList pdo;
    pdo.Entry.vPdo_c.append(entry);
    struct_EtherCatDevice device;
    device.TxPdo.vpdo.append(pdo);
    struct_slotmodule placed;
    placed.module.Name = "module";
    struct_Slot slot;
    slot.slotmodule.append(placed);
    device.Slots.vslot.append(slot);
    file.device.append(device);

    struct_FilenameDevice copy = file;
    // Compared before the edit, to show that equality follows from equal contents.
    QCOMPARE(copy, file);
    copy.device[0].TxPdo.vpdo[0].Entry.vPdo_c[0].Name = "Renamed";
    copy.device[0].Slots.vslot[0].slotmodule[0].module.Name = "other";
    QCOMPARE(file.device[0].TxPdo.vpdo[0].Entry.vPdo_c[0].Name, QByteArray("Input 1"));
    QCOMPARE(file.device[0].Slots.vslot[0].slotmodule[0].module.Name, QByteArray("module"));
    QVERIFY(copy != file);
}

void TestModel::globalsStartEmpty()
{
    QVERIFY(g_xmlfiledevices.isEmpty());
    QVERIFY(domDocument.isNull());
    // Index 0 is a valid position, so "nothing selected" has to be -1. The other slots do not
    // touch these globals, so the order of the tests does not matter.
    QCOMPARE(currentfileindex, -1);
    QCOMPARE(currentdeviceindex, -1);
    QCOMPARE(g_bpdoormodulepdo, false);
    QCOMPARE(g_bpdoMultiplechoice, false);
}

QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
