// Real vendor files through the whole OXL path: every sample exported, imported and exported again gives the same
// records, apart from what the format does not carry; every export steps by m_iSize to one END; the dump covers it.
#include "derive/slotmodules.h"
#include "derive/smlength.h"
#include "derive/startupgen.h"
#include "esi/xmlparsing.h"
#include "oxl/oxldump.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlimport.h"
#include "tst_oxlsupport.h"

#include <QDir>
#include <QtTest>

class TestOxlRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void samples_data();
    void samples();
    void samplesExportTheSameOnceShown_data() { samples_data(); }
    void samplesExportTheSameOnceShown();
};

namespace {

const QDateTime exportTime(QDate(2026, 12, 18), QTime(9, 5, 7));

QByteArray exportAll(const QVector<str_FilenameDevice> &files)
{
    return writtenBytes([&](FILE *stream) {
        int error = 0;
        QVERIFY(OXL_write_devices(stream, files, OXL_every_device(files), exportTime, &error));
    });
}

// One device's records as the round trip can compare them.
struct DeviceRecords
{
    QList<QByteArray> records;  // in file order, PDO records sorted (see below)
    QList<QByteArray> startups; // the 40104 records, elements only
};

// What the format does not carry is cleared here: the DeviceMoreInfo text (names), EoE flags and commands, the
// slot modules of SlotPreConfig. Module PDOs of drives come back as the device's own PDOs, so the PDO records of
// a device are compared as a set. Module startup records are compared apart.
QVector<DeviceRecords> comparable(const QByteArray &bytes)
{
    QVector<DeviceRecords> devices;
    QList<QByteArray> pdos;
    const auto flushPdos = [&] {
        std::sort(pdos.begin(), pdos.end());
        if (!devices.isEmpty())
            devices.last().records += pdos;
        pdos.clear();
    };
    for (const auto &span : recordWalk(bytes)) {
        const QByteArray record = bytes.mid(span.offset, span.size);
        if (span.type == OXL_ITEM_General) {
            flushPdos();
            devices.append(DeviceRecords());
        }
        if (span.type == OXL_ITEM_RxPdo || span.type == OXL_ITEM_TxPdo) {
            pdos.append(record);
            continue;
        }
        flushPdos();
        if (devices.isEmpty() || span.type == OXL_ITEM_DeviceMoreInfo)
            continue;
        if (span.type == OXL_ITEM_ModuleCoEInitCmdType)
            devices.last().startups.append(record.mid(12));
        else if (span.type == OXL_ITEM_EoE)
            devices.last().records.append(record.left(4));
        else if (span.type == OXL_ITEM_SlotPreConfig)
            devices.last().records.append(record.left(12));
        else
            devices.last().records.append(record);
    }
    return devices;
}

} // namespace

void TestOxlRoundTrip::samples_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(OXL_ESI_SAMPLES_DIR));
    if (!dir.exists())
        QTest::newRow("no samples") << QString();
    for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        QTest::newRow(name.toUtf8().constData()) << dir.filePath(name);
}

void TestOxlRoundTrip::samples()
{
    QFETCH(QString, path);
    if (path.isEmpty())
        QSKIP("the sample folder is absent");
    QVector<str_FilenameDevice> loaded;
    const EsiLoadResult load = esi_load_file(path, loaded);
    if (load.status == EsiLoadResult::NotEtherCat)
        QSKIP("not a device description");
    QCOMPARE(load.status, EsiLoadResult::Loaded);

    const QByteArray first = exportAll(loaded);
    QVERIFY(!recordWalk(first).isEmpty());

    QVector<str_FilenameDevice> imported;
    FILE *in = streamOf(first);
    int error = -5;
    QVERIFY(device_writeoxltodevices(in, path, imported, &error));
    QCOMPARE(error, 0);
    QByteArray dump = writtenBytes([&](FILE *out) { QVERIFY(OXL_write_log_devices(out, in, &error)); });
    std::fclose(in);
    QCOMPARE(dump.count("ItemHead-dec: "), recordWalk(first).size());

    const int devices = loaded.isEmpty() ? 0 : loaded[0].device.size();
    QCOMPARE(imported.size(), devices > 0 ? 1 : 0);
    const QByteArray second = exportAll(imported);
    const auto a = comparable(first);
    const auto b = comparable(second);
    QCOMPARE(b.size(), a.size());
    for (int d = 0; d < a.size(); ++d) {
        QCOMPARE(b[d].records.size(), a[d].records.size());
        for (int r = 0; r < a[d].records.size(); ++r)
            QCOMPARE(b[d].records[r].toHex(' '), a[d].records[r].toHex(' '));
        // The first export's module commands come back as the module's own commands, so the second export sends
        // them again, between its mapping and assignment of the module PDOs rebuilt from the entry records.
        QCOMPARE(b[d].startups.size(), a[d].startups.size());
        for (int m = 0; m < a[d].startups.size(); ++m) {
            const int at = b[d].startups[m].indexOf(a[d].startups[m]);
            QVERIFY2(at >= 0 && at % 16 == 0, qPrintable(QStringLiteral("device %1 module %2").arg(d).arg(m)));
        }
    }
}

// Showing a device rebuilds its module data, regenerates its module commands and sums its sync-manager lengths
// again; an export made afterwards carries the same bytes as one made straight after loading.
void TestOxlRoundTrip::samplesExportTheSameOnceShown()
{
    QFETCH(QString, path);
    if (path.isEmpty())
        QSKIP("the sample folder is absent");
    QVector<str_FilenameDevice> loaded;
    if (esi_load_file(path, loaded).status != EsiLoadResult::Loaded)
        QSKIP("not a device description");
    const QByteArray unseen = exportAll(loaded);
    for (str_EtherCatDevice &device : loaded.first().device) {
        device_slotmodule_rebuild(device);
        device_modulestartup_generate(device);
        device_sm_lengths(device, SmLengthOccasion::Refresh);
    }
    const QByteArray shown = exportAll(loaded);
    const auto unseenRecords = recordWalk(unseen);
    const auto shownRecords = recordWalk(shown);
    QCOMPARE(shownRecords.size(), unseenRecords.size());
    for (int r = 0; r < unseenRecords.size(); ++r)
        QCOMPARE(shown.mid(shownRecords[r].offset, shownRecords[r].size).toHex(' '),
                 unseen.mid(unseenRecords[r].offset, unseenRecords[r].size).toHex(' '));
}

QTEST_GUILESS_MAIN(TestOxlRoundTrip)
#include "tst_oxlroundtrip.moc"
