// The ESI reader: small fixtures for each behaviour, bad input, and every real vendor file of the samples folder.
#include "esi/xmlparsing.h"
#include "model/globals.h"

#include <QtTest>

namespace {

// OXL_TEST_DATA_DIR has to be a string literal, because it is joined with the folder name at
// compile time.
QString fixture(const char *name)
{
    return QStringLiteral(OXL_TEST_DATA_DIR "/esi/") + QLatin1String(name);
}

// Loads one fixture that must read as an EtherCAT description.
bool loadOne(const char *name, str_FilenameDevice &file)
{
    // Success means status Loaded and exactly one file in the list. On failure the caller's file
    // stays as it was, so callers wrap the call in QVERIFY to stop before they look into it.
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(fixture(name), files);
    if (result.status != EsiLoadResult::Loaded || files.size() != 1)
        return false;
    file = files.first();
    return true;
}

// Builds an expected command for comparison as a whole record. The narrow parameter types are
// those the values must have after reading: a sub-index above 255 has to be given here already
// cut.
str_InitCmd initCmd(NMTOKEN transition, quint16 index, quint8 subIndex, quint16 bytes, quint32 data,
                    const char *strData, const char *comment = "")
{
    str_InitCmd command;
    command.Transition = transition;
    command.Index = index;
    command.SubIndex = subIndex;
    command.DataBytes = bytes;
    command.Data = data;
    command.strData = strData;
    command.Comment = comment;
    return command;
}

// The offset is written as bytes before the point and bits after it: 12 bits are one byte and four
// bits, so 1.4, not 1.5. The PDO sizes below use the same notation.
str_EntryPDOContent entry(quint16 index, quint32 subIndex, qint32 bits, const char *name, const char *type, float offs)
{
    str_EntryPDOContent content;
    content.Index = index;
    content.SubIndex = subIndex;
    content.Bitlen = bits;
    content.Name = name;
    content.DataType = type;
    content.Offs = offs;
    return content;
}

} // namespace

// Most tests load a fixture through esi_load_file, so they see the records after the load-time
// derivation has changed them. Where the reader's own result matters, a test calls the reader
// function directly on an element or a device. A slot ending in _data fills the table for the slot
// of the same name.
class TestEsiReader : public QObject
{
    Q_OBJECT
private slots:
    void vendorAndIdentity();
    void syncManagersAndFmmus();
    void syncManagerTypes_data();
    void syncManagerTypes();
    void mailbox();
    void distributedClocks();
    void pdos();
    void dictionary();
    void deviceTypeFromProfile_data();
    void deviceTypeFromProfile();
    void cdataNames();
    void slotsAndGroups();
    void moduleDescription();
    void moduleGroupsByComments();
    void modulesWithoutComment();
    void nestedDeviceElementsAreNoDevices();
    void repeatedElementsSetTheirOwnAttributes();
    void encodings_data();
    void encodings();
    void badInput();
    void deepNestingIsRefused();
    void documentWithoutVendor();
    void vendorWithoutIdOrDevices();
    void globalFormReadsAndReleasesTheDocument();
    void nullArgumentsAreHarmless();
    void realFiles();
};

void TestEsiReader::vendorAndIdentity()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("communication.xml", file));
    // The path is kept as UTF-8 bytes, exactly as it was passed to the loader.
    QCOMPARE(file.xmlfilepath, fixture("communication.xml").toUtf8());
    QCOMPARE(file.Vendor_Id, 2u);
    QCOMPARE(file.device.size(), 1);
    const str_EtherCatDevice &device = file.device.first();
    QCOMPARE(device.TypeAttributes.Product_Code, 0x044c2c52u);
    QCOMPARE(device.TypeAttributes.Revision_No, 0x00110000u);
    QCOMPARE(device.TypeAttributes.Serial_No, 7u);
    QCOMPARE(device.TypeAttributes.CheckProductCode, EQ);
    // The vendor id belongs to the file record; the field of that name in the device stays 0 after
    // a load.
    QCOMPARE(device.TypeAttributes.m_iVendor_Id, 0u);
    QCOMPARE(device.TypeAttributes.type, QByteArray("EL1100"));
    // Of the English, German and Chinese names the last one wins.
    QCOMPARE(device.Name, QByteArray("中文名称"));
    // No Profile, Slots or dictionary: type 0, no axes, empty lists.
    QCOMPARE(device.m_iDeviceType, quint16(0));
    QCOMPARE(device.m_iDriveAxies, quint16(0));
    QVERIFY(device.Dictionary.vobject.isEmpty() && device.Slots.vslot.isEmpty());
}

void TestEsiReader::syncManagersAndFmmus()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("communication.xml", file));
    const str_EtherCatDevice &device = file.device.first();

    // The Sm of the distributed-clock operation mode is no sync manager of the device.
    QCOMPARE(device.vSM.size(), 5);
    // The last sync manager has no text, so its type comes from the control byte, or is 1 where
    // that byte decides nothing; the table of syncManagerTypes has the cases.
    const quint8 types[] = {1, 2, 3, 4, 1};
    const char *const names[] = {"MBoxOut", "MBoxIn", "Outputs", "Inputs", ""};
    for (int i = 0; i < device.vSM.size(); ++i) {
        QCOMPARE(device.vSM[i].SM, quint8(i));
        QCOMPARE(device.vSM[i].Smtype, types[i]);
        QCOMPARE(device.vSM[i].Name, QByteArray(names[i]));
    }
    // The lengths are the load-time derivation's: mailboxes their default size, no PDO here.
    const float lengths[] = {128.0f, 128.0f, 0.0f, 0.0f, 0.0f};
    // Both mailboxes get 128, which is their DefaultSize; the MBoxIn record below has 34 and 256
    // as its other sizes, so taking the wrong one would show here.
    for (int i = 0; i < device.vSM.size(); ++i)
        QCOMPARE(device.vSM[i].Length, lengths[i]);
    // The whole attribute record is compared, so the fields not set here are expected to keep
    // their defaults.
    str_SM::AttributesRecord mboxIn;
    mboxIn.StartAddress = 0x1080;
    mboxIn.MinSize = 34;
    mboxIn.MaxSize = 256;
    mboxIn.DefaultSize = 128;
    mboxIn.ControlByte = 0x22;
    mboxIn.Enable = 1;
    QCOMPARE(device.vSM[1].Attributes, mboxIn);
    QCOMPARE(device.vSM[0].Attributes.StartAddress, quint16(0x1000));
    QCOMPARE(device.vSM[0].Attributes.DefaultSize, quint16(128));
    QCOMPARE(device.vSM[0].Attributes.ControlByte, 0x26u);
    QCOMPARE(device.vSM[2].Attributes.m_Virtual, 1u);

    QCOMPARE(device.vFmmu.size(), 3);
    QCOMPARE(device.vFmmu[0].m_FmmuType, qint16(3));
    QVERIFY(!device.vFmmu[0].m_OpOnly);
    QCOMPARE(device.vFmmu[1].m_FmmuType, qint16(4));
    QVERIFY(device.vFmmu[1].m_OpOnly);
    QCOMPARE(device.vFmmu[1].m_Sm, 3u);
    QCOMPARE(device.vFmmu[1].m_Su, 1u);
    // A text that gives no known type is not lost: the type is 0 and the text stays in m_Name.
    QCOMPARE(device.vFmmu[2].m_Name, QByteArray("MBoxState"));
    QCOMPARE(device.vFmmu[2].m_FmmuType, qint16(0));
    QVERIFY(device.vFmmu[2].m_OpOnly);
}

// The first rows give a text and mostly a control byte, the last rows no text. The text decides
// first, the direction bits may overrule Outputs and Inputs, and the whole low half of the byte
// counts just for an element without a text.
void TestEsiReader::syncManagerTypes_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("type");
    // The two mailbox rows carry control bytes whose direction says the opposite: 0x22 has 00 in
    // bits 2-3, read by the master, and 0x26 has 01. The mailbox texts still win.
    QTest::newRow("MBoxOut") << "<Sm ControlByte='#x22'>MBoxOut</Sm>" << 1;
    QTest::newRow("MBoxIn") << "<Sm ControlByte='#x26'>MBoxIn</Sm>" << 2;
    QTest::newRow("Outputs") << "<Sm ControlByte='#x64'>Outputs</Sm>" << 3;
    QTest::newRow("Inputs") << "<Sm>Inputs</Sm>" << 4;
    // A text the control byte's direction (bits 2-3: 01 written by the master, 00 read by it) contradicts gives
    // way to it; the operation mode (bits 0-1) does not count, nor a direction that is neither.
    QTest::newRow("Outputs read by the master") << "<Sm ControlByte='#x00'>Outputs</Sm>" << 4;
    // Bits 0-1 of 0x22 are 10, as for a mailbox, but the result is 4 and not 2: with a text, the
    // byte can turn an output into an input, not into a mailbox.
    QTest::newRow("Outputs as a mailbox read by the master") << "<Sm ControlByte='#x22'>Outputs</Sm>" << 4;
    // 0x46 ends in the bits 0110: direction 01 agrees with the text, and mode 10 is ignored.
    QTest::newRow("Outputs, one buffer written by the master") << "<Sm ControlByte='#x46'>Outputs</Sm>" << 3;
    // A missing control byte leaves the text in force, while a stated 0 has direction 00 and turns
    // Outputs into 4. The reader therefore has to tell a missing attribute from a zero one.
    QTest::newRow("Outputs without control byte") << "<Sm>Outputs</Sm>" << 3;
    // 0x28 ends in 1000, so the direction bits are 10, which is neither reading nor writing, and
    // the text stands.
    QTest::newRow("Outputs direction 2") << "<Sm ControlByte='#x28'>Outputs</Sm>" << 3;
    QTest::newRow("Inputs written by the master") << "<Sm ControlByte='#x64'>Inputs</Sm>" << 3;
    QTest::newRow("Inputs read by the master") << "<Sm ControlByte='#x20'>Inputs</Sm>" << 4;
    // 0x2c ends in 1100: direction 11 decides nothing either.
    QTest::newRow("Inputs direction 3") << "<Sm ControlByte='#x2c'>Inputs</Sm>" << 4;
    QTest::newRow("MBoxOut read by the master stays") << "<Sm ControlByte='#x20'>MBoxOut</Sm>" << 1;
    // An unknown text is not treated as a missing one. Without the text, 0x64 would give 3; with
    // it the type falls back to 1.
    QTest::newRow("another text") << "<Sm ControlByte='#x64'>DynamicOutputs</Sm>" << 1;
    // Without a name, the operation mode (bits 0-1) and direction (bits 2-3) of the control byte decide.
    QTest::newRow("unnamed 0x26") << "<Sm ControlByte='#x26'/>" << 1;
    // 0x22 ends in 0010: mode 10 is the mailbox and direction 00 is read by the master, so 2. In
    // the next row 0x64 ends in 0100: mode 00 with direction 01, so 3.
    QTest::newRow("unnamed 0x22") << "<Sm ControlByte='#x22'/>" << 2;
    QTest::newRow("unnamed 0x64") << "<Sm ControlByte='#x64'/>" << 3;
    // An element with an empty body has no text and is read like a self-closing one.
    QTest::newRow("unnamed 0x24") << "<Sm ControlByte='#x24'></Sm>" << 3;
    QTest::newRow("unnamed 0x20") << "<Sm ControlByte='#x20'/>" << 4;
    // Decimal 100 is 0x64, so the result is the same as for the hexadecimal form above.
    QTest::newRow("unnamed decimal 100") << "<Sm ControlByte='100'/>" << 3;
    QTest::newRow("unnamed without control byte") << "<Sm StartAddress='#x1000'/>" << 1;
    // The low four bits are the same as those of 0x20, which gives 4, but without a text a control
    // byte of 0 counts as not given and the type is 1.
    QTest::newRow("unnamed control byte 0") << "<Sm ControlByte='0'/>" << 1;
    // Mode 01 is neither the buffered mode 00 nor the mailbox mode 10, so the fallback 1 applies;
    // in the next row the mode is fine but direction 10 is not.
    QTest::newRow("unnamed mode 1") << "<Sm ControlByte='#x21'/>" << 1;
    QTest::newRow("unnamed direction 2") << "<Sm ControlByte='#x28'/>" << 1;
}

// Each row's element is a document of its own and goes straight to read_device_SMinfo, so neither
// a file nor the load-time derivation takes part.
void TestEsiReader::syncManagerTypes()
{
    QFETCH(QString, element);
    QFETCH(int, type);
    QDomDocument document;
    QVERIFY(document.setContent(element));
    str_EtherCatDevice device;
    // The reader takes the element by address, so it needs a named object that lives through the
    // call.
    const QDomElement sm = document.documentElement();
    read_device_SMinfo(&sm, &device);
    QCOMPARE(device.vSM.size(), 1);
    QCOMPARE(int(device.vSM.first().Smtype), type);
}

void TestEsiReader::mailbox()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("communication.xml", file));
    const auto &mailbox = file.device.first().Mailbox;
    QVERIFY(mailbox.EOE.Attributes.IP);
    QVERIFY(mailbox.EOE.Attributes.MAC);
    // EoE commands are not read; the one there is the initialisation the load-time derivation adds.
    QCOMPARE(mailbox.EOE.InitCmd.vinitcmd.size(), 1);
    // The comment text identifies the command as the added one, so a command read from the file by
    // mistake would fail here as well as in the count.
    QCOMPARE(mailbox.EOE.InitCmd.vinitcmd.first().Comment, QByteArray("eoeinit"));

    const auto &coe = mailbox.COE.Attributes;
    QVERIFY(coe.SdoInfo && !coe.PdoAssign && coe.PdoUpload && coe.SegmentedSdo && coe.DiagHistory);
    QVERIFY(!coe.PdoConfig);      // "yes" is no flag
    QVERIFY(!coe.CompleteAccess); // not read from the file

    // The order is part of the expectation, since the lists are compared element by element. A
    // sub-index of 300 (0x12C) would end as 44 (0x2C) after the cut to 8 bits. The text form is
    // made of the value, in lower-case hexadecimal digits without leading zeros: 10 becomes 0xa.
    // Data too long for the 32-bit value keeps its byte count but has the value 0.
    const QVector<str_InitCmd> expected{
        initCmd(PS, 0x1C12, 0, 2, 1, "0x1", "assign one PDO"), // the last Transition wins
        initCmd(SO, 0x8000, 0x11, 8, 0, "0x00"),               // eight bytes do not fit
        initCmd(PS, 0x1000, 44, 3, 0x100, "0x100"),            // #x taken as it stands; sub-index cut to 8 bits
        initCmd(PS, 0x8001, 1, 2, 10, "0xa"),
    };
    QCOMPARE(mailbox.COE.InitCmd.vinitcmd, expected);
}

void TestEsiReader::distributedClocks()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("communication.xml", file));
    const QVector<Str_DCOpMode> &modes = file.device.first().vopmode;
    QCOMPARE(modes.size(), 2);

    // The expected mode is built completely and compared as one record, nested lists included, so
    // a value that lands in a neighbouring field fails the comparison.
    Str_DCOpMode sync;
    sync.Name = "DcSync";
    sync.Desc = "DC-Synchron";
    sync.AssignActivate = 0x300;
    // Shift times can be negative, so this value must not pass through an unsigned type.
    sync.m_ShiftTimeSync0 = -5;
    sync.m_CycleTimeSync1 = 16;
    sync.m_ShiftTimeSync1 = 250000;
    Str_DCSm sm;
    sm.Attributes.m_No = 2;
    Str_DCPdo first;
    first.Attributes.m_OsFac = 4;
    first.m_index = 0x1600;
    // No factor is set for this PDO: it has to keep the default and must not take over the 4 of
    // the PDO before it.
    Str_DCPdo second;
    second.m_index = 0x1601;
    sm.m_Pdo = {first, second};
    sync.m_Sm = {sm};
    sync.vendorSpecific.twinCAT.oversampling.m_MinCycleTime = 100000;
    sync.vendorSpecific.twinCAT.oversampling.m_DefaultFactor = 2;
    QCOMPARE(modes[0], sync);

    QCOMPARE(modes[1].Name, QByteArray("FreeRun"));
    QCOMPARE(modes[1].m_Sm.size(), 1);
    QCOMPARE(modes[1].m_Sm[0].Attributes.m_No, 3u);
    // A sync manager without PDOs still gets its record, with an empty list.
    QVERIFY(modes[1].m_Sm[0].m_Pdo.isEmpty());
}

void TestEsiReader::pdos()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("pdos.xml", file));
    const str_EtherCatDevice &device = file.device.first();
    // The module's RxPdo stays with the module; the distributed-clock Sm makes no sync manager.
    // The oversampled receive PDO (OSMin 1 to OSMax 4) comes back as its four instances from the load-time
    // derivation; the first is the PDO as read, named Outputs 0, without the oversampling attributes.
    QCOMPARE(device.RxPdo.vpdo.size(), 4);
    // The fourth instance moves the entry index by three steps of 16: 0x7000 + 3 * 0x10 = 0x7030.
    QCOMPARE(device.RxPdo.vpdo[3].Entry.vPdo_c[0].Index, quint16(0x7030)); // OSIndexInc 16
    QCOMPARE(device.TxPdo.vpdo.size(), 2);
    QVERIFY(device.vSM.isEmpty());

    // The expected first instance. SM and Mandatory come from the PDO as read, and the name has
    // the instance number added.
    str_PDOList rx;
    rx.Attributes.SM = 2;
    rx.Attributes.Mandatory = true;
    rx.IndexAttributes.Index = 0x1600;
    rx.Name = "Outputs 0";
    // The first entry has 12 bits, so the padding entry with index 0 starts at 1.4. With its 5
    // bits the PDO has 17 bits, which is two bytes and one bit: the size 2.1 below.
    rx.Entry.vPdo_c = {entry(0x7000, 1, 12, "Value", "BIT12", 0.0f), entry(0, 0, 5, "", "", 1.4f)};
    rx.Size = 2.1f;
    QCOMPARE(device.RxPdo.vpdo[0], rx);

    str_PDOList tx;
    tx.Attributes.SM = 3;
    tx.Attributes.Fixed = true;
    tx.IndexAttributes.Index = 0x1A00;
    tx.Name = "Inputs";
    // One bit puts the padding at 0.1; its 7 bits fill the byte, so the counter starts at 1.0, and
    // 16 more bits end the PDO at 3.0.
    tx.Entry.vPdo_c = {entry(0x6000, 1, 1, "Input 1", "BOOL", 0.0f), entry(0, 0, 7, "", "", 0.1f),
                       entry(0x6010, 0x11, 16, "Counter", "UINT", 1.0f)};
    tx.Size = 3.0f;
    QCOMPARE(device.TxPdo.vpdo[0], tx);

    // No attributes, an empty name, no entries; the same index as the receive PDO in the other list.
    str_PDOList bare;
    bare.Attributes.SM = -1; // without Sm: assigned to no sync manager
    bare.IndexAttributes.Index = 0x1600;
    // Transmit and receive PDOs are separate lists, so the shared index 0x1600 must neither merge
    // the two nor drop one.
    QCOMPARE(device.TxPdo.vpdo[1], bare);
}

void TestEsiReader::dictionary()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("dictionary.xml", file));
    const auto &dictionary = file.device.first().Dictionary;

    QCOMPARE(dictionary.vdatatype.size(), 3);
    const str_DataTypes &identity = dictionary.vdatatype[0];
    QCOMPARE(identity.Name, QByteArray("DT1018"));
    // The size is the one the file states, not the sum of the sub-items: the last of the two read
    // here ends at bit 16 + 32 = 48.
    QCOMPARE(identity.BitSize, 144);
    QCOMPARE(identity.vsubitem.size(), 2);
    // Backup and Setting are set along with the access so that the comparison covers all the flags
    // read for a sub-item.
    DataTypeSubItem vendor;
    vendor.SubIdx = 1;
    vendor.Name = "Vendor ID";
    vendor.Type = "UDINT";
    vendor.BitSize = 32;
    vendor.BitOffs = 16;
    vendor.flag.Access = rw;
    vendor.flag.Backup = 1;
    vendor.flag.Setting = 1;
    QCOMPARE(identity.vsubitem[1], vendor);
    QCOMPARE(identity.vsubitem[0].flag.Access, ro);
    QCOMPARE(identity.vsubitem[0].flag.Category, m);

    const str_DataTypes &array = dictionary.vdatatype[1];
    QCOMPARE(array.BaseType, QByteArray("BYTE"));
    QCOMPARE(array.varrayinfo.size(), 1);
    // Lower bound 1 with 4 elements means the sub-indices 1 to 4; the second number is a count,
    // not the upper bound.
    QCOMPARE(array.varrayinfo[0].LBound, 1);
    QCOMPARE(array.varrayinfo[0].Elements, 4);
    const str_DataTypes &enumeration = dictionary.vdatatype[2];
    QCOMPARE(enumeration.venuminfo.size(), 2);
    QCOMPARE(enumeration.venuminfo[0].Name, QByteArray("Off"));
    QCOMPARE(enumeration.venuminfo[0].Comment, QByteArray("switched off"));
    QCOMPARE(enumeration.venuminfo[1].Enum, 1);

    QCOMPARE(dictionary.vobject.size(), 4);
    const str_Object &object1018 = dictionary.vobject[0];
    QCOMPARE(object1018.index, quint16(0x1018));
    QCOMPARE(object1018.Type, QByteArray("DT1018"));
    QCOMPARE(object1018.flags.Access, ro);
    QCOMPARE(object1018.flags.Category, m);
    // MinData and MaxData directly under the object's Info are not read.
    QCOMPARE(object1018.Info.DefaultValue, 0u);
    QCOMPARE(object1018.Info.MinData, 0u);
    QCOMPARE(object1018.Info.MaxData, 0u);
    // The object has four sub-items although its data type lists two: the object's own Info is
    // read as it stands and not fitted to the type.
    QCOMPARE(object1018.Info.vsubitem.size(), 4);
    QCOMPARE(object1018.Info.vsubitem[0].Info.Info.DefaultValue, 4u);
    QCOMPARE(object1018.Info.vsubitem[1].Name, QByteArray("Vendor ID"));
    QCOMPARE(object1018.Info.vsubitem[1].Info.Info.DefaultValue, 2u);
    // Limits are read inside a sub-item's Info, unlike those directly under the object's Info.
    QCOMPARE(object1018.Info.vsubitem[1].Info.Info.MinData, 1u);
    QCOMPARE(object1018.Info.vsubitem[1].Info.Info.MaxData, 255u);
    QCOMPARE(object1018.Info.vsubitem[2].Info.Info.DefaultValue, 0x044c2c52u);
    QCOMPARE(object1018.Info.vsubitem[3].Info.Info.DefaultValue, 0u); // eight bytes do not fit

    // For this object the default data is kept as the text of its hexadecimal digits, and the
    // numeric default stays 0; DefaultString and DefaultValue are not both filled.
    const str_Object &name = dictionary.vobject[1];
    QCOMPARE(name.Info.DefaultString, QByteArray("41424344"));
    QCOMPARE(name.Info.DefaultValue, 0u);
    QCOMPARE(name.Comment, QByteArray("the name"));

    const str_Object &value = dictionary.vobject[2];
    QCOMPARE(value.Info.DefaultValue, 0x1000u);
    QCOMPARE(value.flags.Access, rw);
    QCOMPARE(value.flags.Category, o);
    QCOMPARE(value.flags.PdoMapping, UnknownType);

    // The index is cut to 16 bits; the Type after Info comes too late for the default.
    const str_Object &late = dictionary.vobject[3];
    // The cut keeps the low 16 bits: 0x10008, for example, would give 0x0008.
    QCOMPARE(late.index, quint16(0x0008));
    // The bytes 41 42 43 44 taken low byte first give 0x44434241. Because the type was not yet
    // known when Info was read, the default became a number instead of a text, so the order of the
    // elements matters.
    QCOMPARE(late.Info.DefaultValue, 0x44434241u);
    QVERIFY(late.Info.DefaultString.isEmpty());
}

// The first column is the position of a device in profiles.xml, and the name guards against a
// shifted position. New devices belong at the end of that file, since cdataNames uses positions as
// well.
void TestEsiReader::deviceTypeFromProfile_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("axes");
    // The reader gives a drive with slots one axis per slot; the load-time derivation recounts them from the
    // default modules, of which this file has none.
    QTest::newRow("402 with four slots") << 0 << QByteArray("drive with four slots") << 2 << 0;
    // The recount leaves a single drive its one axis; it needs no module for that.
    QTest::newRow("402 without slots") << 1 << QByteArray("drive") << 1 << 1;
    QTest::newRow("5001") << 2 << QByteArray("coupler") << 3 << 0;
    QTest::newRow("1100") << 3 << QByteArray("special") << 4 << 0;
    // Profile 0 decides nothing by itself: with slots the device gets type 3, as a coupler does,
    // and without slots type 0.
    QTest::newRow("0 with slots") << 4 << QByteArray("plain with slots") << 3 << 0;
    QTest::newRow("0 without slots") << 5 << QByteArray("plain") << 0 << 0;
    QTest::newRow("no profile") << 6 << QByteArray("no profile") << 0 << 0;
    // The comment as first node of ChannelInfo hides the profile number, so the device is treated
    // as one without a profile.
    QTest::newRow("ChannelInfo starting with a comment") << 7 << QByteArray("channel hidden") << 0 << 0;
    QTest::newRow("ChannelInfo") << 8 << QByteArray("channel") << 1 << 1;
    // The type is the one that 1100 gives, but the axis count is 1, while the plain 1100 row has
    // 0: the type and the count need not come from the same number.
    QTest::newRow("the last number decides") << 9 << QByteArray("last number wins") << 4 << 1;
}

void TestEsiReader::deviceTypeFromProfile()
{
    QFETCH(int, device);
    QFETCH(QByteArray, name);
    QFETCH(int, type);
    QFETCH(int, axes);
    str_FilenameDevice file;
    QVERIFY(loadOne("profiles.xml", file));
    // The table uses the positions 0 to 9 and cdataNames 10 and 11; the count makes sure that all
    // of them exist before the list is indexed.
    QCOMPARE(file.device.size(), 12);
    QCOMPARE(file.device[device].Name, name);
    QCOMPARE(int(file.device[device].m_iDeviceType), type);
    QCOMPARE(int(file.device[device].m_iDriveAxies), axes);

    // The same function without a file: it returns 0 on success. With 0 as the last argument a 402
    // device becomes type 1, with 1 it becomes type 2 and takes its axes from the number of slots.
    str_EtherCatDevice direct;
    QCOMPARE(SetXmlTypeToDevice(&direct, 402, 0), 0);
    QCOMPARE(int(direct.m_iDeviceType), 1);
    // The slots have to be there before the second call, because the axis count is taken from the
    // list during the call and does not follow it later.
    direct.Slots.vslot.resize(4); // a drive with four slots has four axes until the derivation recounts them
    QCOMPARE(SetXmlTypeToDevice(&direct, 402, 1), 0);
    QCOMPARE(int(direct.m_iDeviceType), 2);
    QCOMPARE(int(direct.m_iDriveAxies), 4);
}

void TestEsiReader::cdataNames()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("profiles.xml", file));
    // Both names have to arrive as bare text, with no CDATA marks left around them.
    QCOMPARE(file.device[10].Name, QByteArray("Escaped name"));
    QCOMPARE(file.device[11].Name, QByteArray("Real section"));
}

void TestEsiReader::slotsAndGroups()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("slots.xml", file));
    // These are the settings of the Slots element itself. The load leaves them as read, while the
    // increments of the grouped slots below are replaced.
    const auto &slotsRecord = file.device.first().Slots;
    const auto &settings = slotsRecord.Attributes;
    QVERIFY(settings.DownloadModuleIdentList);
    QVERIFY(!settings.DownloadModuleAddressList);
    QCOMPARE(settings.SlotIndexIncrement, 0x100u);
    QCOMPARE(settings.SlotPdoIncrement, 16u);
    QCOMPARE(settings.IdentifyModuleBy, QByteArray("SubIdx"));
    QCOMPARE(settings.m_DownloadModuleListTransition, PS);
    QCOMPARE(settings.m_MaxSlotCount, 8u);
    QCOMPARE(settings.m_MaxSlotGroupCount, 2u);
    QCOMPARE(settings.m_SlotGroupIndexIncrement, 0x800u);
    QCOMPARE(settings.m_SlotGroupPdoIncrement, 64u);

    QCOMPARE(slotsRecord.vslot.size(), 3);
    const str_Slot &axis1 = slotsRecord.vslot[0];
    // The expected record of a slot in group 1. The device's own increments are 0x100 and 16, so
    // the values 0x800 and 64 can come from the group alone.
    str_Slot::AttributesRecord axis1Attributes;
    axis1Attributes.MaxInstances = 16; // 32 is more than a slot takes
    // The load-time derivation gives every slot of a group the group increments.
    axis1Attributes.SlotIndexIncrement = 0x800;
    axis1Attributes.SlotPdoIncrement = 64;
    axis1Attributes.m_SlotGroup = 1;
    axis1Attributes.m_SlotGroupIndexIncrement = 0x800;
    axis1Attributes.m_SlotGroupPdoIncrement = 64;
    QCOMPARE(axis1.Attributes, axis1Attributes);
    // Both SlotGroupData of group 1 extend the names, in document order.
    QCOMPARE(axis1.Name, QByteArray("Axis 1-->Drive A-->Drive B"));
    // An entry has either a class or a name, and the two kinds share one list in document order;
    // the missing half stays empty.
    QCOMPARE(axis1.ModuleClass.size(), 2);
    QCOMPARE(axis1.ModuleClass[0].Class, QByteArray("Drive"));
    QVERIFY(axis1.ModuleClass[0].Name.isEmpty());
    QVERIFY(axis1.ModuleClass[1].Class.isEmpty());
    QCOMPARE(axis1.ModuleClass[1].Name, QByteArray("Drive module"));
    QCOMPARE(axis1.ModuleIdent.size(), 3);
    QCOMPARE(axis1.ModuleIdent[0].ModuleIdent, 0x1001u);
    // The second of the three idents is the default. The flag belongs to an ident, not to the
    // slot, so a search for the default has to go through the list.
    QCOMPARE(axis1.ModuleIdent[0].Attributes.Default, 0u);
    QCOMPARE(axis1.ModuleIdent[1].ModuleIdent, 0x1002u);
    QCOMPARE(axis1.ModuleIdent[1].Attributes.Default, 1u);
    QCOMPARE(axis1.ModuleIdent[2].Attributes.Default, 0u);
    // Loading puts no module into the slot, although one ident is marked as the default.
    QVERIFY(axis1.slotmodule.isEmpty());

    const str_Slot &axis2 = slotsRecord.vslot[1];
    // A count below the limit of 16 is kept as stated.
    QCOMPARE(axis2.Attributes.MaxInstances, 4u);
    QCOMPARE(axis2.Attributes.SlotIndexIncrement, 0x800u); // the group's, after the load-time derivation
    QCOMPARE(axis2.Attributes.SlotPdoIncrement, 64u);
    QCOMPARE(axis2.Name, QByteArray("Axis 2-->Drive A-->Drive B"));

    const str_Slot &free = slotsRecord.vslot[2];
    // -1 marks a slot without a group, because 0 is a valid group number. Such a slot gets no
    // group names added to its own.
    QCOMPARE(free.Attributes.m_SlotGroup, -1);
    QCOMPARE(free.Name, QByteArray("Free"));

    // As the slot reader leaves them, before the derivation: a slot's own increment overrides the device's.
    QFile xml(fixture("slots.xml"));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&xml));
    const QDomElement slotsElement = document.elementsByTagName(QStringLiteral("Slots")).at(0).toElement();
    // A fresh device read by read_device_Slotsinfo alone, so the derivation cannot hide which
    // increment the reader chose.
    str_EtherCatDevice read;
    read_device_Slotsinfo(&slotsElement, &read);
    QCOMPARE(read.Slots.vslot.size(), 3);
    // This slot states no increment and takes the device's 0x100; in the loaded file above the
    // same field is 0x800, the group's.
    QCOMPARE(read.Slots.vslot[0].Attributes.SlotIndexIncrement, 0x100u);
    QCOMPARE(read.Slots.vslot[1].Attributes.SlotIndexIncrement, 16u); // its own value
    QCOMPARE(read.Slots.vslot[1].Attributes.SlotPdoIncrement, 16u);   // the device's
}

void TestEsiReader::moduleDescription()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("slots.xml", file));
    // Modules with no comment before them form a group with an empty comment; they are not
    // dropped.
    QCOMPARE(file.vcommentmodule.size(), 1);
    QVERIFY(file.vcommentmodule[0].comment.isEmpty());
    QCOMPARE(file.vcommentmodule[0].vmodule.size(), 1);
    const str_module &module = file.vcommentmodule[0].vmodule[0];
    QCOMPARE(module.TypeAttributes.ModuleIdent, 0x1001u);
    QCOMPARE(module.TypeAttributes.ModuleClass, QByteArray("Drive"));
    QCOMPARE(module.TypeAttributes.ModulePdoGroup, 3);
    QVERIFY(module.TypeAttributes.SRA_ParamterSupported);
    QCOMPARE(module.TypeAttributes.Name, QByteArray("IO-8"));
    QCOMPARE(module.Name, QByteArray("Eight channels"));

    QCOMPARE(module.RxPdo.vpdo.size(), 1);
    const modulePdo &rx = module.RxPdo.vpdo[0];
    // -1 is kept apart from 0 because 0 is the number of a real sync manager.
    QCOMPARE(rx.Attributes.SM, -1); // no Sm attribute
    QVERIFY(rx.Attributes.Fixed && rx.Attributes.Mandatory);
    QVERIFY(rx.indexAttributes.DependOnSlot && !rx.indexAttributes.DependOnSlotGroup);
    QCOMPARE(rx.indexAttributes.index, quint16(0x1600));
    QCOMPARE(rx.Name, QByteArray("Outputs")); // the empty second Name keeps it
    QCOMPARE(rx.vEntry.size(), 2);
    // DependOnSlot and m_DependOnSlotGroup are flags beside the index; the index itself stays the
    // base value 0x7000 of the module, not moved for a slot.
    str_moduleEntry out;
    out.indexAttributes.DependOnSlot = true;
    out.indexAttributes.m_DependOnSlotGroup = true;
    out.indexAttributes.index = 0x7000;
    out.SubIndex = 1;
    out.BitLen = 8;
    out.Name = "Out";
    out.DataType = "USINT";
    out.Comment = "first";
    QCOMPARE(rx.vEntry[0], out);
    // The first entry has 8 bits, so the second starts at byte 1. The size 3.0 in the next line
    // then leaves 16 bits for the second.
    QCOMPARE(rx.vEntry[1].Offs, 1.0f);
    QCOMPARE(rx.size, 3.0f);
    // No instance has been placed, since the module is just a catalogue entry here.
    QCOMPARE(rx.Instances, 0);

    QCOMPARE(module.TxPdo.vpdo.size(), 1);
    QCOMPARE(module.TxPdo.vpdo[0].Attributes.SM, 2);
    QCOMPARE(module.TxPdo.vpdo[0].Attributes.SU, 1);
    QVERIFY(module.TxPdo.vpdo[0].indexAttributes.DependOnSlotGroup);

    QCOMPARE(module.Mailbox.COE.vinitcmd.size(), 1); // the EoE command is not read
    // The sub-index 0x101 is kept whole, unlike that of a device's start-up command, which is cut
    // to 8 bits. The text again drops the leading zero of the value.
    str_moduleInitCmd command;
    command.indexAttributes.DependOnSlot = true;
    command.indexAttributes.index = 0x8000;
    command.Transition = PS;
    command.SubIndex = 0x101;
    command.DataBytes = 2;
    command.Data = 0x0201;
    command.strData = "0x201";
    command.Comment = "setting";
    QCOMPARE(module.Mailbox.COE.vinitcmd[0], command);

    // A module's profile number and dictionary are stored with the module, so that several modules
    // in one file do not mix.
    QCOMPARE(module.m_profileNO, 5001u);
    QCOMPARE(module.Dictionary.vobject.size(), 1);
    QCOMPARE(module.Dictionary.vobject[0].Name, QByteArray("Module setting"));
    QVERIFY(file.device.first().Dictionary.vobject.isEmpty()); // never the device's
}

void TestEsiReader::moduleGroupsByComments()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("module_groups.xml", file));
    QVERIFY(file.device.isEmpty());
    // A and B in a row: B names modules 1 to 3; C the next two; the stray element after D does not close D's
    // group; the trailing comment forms none; Modules outside Descriptions are not read.
    const QVector<QByteArray> comments{" B ", "C", "D"};
    // One inner list for each comment above, at the same position. The comment texts are compared
    // with their blanks, so " B " is not trimmed.
    const QVector<QVector<QByteArray>> names{{"1", "2", "3"}, {"4", "5"}, {"6"}};
    // QCOMPARE leaves the test when it fails, so checking the sizes first keeps the indexing in
    // the loops within range. The same holds for the module count of a group.
    QCOMPARE(file.vcommentmodule.size(), comments.size());
    for (int group = 0; group < comments.size(); ++group) {
        QCOMPARE(file.vcommentmodule[group].comment, comments[group]);
        QCOMPARE(file.vcommentmodule[group].vmodule.size(), names[group].size());
        for (int i = 0; i < names[group].size(); ++i)
            QCOMPARE(file.vcommentmodule[group].vmodule[i].Name, names[group][i]);
    }
}

void TestEsiReader::modulesWithoutComment()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("modules_without_comment.xml", file));
    // Two modules in a row without a comment share one group; a new group needs a comment.
    QCOMPARE(file.vcommentmodule.size(), 1);
    QVERIFY(file.vcommentmodule[0].comment.isEmpty());
    QCOMPARE(file.vcommentmodule[0].vmodule.size(), 2);
}

// EtherCAT P devices carry power-supply data in Device elements inside their own description; those are no
// devices of their own, and the device around them reads as usual.
void TestEsiReader::nestedDeviceElementsAreNoDevices()
{
    str_FilenameDevice file;
    QVERIFY(loadOne("nested_device.xml", file));
    // Two is the number of outer devices; counting every Device element in the document would give
    // more.
    QCOMPARE(file.device.size(), 2);
    QCOMPARE(file.device[0].Name, QByteArray("EPP2008 8 channels"));
    QCOMPARE(file.device[0].TypeAttributes.Product_Code, 0x0a000000u);
    // The sync manager proves that the reader goes on with the outer device and does not stop at
    // the nested element.
    QCOMPARE(file.device[0].vSM.size(), 1);
    QCOMPARE(file.device[0].vSM[0].Smtype, quint8(4));
    QCOMPARE(file.device[1].Name, QByteArray("EPP2009"));
}

// A reader takes the attributes an element carries: a second Type, EoE, CoE or Slots element, or a module's second
// Type, changes only what it states.
void TestEsiReader::repeatedElementsSetTheirOwnAttributes()
{
    // An attribute that a later element leaves out must keep its value from the earlier one. A
    // reader that wrote a default for every missing attribute would pass the other fixtures and
    // fail here.
    str_FilenameDevice file;
    QVERIFY(loadOne("repeated_elements.xml", file));
    const str_EtherCatDevice &device = file.device.first();
    QCOMPARE(device.TypeAttributes.Product_Code, 0x11u);
    QCOMPARE(device.TypeAttributes.Revision_No, 0x20u);
    QCOMPARE(device.TypeAttributes.CheckProductCode, EQ);
    QCOMPARE(device.TypeAttributes.type, QByteArray("Second"));

    QVERIFY(device.Mailbox.EOE.Attributes.IP && device.Mailbox.EOE.Attributes.MAC);
    const auto &coe = device.Mailbox.COE.Attributes;
    QVERIFY(coe.SdoInfo && coe.PdoConfig);
    // A stated false differs from a missing attribute: it does overwrite the earlier true.
    QVERIFY(!coe.PdoAssign); // stated false the second time

    const auto &settings = device.Slots.Attributes;
    QCOMPARE(settings.IdentifyModuleBy, QByteArray("SubIdx"));
    QCOMPARE(settings.m_DownloadModuleListTransition, PS);
    QCOMPARE(settings.m_MaxSlotCount, 8u);

    const auto &module = file.vcommentmodule.first().vmodule.first().TypeAttributes;
    QCOMPARE(module.ModuleIdent, 0x1002u);
    QCOMPARE(module.ModuleClass, QByteArray("IO"));
    QCOMPARE(module.ModulePdoGroup, 2);
    // The flag has to survive next to the replaced ident and name, as in the device's Type
    // element.
    QVERIFY(module.SRA_ParamterSupported);
    QCOMPARE(module.Name, QByteArray("M2"));
}

void TestEsiReader::encodings_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ISO-8859-1") << "latin1.xml";
    QTest::newRow("UTF-8 with byte-order mark") << "utf8_bom.xml";
    QTest::newRow("UTF-16") << "utf16.xml";
}

void TestEsiReader::encodings()
{
    QFETCH(QString, name);
    str_FilenameDevice file;
    // loadOne takes a C string; the temporary byte array it points into lives until the whole
    // statement ends.
    QVERIFY(loadOne(name.toLatin1().constData(), file));
    QCOMPARE(file.device.size(), 1);
    // All three files must give the same UTF-8 bytes: C3 BC for the u with two dots and C2 B5 for
    // the micro sign. A hexadecimal escape goes on as long as hexadecimal digits follow, so the
    // text after each one has to start with another character, here l, a blank or s.
    QCOMPARE(file.device[0].Name, QByteArray("M\xc3\xbcller \xc2\xb5s"));
}

void TestEsiReader::badInput()
{
    // One list goes through all the failing loads and is checked at the end, so a load that fails
    // but still adds a file is noticed.
    QVector<str_FilenameDevice> files;

    EsiLoadResult result = esi_load_file(fixture("missing.xml"), files);
    QCOMPARE(result.status, EsiLoadResult::CannotRead);
    // The expected message is produced by failing to open the same file here, because its wording
    // depends on the system and its language.
    QFile missing(fixture("missing.xml"));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    QCOMPARE(result.errorText, missing.errorString()); // the system's words: "No such file or directory"

    // A folder exists but cannot be read as a file, so it counts as unreadable and not as bad XML.
    result = esi_load_file(QStringLiteral(OXL_TEST_DATA_DIR), files);
    QCOMPARE(result.status, EsiLoadResult::CannotRead);

    result = esi_load_file(fixture("not_well_formed.xml"), files);
    QCOMPARE(result.status, EsiLoadResult::NotWellFormed);
    // The line is the parser's position in the fixture; adding or removing lines before the error
    // in that file changes it.
    QCOMPARE(result.line, 5);
    QVERIFY(result.column > 0);
    QVERIFY(!result.errorText.isEmpty());

    // An empty file can be read, so the failure is reported by the parser, not by the opening.
    QTemporaryFile empty;
    QVERIFY(empty.open());
    result = esi_load_file(empty.fileName(), files);
    QCOMPARE(result.status, EsiLoadResult::NotWellFormed);

    QTemporaryFile binary;
    QVERIFY(binary.open());
    // The length 7 has to be given: without it the byte array would end at the first zero byte and
    // be empty, repeating the case above.
    binary.write(QByteArray("\x00\x01\xff\xfe<\x00\x80", 7));
    // Closing writes the buffered bytes to disk, so that the loader sees them; the file itself
    // remains until the object is destroyed.
    binary.close();
    result = esi_load_file(binary.fileName(), files);
    QCOMPARE(result.status, EsiLoadResult::NotWellFormed);

    QVERIFY(files.isEmpty());
}

// Qt's parser descends recursively; a file of a hundred thousand nested elements must not exhaust the stack.
void TestEsiReader::deepNestingIsRefused()
{
    // The depth counts the root element, so depth - 1 elements go inside it: 257 gives 256 of
    // them. The vendor is there so that a document within the limit is accepted as EtherCAT.
    const auto nested = [](int depth) {
        return "<EtherCATInfo><Vendor><Id>2</Id></Vendor>" + QByteArray("<a>").repeated(depth - 1) +
               QByteArray("</a>").repeated(depth - 1) + "</EtherCATInfo>";
    };
    QVector<str_FilenameDevice> files;
    // 257 is the first depth beyond the limit, and 100000 is deep enough to exhaust the stack of a
    // reader that parses before it checks.
    for (int depth : {257, 100000}) {
        QTemporaryFile deep;
        QVERIFY(deep.open());
        deep.write(nested(depth));
        deep.close();
        const EsiLoadResult result = esi_load_file(deep.fileName(), files);
        QCOMPARE(result.status, EsiLoadResult::NotWellFormed);
        QCOMPARE(result.line, 1);
        // The message has to name the limit, so a changed limit means changing this number and the
        // two depths next to it.
        QVERIFY(result.errorText.contains(QLatin1String("256")));
    }
    QVERIFY(files.isEmpty());

    QTemporaryFile deepest;
    QVERIFY(deepest.open());
    deepest.write(nested(256)); // the limit itself still loads
    deepest.close();
    QCOMPARE(esi_load_file(deepest.fileName(), files).status, EsiLoadResult::Loaded);
}

void TestEsiReader::documentWithoutVendor()
{
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(fixture("no_vendor.xml"), files);
    // Well-formed XML without a vendor has a status of its own, apart from a file that cannot be
    // read or parsed.
    QCOMPARE(result.status, EsiLoadResult::NotEtherCat);
    QVERIFY(files.isEmpty());
}

void TestEsiReader::vendorWithoutIdOrDevices()
{
    str_FilenameDevice file;
    // The Vendor element is enough for the file to load; the id falls back to 0 and the missing
    // lists are empty.
    QVERIFY(loadOne("vendor_only.xml", file));
    QCOMPARE(file.Vendor_Id, 0u);
    QVERIFY(file.device.isEmpty());
    QVERIFY(file.vcommentmodule.isEmpty());
}

void TestEsiReader::globalFormReadsAndReleasesTheDocument()
{
    // No file is opened here. The path is just recorded with the result, and its umlaut checks
    // that it is stored as UTF-8.
    const QString path = QStringLiteral("/tmp/Gerät.xml");
    QVERIFY(domDocument.setContent(QByteArray("<EtherCATInfo><Vendor><Id>#x00000002</Id></Vendor>"
                                              "<Descriptions><Devices><Device><Name>A</Name></Device>"
                                              "</Devices></Descriptions></EtherCATInfo>"),
                                   true));
    // The list is global and a successful read appends to it, so it has to be empty before the
    // counts below mean anything.
    g_xmlfiledevices.clear();
    QVERIFY(read_xmldevice(path));
    // After a successful read the global document is empty again, so it has to be filled anew
    // before the next call, as is done below.
    QVERIFY(domDocument.documentElement().isNull());
    QCOMPARE(g_xmlfiledevices.size(), 1);
    QCOMPARE(g_xmlfiledevices[0].xmlfilepath, QByteArray("/tmp/Ger\xc3\xa4t.xml"));
    QCOMPARE(g_xmlfiledevices[0].Vendor_Id, 2u);
    QCOMPARE(g_xmlfiledevices[0].device.size(), 1);

    QVERIFY(domDocument.setContent(QByteArray("<EtherCATInfo><Device/></EtherCATInfo>"), true));
    QVERIFY(!read_xmldevice(path));
    // A refused document leaves the list as it was, with the earlier file still in it.
    QCOMPARE(g_xmlfiledevices.size(), 1);
    g_xmlfiledevices.clear();
}

void TestEsiReader::nullArgumentsAreHarmless()
{
    // The error code 10 for a missing device is distinct from the 0 that the successful calls
    // return.
    QCOMPARE(SetXmlTypeToDevice(nullptr, 402, 1), 10);
    str_EtherCatDevice device;
    read_device_Productinfo(nullptr, &device);
    read_device_Slotsinfo(nullptr, &device);
    // A null element, which differs from a null pointer to an element: these calls have the
    // pointer but no device to write to.
    const QDomElement element;
    read_device_SMinfo(&element, nullptr);
    read_device_Module(&element, nullptr);
    // The two calls with a null element must have left the device as it was created.
    QCOMPARE(device, str_EtherCatDevice());

    QVector<str_FilenameDevice> files;
    // The form that takes its document and list as arguments refuses a document without a root and
    // appends nothing.
    QVERIFY(!read_xmldevice(QDomDocument(), QStringLiteral("empty"), files));
    QVERIFY(files.isEmpty());
}

// Every real vendor file: the file without a vendor is refused, every other one loads with the devices a user
// sees (INDEX.tsv, column devices), none of them without a name.
void TestEsiReader::realFiles()
{
    const QDir samples(QStringLiteral(OXL_ESI_SAMPLES_DIR));
    QFile index(samples.filePath(QStringLiteral("INDEX.tsv")));
    // The samples are optional: without their index the test is skipped, not failed.
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text))
        QSKIP("the folder of real ESI files is absent");
    // The columns are found by their names in the first line, so others may be added to the table.
    // The check below the look-ups stops the test if one of the three is missing.
    const QList<QByteArray> header = index.readLine().trimmed().split('\t');
    const int fileColumn = header.indexOf("file");
    const int vendorColumn = header.indexOf("has_vendor");
    const int devicesColumn = header.indexOf("devices");
    QVERIFY(fileColumn >= 0 && vendorColumn >= 0 && devicesColumn >= 0);

    int filesRead = 0;
    while (!index.atEnd()) {
        const QList<QByteArray> row = index.readLine().trimmed().split('\t');
        // Skips blank and short lines. The check covers the devices column alone, so the file and
        // has_vendor columns must stand to the left of it.
        if (row.size() <= devicesColumn)
            continue;
        const QString name = QString::fromUtf8(row[fileColumn]);
        QVector<str_FilenameDevice> files;
        const EsiLoadResult result = esi_load_file(samples.filePath(name), files);
        // Counted before the vendor check, so refused files count too.
        ++filesRead;
        // Anything but "yes" means that the file must be refused for its missing vendor, and then
        // the device count of the row is not used.
        if (row[vendorColumn] != "yes") {
            QVERIFY2(result.status == EsiLoadResult::NotEtherCat, qPrintable(name));
            QVERIFY(files.isEmpty());
            continue;
        }
        QVERIFY2(result.status == EsiLoadResult::Loaded, qPrintable(name + QLatin1Char(' ') + result.errorText));
        QCOMPARE(files.size(), 1);
        // The file name goes into the message because one test runs through all the files, and the
        // numbers alone would not tell which one failed.
        QVERIFY2(files[0].device.size() == row[devicesColumn].toInt(), qPrintable(name));
        for (const str_EtherCatDevice &device : files[0].device)
            QVERIFY2(!device.Name.isEmpty(), qPrintable(name));
    }
    // The fixed total notices an index that is cut short or whose rows were skipped; a sample
    // added to the table needs this number raised.
    QCOMPARE(filesRead, 23);
}

// Creates a core application without a GUI, so the tests run on a machine without a display.
QTEST_GUILESS_MAIN(TestEsiReader)
#include "tst_esireader.moc"
