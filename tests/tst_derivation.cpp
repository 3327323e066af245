// The load-time derivation as a whole: the steps run in their order.
#include "derive/derivation.h"
#include "tst_derive_helpers.h"

#include <QtTest>

class TestDerivation : public QObject
{
    Q_OBJECT
private slots:
    void loadDerivationRunsStepsInOrder();
};

void TestDerivation::loadDerivationRunsStepsInOrder()
{
    // Oversampling before the commands, the default module before the commands, the lengths last.
    str_EtherCatDevice device = exampleDevice();
    device.Mailbox.COE.InitCmd.vinitcmd.clear();
    device.m_iDeviceType = OXL_DEVICE_TYPE_MultiDriver;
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
    QCOMPARE(deviceCmds.size(), 2 + 4 + 3 + 3);
    QCOMPARE(deviceCmds.at(9).Index, std::uint16_t(0x1A01));
    const auto &moduleCmds = result.mMailbox.COE.vinitcmd;
    QCOMPARE(moduleCmds.size(), 3 + 2 + 4);
    QCOMPARE(moduleCmds.at(0).indexAttributes.index, std::uint16_t(0x1A00)); // the module's PDO at instance 0
    QCOMPARE(moduleCmds.at(7).Data, 0x1A00u);                                // assigned after the device's two
    QCOMPARE(result.vSM.at(3).Length, 6.0f); // the two instances and the default module's PDO
}

QTEST_APPLESS_MAIN(TestDerivation)
#include "tst_derivation.moc"
