// The records of an OXL file decoded by their layouts' field names, and their JSON form of `oxltool records`:
// every kind of record the export writes, from a small coupler, each field found where the format puts it.
#include "cli/jsonwriter.h"
#include "cli/recordtext.h"
#include "esi/xmlparsing.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlrecords.h"
#include "tst_oxlsupport.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Lets the status be a QTest column and be read back by QFETCH in faultsEndTheList.
Q_DECLARE_METATYPE(OxlFileShape::Status)

namespace {

// tests/data/cli/records.xml exported, its coupler made a manual IO block so that SlotPreConfig is written too.
QByteArray fixtureExport()
{
    // Failing to load the fixture gives empty bytes, so the tests that use it fail at their first
    // checks on the decoded list.
    QVector<str_FilenameDevice> files;
    if (esi_load_file(QStringLiteral(OXL_TEST_DATA_DIR "/cli/records.xml"), files).status != EsiLoadResult::Loaded)
        return {};
    files[0].device[0].m_iDeviceType = OXL_DEVICE_TYPE_ManualIOBlock;
    // A fixed time keeps the export the same on each run; the DeviceMoreInfo rows below expect
    // exactly this date and time.
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5));
    return writtenBytes([&](FILE *stream) {
        int error = 0;
        OXL_write_devices(stream, files, OXL_every_device(files), time, &error);
    });
}

// Returns the first record of `kind`, or null when there is none. The pointer leads into `list`,
// so the list has to outlive it and stay unchanged while it is used.
const OxlRecord *recordOfKind(const OxlRecordList &list, const QByteArray &kind)
{
    for (const OxlRecord &record : list.records)
        if (record.kind == kind)
            return &record;
    return nullptr;
}

// An element of -1 picks the fields of the record's head, as in the test rows; an element past the
// end gives null. The result points into `record`.
const OxlRecordFields *fieldsAt(const OxlRecord &record, int element)
{
    if (element < 0)
        return &record.fields;
    return element < record.elements.size() ? &record.elements.at(element) : nullptr;
}

// Every field of every record as "kind/element/name=values", for comparing two decodings whole.
QStringList flatten(const OxlRecordList &list)
{
    QStringList lines;
    for (const OxlRecord &record : list.records) {
        // Starting at -1 puts the head's fields first, and a record without elements still gets
        // its one pass. The offset and element number in the line keep equal field names from
        // different places apart.
        for (int element = -1; element < record.elements.size(); ++element)
            for (const OxlRecordField &field : *fieldsAt(record, element))
                lines << QStringLiteral("%1@%2/%3/%4=%5")
                             .arg(QString::fromLatin1(record.kind))
                             .arg(record.offset)
                             .arg(element)
                             .arg(QString::fromLatin1(field.name), QString::fromLatin1(recordFieldText(field)));
        // Written even for a record with no text, so the number of lines depends on the records
        // and fields and not on whether a text is present.
        lines << QString::fromLatin1(record.kind) + QStringLiteral(" text ") + QString::fromUtf8(record.text);
    }
    return lines;
}

// Writes the list through the JsonWriter and reads it back with Qt's own parser, so the output is
// also checked to be valid JSON. Invalid output leaves a warning and an empty array, which then
// fails the caller's count.
QJsonArray recordsJson(const OxlRecordList &list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonWriter json(&buffer);
    writeRecordListJson(json, "a.oxl", list);
    // The writer must finish before the buffer is read, or the document could still lack its end.
    json.finish();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(buffer.data(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("invalid JSON: %s", qPrintable(error.errorString()));
    return document.object().value(QStringLiteral("records")).toArray();
}

} // namespace

// The tests all start from fixtureExport() and decode it with OXL_decode_records. They check
// single fields, the order of the records, the text, the JSON form, and what is left when the
// bytes are damaged.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void everyKindDecodedByName_data();
    void everyKindDecodedByName();
    void kindsInTheExportOrder();
    void textOfDeviceMoreInfo();
    void jsonHoldsEveryField();
    void faultsEndTheList_data();
    void faultsEndTheList();
};

// Each row names a field by record kind, element and field name, then gives its place and value.
// The offset counts from the start of the record, its 8 bytes of type and length included, and
// must be that of the field's lowest byte, because the test adds 1 to that byte. For the same
// reason the low byte of a value chosen here must not be 0xFF, which would wrap to 0 without a
// carry.
void TestRecords::everyKindDecodedByName_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("element"); // -1: the head
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("offset"); // of the field in its record, from the format's tables
    QTest::addColumn<qint64>("value");

    QTest::newRow("General product code")
        << QByteArray("General") << -1 << QByteArray("m_iProduct_Code") << 12 << qint64(0x4321);
    QTest::newRow("General device type") << QByteArray("General") << -1 << QByteArray("m_iDeviceType") << 24
                                         << qint64(5);
    QTest::newRow("General module types")
        << QByteArray("General") << -1 << QByteArray("m_iModuleTypeMax") << 50 << qint64(1);
    QTest::newRow("FMMU type") << QByteArray("FMMU") << 0 << QByteArray("m_iFmmuType") << 15 << qint64(3);
    QTest::newRow("SM 2 default size") << QByteArray("SM") << 2 << QByteArray("m_iDefaultSize") << 50 << qint64(1);
    QTest::newRow("SM 1 control byte") << QByteArray("SM") << 1 << QByteArray("ControlByte") << 36 << qint64(0x22);
    QTest::newRow("DC assign activate") << QByteArray("DC") << 0 << QByteArray("AssignActivate") << 36 << qint64(0x300);
    QTest::newRow("RxPdo index") << QByteArray("RxPdo") << -1 << QByteArray("IndexAttributes") << 20 << qint64(0x1601);
    QTest::newRow("RxPdo fixed") << QByteArray("RxPdo") << -1 << QByteArray("Fixed") << 8 << qint64(1);
    QTest::newRow("RxPdo entry sub-index") << QByteArray("RxPdo") << 0 << QByteArray("SubIndex") << 32 << qint64(3);
    QTest::newRow("TxPdo entry bit length") << QByteArray("TxPdo") << 0 << QByteArray("Bitlen") << 36 << qint64(16);
    QTest::newRow("EoE IP") << QByteArray("EoE") << -1 << QByteArray("m_bIP") << 8 << qint64(1);
    QTest::newRow("EoE command transition") << QByteArray("EoE") << 0 << QByteArray("Transition") << 12 << qint64(3);
    QTest::newRow("CoE PdoAssign") << QByteArray("CoE") << -1 << QByteArray("m_bPdoAssign") << 9 << qint64(1);
    QTest::newRow("CoE command 0 sub-index") << QByteArray("CoE") << 0 << QByteArray("SubIndex") << 20 << qint64(2);
    // Rows for later elements, such as this one, also check the distance between elements, which a
    // row for element 0 cannot show.
    QTest::newRow("CoE command 3 data") << QByteArray("CoE") << 3 << QByteArray("Data") << 60 << qint64(0x1601);
    QTest::newRow("Slot index increment")
        << QByteArray("Slot") << -1 << QByteArray("m_iSlotIndexIncrement") << 14 << qint64(16);
    QTest::newRow("Slot 0 instances") << QByteArray("Slot") << 0 << QByteArray("m_iMaxInstances") << 24 << qint64(2);
    // The test raises this count from 2 to 3 and still expects the same number of flattened lines,
    // so a decoder that added an instance for it would fail.
    QTest::newRow("SlotPreConfig count") << QByteArray("SlotPreConfig") << -1 << QByteArray("m_iCount") << 8
                                         << qint64(2);
    QTest::newRow("SlotPreConfig instance 0")
        << QByteArray("SlotPreConfig") << 0 << QByteArray("m_iModuleIdent") << 16 << qint64(0x40);
    // The date is stored as one decimal number, year * 10000 + month * 100 + day.
    QTest::newRow("DeviceMoreInfo date") << QByteArray("DeviceMoreInfo") << -1 << QByteArray("m_iDate") << 8
                                         << qint64(20240102);
    // 03:04:05 as a decimal number: 3 * 10000 + 4 * 100 + 5 = 30405, with no leading zero.
    QTest::newRow("DeviceMoreInfo time") << QByteArray("DeviceMoreInfo") << -1 << QByteArray("m_iTime") << 12
                                         << qint64(30405);
    QTest::newRow("ModuleType ident") << QByteArray("ModuleType") << -1 << QByteArray("ModuleIdent") << 8
                                      << qint64(0x40);
    QTest::newRow("ModuleRPDOEntry entry index")
        << QByteArray("ModuleRPDOEntry") << 0 << QByteArray("index") << 30 << qint64(0x6040);
    QTest::newRow("ModuleTPDOEntry entry bit length")
        << QByteArray("ModuleTPDOEntry") << 0 << QByteArray("BitLen") << 34 << qint64(16);
    QTest::newRow("ModuleCoEInitCmd command 0 data")
        << QByteArray("ModuleCoEInitCmd") << 0 << QByteArray("Data") << 24 << qint64(8);
    QTest::newRow("ModuleCoEInitCmd command 1 index")
        << QByteArray("ModuleCoEInitCmd") << 1 << QByteArray("index") << 32 << qint64(0x1c12);
    QTest::newRow("END") << QByteArray("END") << -1 << QByteArray("m_iRev") << 8 << qint64(0);
}

// The value is where the format puts it, and a change of that byte changes exactly that value.
void TestRecords::everyKindDecodedByName()
{
    QFETCH(QByteArray, kind);
    QFETCH(int, element);
    QFETCH(QByteArray, field);
    QFETCH(int, offset);
    QFETCH(qint64, value);
    const QByteArray bytes = fixtureExport();
    const OxlRecordList list = OXL_decode_records(bytes);
    QCOMPARE(list.shape.status, OxlFileShape::Complete);
    const OxlRecord *record = recordOfKind(list, kind);
    // Stops the row here when the kind is missing, before the pointer is followed; the check of
    // `fields` below does the same for a missing element.
    QVERIFY(record);
    const OxlRecordFields *fields = fieldsAt(*record, element);
    QVERIFY(fields);
    QCOMPARE(OXL_record_value(*fields, field.constData()), value);

    QByteArray changed = bytes;
    // The record's offset in the file plus the field's offset in the record. For the product code,
    // the byte at 0 + 12 goes from 0x21 to 0x22, so 0x4321 must now decode as 0x4322.
    changed[int(record->offset) + offset] = char(changed.at(int(record->offset) + offset) + 1);
    const OxlRecordList after = OXL_decode_records(changed);
    QCOMPARE(OXL_record_value(*fieldsAt(*recordOfKind(after, kind), element), field.constData()), value + 1);
    QStringList before = flatten(list);
    QStringList now = flatten(after);
    // Equal lengths are needed before the loop, which reads both lists by the same index.
    QCOMPARE(before.size(), now.size());
    int differing = 0;
    for (int i = 0; i < before.size(); ++i)
        differing += before[i] != now[i];
    // One differing line means that no other field, in this record or another, is read from the
    // changed byte.
    QCOMPARE(differing, 1);
}

// The fixture exports one device, so all records, END included, must carry export number 1 and
// device number 1.
void TestRecords::kindsInTheExportOrder()
{
    const OxlRecordList list = OXL_decode_records(fixtureExport());
    QStringList kinds;
    for (const OxlRecord &record : list.records) {
        kinds << QString::fromLatin1(record.kind);
        QCOMPARE(record.exportNumber, 1);
        QCOMPARE(record.deviceNumber, 1);
    }
    // Each kind occurs once, 16 in all. jsonHoldsEveryField relies on this order for its positions
    // 7 (CoE) and 10 (DeviceMoreInfo), and faultsEndTheList_data for its record counts.
    QCOMPARE(kinds, QStringLiteral("General FMMU SM DC RxPdo TxPdo EoE CoE Slot SlotPreConfig DeviceMoreInfo "
                                   "ModuleType ModuleRPDOEntry ModuleTPDOEntry ModuleCoEInitCmd END")
                        .split(QLatin1Char(' ')));
    QCOMPARE(recordOfKind(list, "CoE")->elements.size(), 7);
    QCOMPARE(recordOfKind(list, "SM")->elementName, QByteArray("sync manager"));
}

void TestRecords::textOfDeviceMoreInfo()
{
    const OxlRecordList list = OXL_decode_records(fixtureExport());
    const OxlRecord *info = recordOfKind(list, "DeviceMoreInfo");
    QVERIFY(info);
    QCOMPARE(info->text, QByteArray("Record Coupler\nAxis module")); // 26 bytes; the 2 filler bytes are not text
    // The filler that rounds 26 bytes up to 28 must not turn up as extra words either.
    QVERIFY(info->extraWords.isEmpty());
}

// Checks kind, offset and the number of fields and elements for each record, then two values as
// samples: the data of CoE command 3 and the device text.
void TestRecords::jsonHoldsEveryField()
{
    const OxlRecordList list = OXL_decode_records(fixtureExport());
    const QJsonArray records = recordsJson(list);
    QCOMPARE(records.size(), list.records.size());
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject json = records.at(i).toObject();
        const OxlRecord &record = list.records.at(i);
        QCOMPARE(json.value(QStringLiteral("kind")).toString(), QString::fromLatin1(record.kind));
        QCOMPARE(json.value(QStringLiteral("offset")).toInt(), int(record.offset));
        QCOMPARE(json.value(QStringLiteral("fields")).toObject().size(), record.fields.size());
        QCOMPARE(json.value(QStringLiteral("elements")).toArray().size(), record.elements.size());
    }
    const QJsonObject coe = records.at(7).toObject();
    QCOMPARE(coe.value(QStringLiteral("elements")).toArray().at(3).toObject().value(QStringLiteral("Data")).toInt(),
             0x1601);
    QCOMPARE(records.at(10).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Record Coupler\nAxis module"));
}

// Four endings of the same 808 bytes. The fault texts hold byte positions, so these rows depend on
// the exact size of the export and of its General record.
void TestRecords::faultsEndTheList_data()
{
    QTest::addColumn<int>("cut"); // bytes taken away from the end; -1: a malformed head after the General record
    QTest::addColumn<int>("records");
    QTest::addColumn<OxlFileShape::Status>("status");
    QTest::addColumn<QString>("fault");

    QTest::newRow("whole") << 0 << 16 << OxlFileShape::Complete << QString();
    // END is 12 bytes long, so the cut falls between two records: the other 15 stay whole, and the
    // missing END alone makes the file cut off.
    QTest::newRow("END cut off") << 12 << 15 << OxlFileShape::CutOff << QStringLiteral("cut off after 796 bytes");
    // 16 bytes take END and the last 4 bytes of ModuleCoEInitCmd. The damaged record is left out
    // of the decoded list, hence 14 and not 15.
    QTest::newRow("inside the last command")
        << 16 << 14 << OxlFileShape::CutOff << QStringLiteral("cut off after 792 bytes");
    // Decoding stops at the bad head, so just the General record before it, bytes 0 to 51, is
    // listed.
    QTest::newRow("malformed head") << -1 << 1 << OxlFileShape::Malformed
                                    << QStringLiteral("malformed OXL record head (a length below 8 or above the 16 MiB "
                                                      "record limit, or a negative type) at byte 52");
}

void TestRecords::faultsEndTheList()
{
    QFETCH(int, cut);
    QFETCH(int, records);
    QFETCH(OxlFileShape::Status, status);
    QFETCH(QString, fault);
    QByteArray bytes = fixtureExport();
    // Guards the numbers in the rows: when the fixture or the export changes size, this fails
    // first, and the cuts, the counts and the byte positions have to be worked out again.
    QCOMPARE(bytes.size(), 808);
    if (cut >= 0)
        bytes.chop(cut);
    else
        bytes.replace(52 + 4, 4, Le().u32(4)); // the FMMU record's length
    const OxlRecordList list = OXL_decode_records(bytes);
    QCOMPARE(list.records.size(), records);
    QCOMPARE(list.shape.status, status);
    // For the whole file the fault is an empty string, so this also checks that a complete list
    // reports none.
    QCOMPARE(list.fault(), fault);
}

// Runs without an application object; nothing in these tests needs an event loop.
QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
