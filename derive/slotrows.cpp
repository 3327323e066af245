/*
 * Numbers the table rows by laying the slots end to end, each taking its row count. Every look-up
 * goes through walk_slot_rows, so they agree on the numbering. Slots of 2, 0 and 3 rows start at
 * 0, 2 and 2, and row 3 is instance 1 of the third.
 */
#include "derive/slotrows.h"

#include "tests/testsupport_workmeter.h"

#include <limits>

namespace {

// Calls visit(position, firstRow, rowCount) for every slot, in order, until visit returns true.
template <typename Visit> void walk_slot_rows(const QVector<str_Slot> &slotList, Visit visit)
{
    // 64-bit, so the sum below cannot overflow before it is compared.
    std::int64_t first = 0;
    for (int i = 0; i < slotList.size(); ++i) {
        workmeter::step();
        std::int64_t count = slot_row_count(slotList.at(i));
        // A slot that would push the total past int gets no rows, which keeps the casts below
        // exact.
        if (first + count > std::numeric_limits<int>::max())
            count = 0;
        if (visit(i, int(first), int(count)))
            return;
        first += count;
    }
}

} // namespace

int slot_row_count(const str_Slot &slot)
{
    // Too large a claim gives no rows at all; it is not cut down to the limit.
    return slot.Attributes.MaxInstances > kMaxSlotRows ? 0 : int(slot.Attributes.MaxInstances);
}

SlotRowPlace slot_row_place(const QVector<str_Slot> &slotList, int row)
{
    SlotRowPlace place;
    if (row < 0)
        return place;
    walk_slot_rows(slotList, [&](int slot, int first, int count) {
        // Also passes over slots without rows, where first + count equals first.
        if (row >= first + count)
            return false;
        place.slot = slot;
        place.instance = row - first;
        return true;
    });
    return place;
}

int slot_first_row(const QVector<str_Slot> &slotList, int slot)
{
    int result = -1;
    walk_slot_rows(slotList, [&](int position, int first, int count) {
        if (position != slot)
            return false;
        // An empty slot gives -1, as does a position outside the list.
        result = count > 0 ? first : -1;
        return true;
    });
    return result;
}

QVector<int> slot_first_rows(const QVector<str_Slot> &slotList)
{
    QVector<int> rows;
    rows.reserve(slotList.size());
    walk_slot_rows(slotList, [&](int, int first, int count) {
        // Empty slots get an entry too, so the result can be indexed by slot position.
        rows.append(count > 0 ? first : -1);
        return false;
    });
    return rows;
}

int slot_table_row_count(const QVector<str_Slot> &slotList)
{
    int total = 0;
    walk_slot_rows(slotList, [&](int, int first, int count) {
        total = first + count;
        return false;
    });
    return total;
}
