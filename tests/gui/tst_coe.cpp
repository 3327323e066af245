// The CoE tab on the real window: object rows, sub-index rows of record types (nested ones included) and array
// types, and the defaults taken from the object a data type describes.
#include "tests/gui/guisupport_tabs.h"
#include "tests/testsupport_dictionary.h"
#include "ui/mainwindow.h"

#include <QTreeWidget>
#include <QtTest>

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
