// The CoE tab on the real window: object rows, sub-index rows of record types (nested ones included) and array
// types, and the defaults taken from the object a data type describes.
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"

#include <QTreeWidget>
#include <QtTest>

namespace {

DataTypeSubItem subItem(std::uint32_t subIdx, const char *name, const char *type, int bits, NMTOKEN access = ro)
{
    DataTypeSubItem sub;
    sub.SubIdx = subIdx;
    sub.Name = name;
    sub.Type = type;
    sub.BitSize = bits;
    sub.flag.Access = access;
    return sub;
}

str_DataTypes dataType(const char *name, int bits, QVector<DataTypeSubItem> subs)
{
    str_DataTypes type;
    type.Name = name;
    type.BitSize = bits;
    type.vsubitem = subs;
    return type;
}

str_DataTypes arrayType(const char *name, const char *baseType, int lBound, int elements)
{
    str_DataTypes type;
    type.Name = name;
    type.BaseType = baseType;
    type.varrayinfo = {ArrayInfo{lBound, elements}};
    return type;
}

str_Object object(std::uint16_t index, const char *name, const char *type, int bits, NMTOKEN access,
                  QVector<std::uint32_t> subDefaults = {})
{
    str_Object o;
    o.index = index;
    o.Name = name;
    o.Type = type;
    o.BitSize = bits;
    o.flags.Access = access;
    for (std::uint32_t value : subDefaults) {
        struct_Subitem sub;
        sub.Info.Info.DefaultValue = value;
        o.Info.vsubitem.append(sub);
    }
    return o;
}

// Objects: 0x1000 (UDINT 5001), 0x1008 (a string), 0x1018 (record DT1018 whose fourth sub-item is the record
// DT1019), 0x1019 (UDINT, its sub-index infos give DT1019's defaults), 0x1c12 (record DT1C12 whose second
// sub-item is the array DT1C12ARR of UINT), object 0 (UDINT).
struct_FilenameDevice dictionaryFile()
{
    struct_EtherCatDevice device;
    device.Name = "Dictionary device";
    auto &dictionary = device.Dictionary;
    dictionary.vdatatype = {
        dataType("UINT", 16, {}),
        dataType("DT1018", 144,
                 {subItem(0, "SubIndex 000", "USINT", 8), subItem(1, "Vendor ID", "UDINT", 32),
                  subItem(2, "Product code", "UDINT", 32), subItem(3, "Extra", "DT1019", 32)}),
        dataType("DT1019", 32, {subItem(0, "SubIndex 000", "USINT", 8), subItem(3, "Serial", "UINT", 16, rw)}),
        dataType("DT1C12", 80, {subItem(0, "SubIndex 000", "USINT", 8), subItem(1, "Elements", "DT1C12ARR", 64)}),
        arrayType("DT1C12ARR", "UINT", 1, 4),
    };
    str_Object deviceType = object(0x1000, "Device type", "UDINT", 32, ro);
    deviceType.Info.DefaultValue = 5001;
    str_Object deviceName = object(0x1008, "Device name", "STRING(10)", 80, ro);
    deviceName.Info.DefaultString = "Coupler";
    dictionary.vobject = {deviceType,
                          deviceName,
                          object(0x1018, "Identity", "DT1018", 144, ro, {4, 0x9a, 0x1234}),
                          object(0x1019, "Other", "UDINT", 32, rw, {11, 0, 0, 33}),
                          object(0x1c12, "RxPDO assign", "DT1C12", 80, rw, {2}),
                          object(0, "Null", "UDINT", 32, ro)};
    struct_FilenameDevice file;
    file.xmlfilepath = "/fixtures/coe.xml";
    file.device = {device};
    return file;
}

} // namespace

class TestCoe : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void objectRows();
    void recordTypeWithNestedRecord();
    void recordDefaultsComeFromTheDescribedObject();
    void arrayRows_data();
    void arrayRows();
    void typeContainingItselfExpandsOnce();
    void deviceWithoutDictionaryShowsNothing();

private:
    QTreeWidget *tree() { return window->findChild<QTreeWidget *>(QStringLiteral("CoeTree")); }
    QTreeWidgetItem *objectRow(const char *indexText);

    FakeDialogs *dialogs = nullptr;
    MainWindow *window = nullptr;
};

QStringList texts(const QTreeWidgetItem *item)
{
    QStringList columns;
    for (int column = 0; column < 6; ++column)
        columns << item->text(column);
    return columns;
}

void TestCoe::init()
{
    dialogs = new FakeDialogs;
    window = new MainWindow;
    window->show();
    loadAndSelect(*window, dictionaryFile());
}

void TestCoe::cleanup()
{
    delete window;
    delete dialogs;
    g_xmlfiledevices.clear();
}

QTreeWidgetItem *TestCoe::objectRow(const char *indexText)
{
    const QList<QTreeWidgetItem *> found = tree()->findItems(QLatin1String(indexText), Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

void TestCoe::objectRows()
{
    QCOMPARE(tree()->topLevelItemCount(), 6);
    QCOMPARE(texts(tree()->topLevelItem(0)), strings({"0x1000:0", "Device type", "ro", "32", "UDINT", "5001"}));
    QCOMPARE(tree()->topLevelItem(0)->childCount(), 0);
    QCOMPARE(texts(tree()->topLevelItem(1)), strings({"0x1008:0", "Device name", "ro", "80", "STRING(10)", "Coupler"}));
    QCOMPARE(texts(tree()->topLevelItem(5)), strings({"0x00:0", "Null", "ro", "32", "UDINT", "0"}));
    // Record types leave the Type column empty; object indices are lower case.
    QCOMPARE(tree()->topLevelItem(4)->text(0), QStringLiteral("0x1c12:0"));
    QCOMPARE(tree()->topLevelItem(4)->text(4), QString());
    QVERIFY(tree()->topLevelItem(2)->isExpanded());
    QCOMPARE(boxes(*dialogs), QStringList());
}

void TestCoe::recordTypeWithNestedRecord()
{
    QTreeWidgetItem *identity = objectRow("0x1018:0");
    QVERIFY(identity);
    // The first sub-item gives no row; the nested record's rows come straight below the object.
    QCOMPARE(identity->childCount(), 3);
    QCOMPARE(texts(identity->child(0)).mid(0, 5), strings({"0x1018:1", "Vendor ID", "ro", "32", "UDINT"}));
    QCOMPARE(texts(identity->child(1)).mid(0, 5), strings({"0x1018:2", "Product code", "ro", "32", "UDINT"}));
    QCOMPARE(texts(identity->child(2)).mid(0, 5), strings({"0x1018:3", "Serial", "rw", "16", "UINT"}));
    QCOMPARE(identity->child(2)->childCount(), 0);
}

void TestCoe::recordDefaultsComeFromTheDescribedObject()
{
    QTreeWidgetItem *identity = objectRow("0x1018:0");
    QCOMPARE(identity->child(0)->text(5), QStringLiteral("154"));
    QCOMPARE(identity->child(1)->text(5), QStringLiteral("4660"));
    // DT1019's rows take their defaults from object 0x1019, its first sub-item last sets the object's value.
    QCOMPARE(identity->child(2)->text(5), QStringLiteral("33"));
    QCOMPARE(identity->text(5), QStringLiteral("11"));
    QCOMPARE(objectRow("0x1c12:0")->text(5), QStringLiteral("2"));
}

void TestCoe::arrayRows_data()
{
    QTest::addColumn<int>("lBound");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QStringList>("indexes");
    QTest::newRow("from 1") << 1 << 4 << strings({"0x1c12:1", "0x1c12:2", "0x1c12:3", "0x1c12:4"});
    QTest::newRow("from 0") << 0 << 4 << strings({"0x1c12:0", "0x1c12:1", "0x1c12:2", "0x1c12:3"});
    QTest::newRow("no elements") << 1 << 0 << QStringList();
    QTest::newRow("negative elements") << 1 << -3 << QStringList();
}

void TestCoe::arrayRows()
{
    QFETCH(int, lBound);
    QFETCH(int, elements);
    QFETCH(QStringList, indexes);
    struct_FilenameDevice file = dictionaryFile();
    file.device[0].Dictionary.vdatatype[4].varrayinfo = {ArrayInfo{lBound, elements}};
    loadAndSelect(*window, file);
    QTreeWidgetItem *assign = objectRow("0x1c12:0");
    QCOMPARE(assign->childCount(), indexes.size());
    for (int i = 0; i < indexes.size(); ++i) {
        const QString subIndex = QString::number(lBound + i);
        QCOMPARE(texts(assign->child(i)),
                 (QStringList{indexes[i], QStringLiteral("SubIndex ") + subIndex, QStringLiteral("rw"),
                              QStringLiteral("16"), QStringLiteral("UINT"), QString()}));
    }
}

void TestCoe::typeContainingItselfExpandsOnce()
{
    // A faulty file: a record whose sub-item has the record's own type, and an array claiming a billion
    // elements. Sub-indexes are 8 bits wide, so the array shows sub-indexes 1 to 255.
    struct_FilenameDevice file = dictionaryFile();
    auto &types = file.device[0].Dictionary.vdatatype;
    types[2].vsubitem.append(subItem(4, "Again", "DT1019", 32));
    types[4].varrayinfo = {ArrayInfo{1, 1000000000}};
    loadAndSelect(*window, file);
    QTreeWidgetItem *identity = objectRow("0x1018:0");
    QCOMPARE(identity->childCount(), 3);
    QTreeWidgetItem *assign = objectRow("0x1c12:0");
    QCOMPARE(assign->childCount(), 255);
    QCOMPARE(assign->child(254)->text(0), QStringLiteral("0x1c12:255"));
}

void TestCoe::deviceWithoutDictionaryShowsNothing()
{
    struct_FilenameDevice file = dictionaryFile();
    file.device[0].Dictionary = {};
    loadAndSelect(*window, file);
    QCOMPARE(tree()->topLevelItemCount(), 0);
}

QTEST_MAIN(TestCoe)
#include "tst_coe.moc"
