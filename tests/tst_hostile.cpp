// Files a user may open or drop that are broken or built to hurt: each gives a clear result, in bounded time and
// memory, and never a crash. The fixtures are in tests/data/hostile/ (README.md there says what each holds); the
// large ones are built here.
#include "derive/slotrows.h"
#include "model/xmlparsing.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlimport.h"
#include "tst_oxlsupport.h"

#include <QtTest>

class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    void oxlImportResult_data();
    void oxlImportResult();
    void oxlDumpStopsAtBrokenHead_data();
    void oxlDumpStopsAtBrokenHead();
    void oxlDumpOfRecordBeyondFile();
    void oxlDumpOfManyRecords();
    void oxlCountsBoundedByRecord();
    void oxlSlotsBeyondTable();
    void oxlModuleStartupOfOneMegabyte();
};

namespace {

QString hostile(const char *name)
{
    return QStringLiteral(OXL_TEST_DATA_DIR "/hostile/") + QLatin1String(name);
}

struct Imported
{
    bool ok = false;
    int errorCode = 1;
    QVector<str_FilenameDevice> files;
};

Imported importStream(FILE *stream)
{
    Imported result;
    result.ok = device_writeoxltodevices(stream, QStringLiteral("hostile.oxl"), result.files, &result.errorCode);
    std::fclose(stream);
    return result;
}

Imported importFile(const QString &path)
{
    FILE *stream = OXL_open_file(path, "rb");
    if (!stream)
        qFatal("cannot open %s", qPrintable(path));
    return importStream(stream);
}

QByteArray exportAll(const QVector<str_FilenameDevice> &files)
{
    QVector<QPair<int, int>> positions;
    for (int f = 0; f < files.size(); ++f) {
        for (int d = 0; d < files[f].device.size(); ++d)
            positions.append({f, d});
    }
    return writtenBytes([&](FILE *stream) {
        int errorCode = 0;
        QVERIFY(OXL_write_devices(stream, files, positions, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), &errorCode));
    });
}

struct Dump
{
    bool ok = false;
    QByteArray text;
};

Dump dumpFile(const QString &path)
{
    FILE *in = OXL_open_file(path, "rb");
    if (!in)
        qFatal("cannot open %s", qPrintable(path));
    Dump dump;
    dump.text = writtenBytes([&](FILE *out) {
        int errorCode = 1;
        dump.ok = OXL_write_log_devices(out, in, &errorCode);
        QCOMPARE(errorCode, 0);
    });
    std::fclose(in);
    return dump;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------------
// OXL files

void TestHostile::oxlImportResult_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<int>("entries");
    // A broken head stops the file (-2) and drops the export under construction.
    QTest::newRow("length below 8") << hostile("oxl_length_below_8.oxl") << false << -2 << 0;
    QTest::newRow("2 GB length in 100 bytes") << hostile("oxl_length_2gb.oxl") << false << -2 << 0;
    // A record cut off by the end of the file is an interrupted export: nothing is added, and that is no error.
    QTest::newRow("length beyond the file") << hostile("oxl_length_beyond_file.oxl") << true << 0 << 0;
    QTest::newRow("count beyond its record") << hostile("oxl_count_beyond_record.oxl") << true << 0 << 1;
    QTest::newRow("CoE of 16 bytes counting 200") << hostile("oxl_coe_count_200.oxl") << true << 0 << 1;
    QTest::newRow("255 slots of 4294967295") << hostile("oxl_slots_255_max.oxl") << true << 0 << 1;
    QTest::newRow("3000 records") << hostile("oxl_3000_records.oxl") << true << 0 << 1500;
}

void TestHostile::oxlImportResult()
{
    QFETCH(QString, file);
    QFETCH(bool, ok);
    const Imported imported = importFile(file);
    QCOMPARE(imported.ok, ok);
    QTEST(imported.errorCode, "errorCode");
    QTEST(imported.files.size(), "entries");
    for (const auto &entry : imported.files)
        QCOMPARE(entry.device.size(), 1);
}

void TestHostile::oxlDumpStopsAtBrokenHead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::newRow("length below 8") << hostile("oxl_length_below_8.oxl")
                                    << QByteArray("Err para: Id value-dec: 40001,Len: 4\r\n  \r\n");
    // 0x7FFFFFF8: the dump refuses the head instead of printing half a billion missing words.
    QTest::newRow("2 GB length in 100 bytes")
        << hostile("oxl_length_2gb.oxl") << QByteArray("Err para: Id value-dec: 40006,Len: 2147483640\r\n  \r\n");
}

void TestHostile::oxlDumpStopsAtBrokenHead()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, lastLine);
    const Dump dump = dumpFile(file);
    QVERIFY(!dump.ok);
    QVERIFY2(dump.text.endsWith(lastLine), dump.text.right(80).constData());
    // The General record before the broken head is still dumped.
    QVERIFY(dump.text.contains("ItemHead-dec: 40000,Len: 52    General \r\n"));
    QVERIFY(dump.text.size() < 400);
}

void TestHostile::oxlDumpOfRecordBeyondFile()
{
    // A CoE head claiming 1000 bytes, followed by the 40 bytes 01 02 ... 28 and the end of the file: the words the
    // file holds, then a 0 for each of the (1000 - 8) / 4 - 10 = 238 words it does not.
    const Dump dump = dumpFile(hostile("oxl_length_beyond_file.oxl"));
    QVERIFY(dump.ok);
    const QByteArray head = "ItemHead-dec: 40006,Len: 1000    CoE \r\n  0x";
    const int at = dump.text.indexOf(head);
    QVERIFY(at > 0);
    QByteArray words = dump.text.mid(at + head.size());
    QVERIFY(words.endsWith("\r\n"));
    words.chop(2);
    const QList<QByteArray> printed = words.split('\t');
    QCOMPARE(printed.size(), 248 + 1); // every word ends with a tab
    QCOMPARE(printed.at(0), QByteArray("4030201 "));
    QCOMPARE(printed.at(9), QByteArray("28272625 "));
    for (int i = 10; i < 248; ++i)
        QCOMPARE(printed.at(i), QByteArray("0 "));
}

void TestHostile::oxlDumpOfManyRecords()
{
    const Dump dump = dumpFile(hostile("oxl_3000_records.oxl"));
    QVERIFY(dump.ok);
    QCOMPARE(dump.text.count("ItemHead-dec: 40000,Len: 52 "), 1500);
    QCOMPARE(dump.text.count("ItemHead-dec: 0,Len: 12 "), 1500);
}

void TestHostile::oxlCountsBoundedByRecord()
{
    // The SM count says 1000, the record holds one sync manager: exactly that one is read.
    const Imported sm = importFile(hostile("oxl_count_beyond_record.oxl"));
    QCOMPARE(sm.files.size(), 1);
    const str_EtherCatDevice &smDevice = sm.files[0].device[0];
    QCOMPARE(smDevice.vSM.size(), 1);
    QCOMPARE(smDevice.vSM[0].Attributes.StartAddress, quint16(0x1000));
    QCOMPARE(smDevice.vSM[0].Attributes.MaxSize, quint16(128));
    QCOMPARE(smDevice.vSM[0].Attributes.ControlByte, 0x26u);
    QCOMPARE(smDevice.vSM[0].Attributes.Enable, 1u);

    // The CoE count byte says 200, the record ends with its head: the attributes, and no command.
    const Imported coe = importFile(hostile("oxl_coe_count_200.oxl"));
    QCOMPARE(coe.files.size(), 1);
    const auto &mailbox = coe.files[0].device[0].Mailbox.COE;
    QVERIFY(mailbox.InitCmd.vinitcmd.isEmpty());
    QVERIFY(mailbox.Attributes.SdoInfo && mailbox.Attributes.PdoAssign && mailbox.Attributes.PdoConfig);
    QVERIFY(!mailbox.Attributes.PdoUpload && !mailbox.Attributes.CompleteAccess);
}

void TestHostile::oxlSlotsBeyondTable()
{
    // Slots made by the import keep what the file says: the 16-instance limit is the ESI reader's.
    const Imported imported = importFile(hostile("oxl_slots_255_max.oxl"));
    QCOMPARE(imported.files.size(), 1);
    const str_EtherCatDevice &device = imported.files[0].device[0];
    QCOMPARE(device.m_iDeviceType, quint16(5));
    QCOMPARE(device.Slots.vslot.size(), 255);
    for (const auto &slot : device.Slots.vslot)
        QCOMPARE(slot.Attributes.MaxInstances, 4294967295u);

    // The slots table shows no rows for them, and every row calculation skips them alike: with an ordinary slot of
    // two instances behind them, rows 0 and 1 are that slot's, row 2 is no slot's.
    QVector<str_Slot> slotList = device.Slots.vslot;
    QCOMPARE(slot_table_row_count(slotList), 0);
    QVERIFY(!slot_row_place(slotList, 0).isValid());
    str_Slot ordinary;
    ordinary.Attributes.MaxInstances = 2;
    slotList.append(ordinary);
    QCOMPARE(slot_table_row_count(slotList), 2);
    QCOMPARE(slot_first_row(slotList, 0), -1);
    QCOMPARE(slot_first_row(slotList, 255), 0);
    QCOMPARE(slot_row_place(slotList, 1).slot, 255);
    QCOMPARE(slot_row_place(slotList, 1).instance, 1);
    QVERIFY(!slot_row_place(slotList, 2).isValid());

    // Exported again (with its slot pre-configuration), the device gives a small file that imports back alike.
    const QByteArray exported = exportAll(imported.files);
    QVERIFY(!recordWalk(exported).isEmpty());
    QVERIFY(recordTypes(exported).contains(OXL_ITEM_SlotPreConfig));
    QVERIFY(exported.size() < 64 * 1024);
    const Imported again = importStream(streamOf(exported));
    QCOMPARE(again.files.size(), 1);
    QCOMPARE(again.files[0].device[0].Slots.vslot, device.Slots.vslot);
}

void TestHostile::oxlModuleStartupOfOneMegabyte()
{
    // A coupler, one catalogue module and its startup record of 65535 commands (12 + 16 * 65535 bytes, 1 MB).
    Le file;
    file.u32(OXL_ITEM_General).u32(52).u32(2).u32(0x33).u32(1).u32(0).u16(3).u16(1).zeros(24);
    file.u32(OXL_ITEM_ModuleType).u32(20).u32(0x1001).i32(0).u8(0).u8(0).u16(0);
    const int count = 65535;
    file.u32(OXL_ITEM_ModuleCoEInitCmdType).u32(12 + 16 * count).u32(count);
    for (int i = 0; i < count; ++i)
        file.u8(1).u8(0).u8(0).u8(4).u16(0x8000 + (i & 0xFF)).u16(0).u16(2).u8(i & 0xFF).u8(0).u32(i);
    file.u32(OXL_ITEM_END).u32(12).u32(0);

    const Imported imported = importStream(streamOf(file));
    QVERIFY(imported.ok);
    QCOMPARE(imported.files.size(), 1);
    QCOMPARE(imported.files[0].vcommentmodule.size(), 1);
    const auto &commands = imported.files[0].vcommentmodule[0].vmodule[0].Mailbox.COE.vinitcmd;
    QCOMPARE(commands.size(), count);
    QCOMPARE(commands.last().Data, std::uint32_t(count - 1));
    QCOMPARE(commands.last().indexAttributes.index, quint16(0x80FE));
    QCOMPARE(commands.last().SubIndex, quint16(0xFE));
    QVERIFY(commands.last().indexAttributes.DependOnSlot);
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
