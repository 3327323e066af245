// The JSON of oxltool: the model serializer (field names, value forms, nesting), the writer's layout and the
// device overview of `oxltool list`.
#include "cli/devicelist.h"
#include "cli/jsonwriter.h"
#include "cli/modeljson.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Runs the serializer into memory and returns the complete text. The result of finish() is not
// looked at here; failingDeviceIsReported covers a device that refuses writes.
QByteArray modelJson(const QVector<struct_FilenameDevice> &files)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonWriter json(&buffer);
    writeModelJson(json, files);
    json.finish();
    return buffer.data();
}

// The value at a "/"-separated path of object keys and array positions, e.g. "0/device/0/Name".
QJsonValue valueAt(const QByteArray &json, const QByteArray &path)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Text that is not valid JSON gives Undefined, so a broken serializer shows as a failed
    // comparison in the calling test.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    for (const QByteArray &step : path.split('/')) {
        bool isIndex = false;
        // A step that parses as a number is taken as an array position, so an object key made of
        // digits cannot be reached. For "0/device/0/Name" the steps are position 0, key device,
        // position 0, key Name.
        const int index = step.toInt(&isIndex);
        // A missing key, a position past the end or a value of the wrong kind gives Undefined,
        // which the remaining steps carry through to the result without a crash.
        value = isIndex ? value.toArray().at(index) : value.toObject().value(QString::fromUtf8(step));
    }
    return value;
}

// One file with one device in which a value is set in every kind of nested record.
struct_FilenameDevice sampleFile()
{
    struct_FilenameDevice file;
    // Converted explicitly because the field holds bytes, and the "ä" must be in them as UTF-8.
    file.xmlfilepath = QStringLiteral("esi/Gerät.xml").toUtf8();
    file.Vendor_Id = 0x9a;

    struct_EtherCatDevice device;
    // The largest 32-bit value: written through a signed int it would come out as -1.
    device.TypeAttributes.Product_Code = 0xFFFFFFFF;
    device.TypeAttributes.CheckProductCode = EQ;
    // The quotes and the line break both have to be escaped in JSON.
    device.Name = "Axis \"A\"\nrev 2";
    device.m_iDriveAxies = 2;

    struct_SM sm;
    sm.SM = 2;
    sm.Attributes.StartAddress = 0x1000;
    sm.Smtype = OXL_Outputs;
    // 2.1 has no exact binary form and a float holds about 2.0999999, so the writer must round to
    // get "2.1".
    sm.Length = 2.1f;
    device.vSM.append(sm);

    Struct_Fmmu fmmu;
    // Negative, to show that the field is written as signed; read as unsigned 16 bits it would be
    // 65535.
    fmmu.m_FmmuType = -1;
    device.vFmmu.append(fmmu);

    Struct_DCOpMode opmode;
    opmode.vendorSpecific.twinCAT.oversampling.m_DefaultFactor = 4;
    opmode.m_Sm.append(Struct_DCSm());
    opmode.m_Sm[0].m_Pdo.append(Struct_DCPdo());
    opmode.m_Sm[0].m_Pdo[0].Attributes.m_OsFac = 8;
    device.vopmode.append(opmode);

    struct_PDOList pdo;
    pdo.IndexAttributes.Index = 0x1600;
    pdo.Size = 2.0f;
    struct_EntryPDOContent entry;
    entry.Bitlen = 16;
    entry.Offs = 1.0f;
    pdo.Entry.vPdo_c.append(entry);
    device.RxPdo.vpdo.append(pdo);

    struct_InitCmd command;
    command.Transition = IP_PS;
    // The second value does not fit 16 bits, so a narrowing to that width would turn 65536 into 0.
    command.m_CADataList = {1, 0x10000};
    device.Mailbox.COE.InitCmd.vinitcmd.append(command);
    device.Mailbox.COE.Attributes.CompleteAccess = true;
    // A command left as constructed has no transition, for which an empty string is expected in
    // the JSON.
    device.Mailbox.EOE.InitCmd.vinitcmd.append(struct_InitCmd());

    struct_Object object;
    object.Info.vsubitem.append(struct_Subitem());
    object.Info.vsubitem[0].Info.Info.MaxData = 255;
    device.Dictionary.vobject.append(object);
    struct_DataTypes dataType;
    dataType.vsubitem.append(DataTypeSubItem());
    dataType.vsubitem[0].flag.Access = rw;
    device.Dictionary.vdatatype.append(dataType);

    struct_Slot slot;
    slot.Attributes.m_SlotGroup = -1;
    struct_slotmodule placed;
    placed.module.TypeAttributes.ModuleIdent = 7;
    slot.slotmodule.append(placed);
    device.Slots.vslot.append(slot);
    device.Slots.Attributes.m_DownloadModuleListTransition = PS;

    struct_moduleInitCmd moduleCommand;
    moduleCommand.indexAttributes.AdaptAutomatically = true;
    // mMailbox is a separate field from Mailbox above, and likewise mRxPdo from RxPdo; they differ
    // by the leading "m" only. The device list adds up both sides.
    device.mMailbox.COE.vinitcmd.append(moduleCommand);
    modulePdo mpdo;
    mpdo.vEntry.append(struct_moduleEntry());
    mpdo.vEntry[0].indexAttributes.m_DependOnSlotGroup = true;
    device.mRxPdo.mpdo.append(mpdo);
    file.device.append(device);

    struct_commentmodule group;
    // The blanks at both ends are deliberate: the comment has to be written untrimmed.
    group.comment = " Digital inputs ";
    struct_module module;
    struct_moduleInitCmd ownCommand;
    // This command belongs to a catalogue module and not to the device, so the device's count of
    // startup commands must leave it out.
    ownCommand.Data = 0x12345678;
    module.Mailbox.COE.vinitcmd.append(ownCommand);
    group.vmodule.append(module);
    file.vcommentmodule.append(group);
    return file;
}

} // namespace

// Most tests share sampleFile(), so changing a value there means changing the expected rows, the
// one-decimal texts and the counts of the device list with it.
class TestModelJson : public QObject
{
    Q_OBJECT
private slots:
    void layoutOfAFreshFile();
    void valuesUnderTheirFieldNames_data();
    void valuesUnderTheirFieldNames();
    void byteBitValuesHaveOneDecimal();
    void everyDeviceFieldIsWritten();
    void failingDeviceIsReported();
    void deviceListCountsWhatTheWindowLists();
};

// Compares the raw text, as parsing would hide the layout: two blanks for a level, empty lists
// closed on their own line, and a line feed at the end.
void TestModelJson::layoutOfAFreshFile()
{
    QCOMPARE(modelJson({}), QByteArray("[]\n"));
    QCOMPARE(modelJson({struct_FilenameDevice()}), QByteArray("[\n"
                                                              "  {\n"
                                                              "    \"xmlfilepath\": \"\",\n"
                                                              "    \"Vendor_Id\": 0,\n"
                                                              "    \"device\": [],\n"
                                                              "    \"vcommentmodule\": []\n"
                                                              "  }\n"
                                                              "]\n"));
}

// A row pairs a path for valueAt with the value set in sampleFile(). The keys are the C++ field
// names, so renaming a field in the JSON breaks its row.
void TestModelJson::valuesUnderTheirFieldNames_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QJsonValue>("expected");
    const QByteArray device = "0/device/0/";
    QTest::newRow("UTF-8 path") << QByteArray("0/xmlfilepath") << QJsonValue(QStringLiteral("esi/Gerät.xml"));
    QTest::newRow("vendor") << QByteArray("0/Vendor_Id") << QJsonValue(154);
    // Given as a double because the number does not fit an int; a double holds all 32-bit integers
    // exactly.
    QTest::newRow("u32 above 2^31") << device + "TypeAttributes/Product_Code" << QJsonValue(4294967295.0);
    QTest::newRow("token EQ") << device + "TypeAttributes/CheckProductCode" << QJsonValue(QStringLiteral("EQ"));
    QTest::newRow("escaped name") << device + "Name" << QJsonValue(QStringLiteral("Axis \"A\"\nrev 2"));
    QTest::newRow("u16 axes") << device + "m_iDriveAxies" << QJsonValue(2);
    QTest::newRow("u8 is a number") << device + "vSM/0/SM" << QJsonValue(2);
    QTest::newRow("sm start") << device + "vSM/0/Attributes/StartAddress" << QJsonValue(4096);
    // The sync manager type is expected as its number, unlike the comparison and transition
    // values, which appear as tokens such as "EQ".
    QTest::newRow("sm type") << device + "vSM/0/Smtype" << QJsonValue(3);
    QTest::newRow("i16 negative") << device + "vFmmu/0/m_FmmuType" << QJsonValue(-1);
    QTest::newRow("oversampling") << device + "vopmode/0/vendorSpecific/twinCAT/oversampling/m_DefaultFactor"
                                  << QJsonValue(4);
    QTest::newRow("dc pdo") << device + "vopmode/0/m_Sm/0/m_Pdo/0/Attributes/m_OsFac" << QJsonValue(8);
    QTest::newRow("pdo index") << device + "RxPdo/vpdo/0/IndexAttributes/Index" << QJsonValue(0x1600);
    QTest::newRow("entry bits") << device + "RxPdo/vpdo/0/Entry/vPdo_c/0/Bitlen" << QJsonValue(16);
    QTest::newRow("token IP_PS") << device + "Mailbox/COE/InitCmd/vinitcmd/0/Transition"
                                 << QJsonValue(QStringLiteral("IP_PS"));
    QTest::newRow("CA data") << device + "Mailbox/COE/InitCmd/vinitcmd/0/m_CADataList/1" << QJsonValue(65536);
    QTest::newRow("flag") << device + "Mailbox/COE/Attributes/CompleteAccess" << QJsonValue(true);
    // An empty QString makes a JSON string "", not null, so the key has to be present with a
    // string value.
    QTest::newRow("no token") << device + "Mailbox/EOE/InitCmd/vinitcmd/0/Transition" << QJsonValue(QString());
    QTest::newRow("subitem info") << device + "Dictionary/vobject/0/Info/vsubitem/0/Info/Info/MaxData"
                                  << QJsonValue(255);
    QTest::newRow("token rw") << device + "Dictionary/vdatatype/0/vsubitem/0/flag/Access"
                              << QJsonValue(QStringLiteral("rw"));
    QTest::newRow("slot group") << device + "Slots/vslot/0/Attributes/m_SlotGroup" << QJsonValue(-1);
    QTest::newRow("placed module") << device + "Slots/vslot/0/slotmodule/0/module/TypeAttributes/ModuleIdent"
                                   << QJsonValue(7);
    QTest::newRow("token PS") << device + "Slots/Attributes/m_DownloadModuleListTransition"
                              << QJsonValue(QStringLiteral("PS"));
    QTest::newRow("module command") << device + "mMailbox/COE/vinitcmd/0/indexAttributes/AdaptAutomatically"
                                    << QJsonValue(true);
    QTest::newRow("module entry") << device + "mRxPdo/mpdo/0/vEntry/0/indexAttributes/m_DependOnSlotGroup"
                                  << QJsonValue(true);
    QTest::newRow("group comment") << QByteArray("0/vcommentmodule/0/comment")
                                   << QJsonValue(QStringLiteral(" Digital inputs "));
    // 0x12345678 is 305419896 in decimal.
    QTest::newRow("catalogue command") << QByteArray("0/vcommentmodule/0/vmodule/0/Mailbox/COE/vinitcmd/0/Data")
                                       << QJsonValue(305419896);
}

void TestModelJson::valuesUnderTheirFieldNames()
{
    QFETCH(QByteArray, path);
    QFETCH(QJsonValue, expected);
    QCOMPARE(valueAt(modelJson({sampleFile()}), path), expected);
}

// Searches the text, since after parsing 2.0 and 2 are the same number. A line feed straight after
// the value also says that the field is the last of its object, while the comma after 0.0 says
// that more follow.
void TestModelJson::byteBitValuesHaveOneDecimal()
{
    const QByteArray json = modelJson({sampleFile()});
    QVERIFY(json.contains("\"Length\": 2.1\n"));
    QVERIFY(json.contains("\"Size\": 2.0\n"));
    QVERIFY(json.contains("\"Offs\": 1.0\n"));
    QVERIFY(json.contains("\"size\": 0.0,\n"));
}

void TestModelJson::everyDeviceFieldIsWritten()
{
    const QByteArray json = modelJson({sampleFile()});
    const QByteArrayList expected = {"TypeAttributes", "Name",        "vopmode",       "vFmmu",         "vSM",
                                     "RxPdo",          "TxPdo",       "Mailbox",       "Dictionary",    "Slots",
                                     "configindex",    "detectindex", "m_iDeviceType", "m_iDriveAxies", "mRxPdo",
                                     "mTxPdo",         "mDictionary", "mMailbox"};
    // In the declared order: each name appears after the one before, at the device's indentation.
    int position = 0;
    for (const QByteArray &name : expected) {
        // The line feed and exactly eight blanks tie the match to the device's own level: file
        // list, file, device list and device add two each. A field of the same name deeper down is
        // indented further and does not match. A missing name gives -1 and fails the check.
        position = json.indexOf("\n        \"" + name + "\": ", position);
        QVERIFY2(position > 0, name.constData());
    }
    // The search above finds missing or misplaced names; the count finds a field that is written
    // but not listed.
    QCOMPARE(valueAt(json, "0/device/0").toObject().size(), expected.size());
    QCOMPARE(valueAt(json, "0/device/0/Slots/Attributes").toObject().size(), 10);
    QCOMPARE(valueAt(json, "0/device/0/Mailbox/COE/Attributes").toObject().size(), 7);
}

void TestModelJson::failingDeviceIsReported()
{
    QBuffer closed; // never opened: every write fails
    // Has to be set before the first write. QtTest also fails the test if the announced warning
    // does not come, so this proves that a write was attempted.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
    JsonWriter json(&closed);
    writeModelJson(json, {struct_FilenameDevice()});
    // The failed write has to be remembered until the end, as finish() is where the caller learns
    // of it.
    QVERIFY(!json.finish());
}

void TestModelJson::deviceListCountsWhatTheWindowLists()
{
    struct_FilenameDevice file = sampleFile();
    // A PDO and a module PDO for sending join the two receiving ones of the sample, so the
    // expected 4 shows that all four lists are added up.
    file.device[0].TxPdo.vpdo.append(struct_PDOList());
    file.device[0].mTxPdo.mpdo.append(modulePdo());
    file.vcommentmodule.append(file.vcommentmodule.first()); // a second group of one module
    // The sample's name contains quotes and a line break, which would disturb the one-line layout
    // expected here.
    file.device[0].Name = "Axis";
    // The 3 startup commands are one in COE, one in EOE and one in mMailbox. The 2 catalogue
    // modules are one in each group, and the hex numbers are padded to at least two digits, as in
    // revision 0x00.
    QCOMPARE(deviceListText({file}),
             QByteArray("esi/Gerät.xml: vendor 0x9a, devices 1, catalogue modules 2\n"
                        "  Axis: product code 0xffffffff, revision 0x00, type 0 (IOBlock), axes 2, sync managers 1, "
                        "FMMUs 1, PDOs 4, startup commands 3, slots 1\n"));
}

QTEST_GUILESS_MAIN(TestModelJson)
#include "tst_modeljson.moc"
