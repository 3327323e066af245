// The rows of the CoE tab (derive/coerows.h): object rows, the sub-index rows a data type gives, the defaults
// taken from the object a data type describes, and the look-ups behind them.
#include "derive/coerows.h"
#include "tests/testsupport_dictionary.h"

#include <QtTest>

namespace {

CoeRow row(const char *index, const char *name, const char *flags, const char *bitSize, const char *type,
           const char *value)
{
    return {QLatin1String(index),   QLatin1String(name), QLatin1String(flags),
            QLatin1String(bitSize), QLatin1String(type), QLatin1String(value)};
}

str_EtherCatDevice dictionaryDevice()
{
    return dictionaryFile().device.first();
}

} // namespace

class TestCoeRows : public QObject
{
    Q_OBJECT
private slots:
    void objectsWithTheirSubIndexRows();
    void typeRowsGoBelowTheGivenObjectRow();
    void typesContainingEachOtherExpandOnceOnEachPath();
    void lookUpsTakeTheFirstMatch();
};

void TestCoeRows::objectsWithTheirSubIndexRows()
{
    const QVector<CoeObjectRows> rows = coe_dictionary_rows(dictionaryDevice());
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows[0], (CoeObjectRows{row("0x1000:0", "Device type", "ro", "32", "UDINT", "5001"), {}}));
    QCOMPARE(rows[1].object, row("0x1008:0", "Device name", "ro", "80", "STRING(10)", "Coupler"));
    // A record type: no Type text, the value of its first sub-item, the nested record's rows straight below,
    // their defaults from the objects the types describe (0x1018, then 0x1019, whose first sub-item comes last).
    QCOMPARE(rows[2], (CoeObjectRows{row("0x1018:0", "Identity", "ro", "144", "", "11"),
                                     {row("0x1018:1", "Vendor ID", "ro", "32", "UDINT", "154"),
                                      row("0x1018:2", "Product code", "ro", "32", "UDINT", "4660"),
                                      row("0x1018:3", "Serial", "rw", "16", "UINT", "33")}}));
    QCOMPARE(rows[4].object, row("0x1c12:0", "RxPDO assign", "rw", "80", "", "2"));
    QCOMPARE(rows[4].subIndices.size(), 4);
    QCOMPARE(rows[4].subIndices[3], row("0x1c12:4", "SubIndex 4", "rw", "16", "UINT", ""));
    QCOMPARE(rows[5].object, row("0x00:0", "Null", "ro", "32", "UDINT", "0"));
}

void TestCoeRows::typeRowsGoBelowTheGivenObjectRow()
{
    // The rows go behind those the object already has; array rows take the object row's flags, whatever they are.
    CoeObjectRows rows{row("0x2000:0", "Given", "wo", "1", "", "old"), {row("0x2000:9", "Kept", "", "", "", "")}};
    coe_datatype_rows(dictionaryDevice(), QStringLiteral("0x2000:%1"), "DT1C12", rows);
    QCOMPARE(rows.object.value, QStringLiteral("2"));
    QCOMPARE(rows.subIndices.size(), 5);
    QCOMPARE(rows.subIndices[0].name, QStringLiteral("Kept"));
    QCOMPARE(rows.subIndices[1], row("0x2000:1", "SubIndex 1", "wo", "16", "UINT", ""));

    CoeObjectRows plain{row("0x2000:0", "Plain", "ro", "8", "USINT", "7"), {}};
    coe_datatype_rows(dictionaryDevice(), QStringLiteral("0x2000:%1"), "USINT", plain);
    QCOMPARE(plain, (CoeObjectRows{row("0x2000:0", "Plain", "ro", "8", "USINT", "7"), {}}));
}

void TestCoeRows::typesContainingEachOtherExpandOnceOnEachPath()
{
    str_EtherCatDevice device;
    DataTypeSubItem toB = subItem(2, "B inside", "DTB", 8);
    DataTypeSubItem toA = subItem(2, "A inside", "DTA", 8);
    str_DataTypes a;
    a.Name = "DTA";
    a.vsubitem = {subItem(0, "count", "USINT", 8), subItem(1, "a1", "USINT", 8), toB};
    str_DataTypes b;
    b.Name = "DTB";
    b.vsubitem = {subItem(0, "count", "USINT", 8), subItem(1, "b1", "USINT", 8), toA};
    device.Dictionary.vdatatype = {a, b};
    str_Object object;
    object.index = 0x3000;
    object.Type = "DTA";
    device.Dictionary.vobject = {object};

    const QVector<CoeObjectRows> rows = coe_dictionary_rows(device);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].subIndices, (QVector<CoeRow>{row("0x3000:1", "a1", "ro", "8", "USINT", "0"),
                                                  row("0x3000:1", "b1", "ro", "8", "USINT", "0")}));
}

void TestCoeRows::lookUpsTakeTheFirstMatch()
{
    str_EtherCatDevice device = dictionaryDevice();
    // A second 0x1019 with more sub-index infos: sub-index 3 comes from the first, 5 only the second has.
    str_Object second = device.Dictionary.vobject[3];
    second.Info.vsubitem.resize(6);
    second.Info.vsubitem[3].Info.Info.DefaultValue = 99;
    second.Info.vsubitem[5].Info.Info.DefaultValue = 55;
    device.Dictionary.vobject.append(second);
    QCOMPARE(coe_object_info(device, 0x1019, 3).DefaultValue, 33u);
    QCOMPARE(coe_object_info(device, 0x1019, 5).DefaultValue, 55u);
    QCOMPARE(coe_object_info(device, 0x1019, 6), struct_ObjectInfo());
    QCOMPARE(coe_object_info(device, 0x4711, 0), struct_ObjectInfo());

    device.Dictionary.vdatatype.append(device.Dictionary.vdatatype[0]);
    device.Dictionary.vdatatype.last().BitSize = 99;
    QCOMPARE(coe_datatype_size(device, "UINT"), 16);
    QCOMPARE(coe_datatype_size(device, "uint"), 0);
}

QTEST_MAIN(TestCoeRows)
#include "tst_coerows.moc"
