// The rows of the slots table.
#include "derive/slotrows.h"
#include "tst_derive_helpers.h"

#include <QtTest>

// The mapping is tested in both directions, from a row to slot and instance and from a slot back
// to its first row, as the two must agree for every row shown.
class TestSlotRows : public QObject
{
    Q_OBJECT
private slots:
    void slotRows_data();
    void slotRows();
    void slotRowsHugeClaims();
};

void TestSlotRows::slotRows_data()
{
    QTest::addColumn<QVector<uint>>("instances");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("instance");
    // These counts give slot 0 row 0, slot 1 rows 1 to 3 and slot 2 rows 4 and 5, so row 3 is
    // instance 2 of slot 1 and row 6 is past the end.
    const QVector<uint> usual{1, 3, 2};
    QTest::newRow("first row") << usual << 0 << 0 << 0;
    QTest::newRow("second slot starts at 1") << usual << 1 << 1 << 0;
    QTest::newRow("inside second slot") << usual << 3 << 1 << 2;
    QTest::newRow("third slot") << usual << 4 << 2 << 0;
    QTest::newRow("last row") << usual << 5 << 2 << 1;
    QTest::newRow("beyond all slots") << usual << 6 << -1 << -1;
    QTest::newRow("negative row") << usual << -1 << -1 << -1;
    QTest::newRow("slot without instances takes no row") << QVector<uint>{0, 2} << 0 << 1 << 0;
    // 99 is the largest count that still takes rows, here 0 to 98, so the next slot starts at row
    // 99. With 100 the slot takes none and the next one starts at row 0.
    QTest::newRow("99 instances are shown") << QVector<uint>{99, 1} << 99 << 1 << 0;
    QTest::newRow("100 instances take no row") << QVector<uint>{100, 1} << 0 << 1 << 0;
    // The count stays unsigned throughout; read as a signed number it would become -1 and pull the
    // following rows backwards.
    QTest::newRow("4294967295 instances take no row") << QVector<uint>{4294967295u, 2} << 1 << 1 << 1;
    QTest::newRow("no slots") << QVector<uint>{} << 0 << -1 << -1;
}

void TestSlotRows::slotRows()
{
    QFETCH(QVector<uint>, instances);
    QFETCH(int, row);
    QFETCH(int, slot);
    QFETCH(int, instance);
    QVector<str_Slot> slotList;
    for (uint count : instances)
        slotList.append(slotWith(count));
    const SlotRowPlace place = slot_row_place(slotList, row);
    QCOMPARE(place.slot, slot);
    QCOMPARE(place.instance, instance);
    // A row without a slot gives -1 for both numbers, and isValid must agree with that.
    QCOMPARE(place.isValid(), slot >= 0);
    if (place.isValid()) // and back: the slot's first row plus the instance is the row
        QCOMPARE(slot_first_row(slotList, place.slot) + place.instance, row);
}

// Only slots 0 and 3 take rows, 0 to 2 and 3 to 4, which makes five. A slot without rows and a
// slot number outside the list both answer -1.
void TestSlotRows::slotRowsHugeClaims()
{
    const QVector<str_Slot> slotList{slotWith(3), slotWith(4294967295u), slotWith(0), slotWith(2)};
    QCOMPARE(slot_first_row(slotList, 0), 0);
    QCOMPARE(slot_first_row(slotList, 1), -1);
    QCOMPARE(slot_first_row(slotList, 2), -1);
    QCOMPARE(slot_first_row(slotList, 3), 3);
    QCOMPARE(slot_first_row(slotList, 4), -1);
    QCOMPARE(slot_first_row(slotList, -1), -1);
    QCOMPARE(slot_table_row_count(slotList), 5);
    QCOMPARE(slot_row_count(slotList.at(1)), 0);
    // Rows never pass the int range, however many slots claim the maximum that is still shown.
    const QVector<str_Slot> many(100000, slotWith(99));
    // 100000 * 99 is 9900000, far below the int limit, and the last row, 9899999, belongs to the
    // last slot.
    QCOMPARE(slot_table_row_count(many), 9900000);
    QCOMPARE(slot_row_place(many, 9899999).slot, 99999);
}

QTEST_APPLESS_MAIN(TestSlotRows)
#include "tst_slotrows.moc"
