#pragma once
// Rows of a modular device's slots table. The slots take consecutive rows in vslot order, each slot as many rows
// as it has instances (MaxInstances); a row's number is the placement number (Instances) of a module placed there.
// The table, inserting and deleting a module, the slot click, the default-module placement and the OXL slot
// pre-configuration all count rows with these functions, so a row always addresses the slot it shows.
//
// The rule for absurd slots: a slot claiming more than kMaxSlotRows instances takes no rows at all, here and in
// every calculation built on these functions, and so can hold no module (the window warns about it). The ESI
// reader keeps MaxInstances at 16 or less; only slots of an imported OXL file can claim more, up to 4294967295.
// Nothing counts rows one by one, so such a claim costs nothing, and rows are summed in 64 bits: a slot whose rows
// would end beyond the int range takes no rows either.

#include "model/xmlparsing.h"

constexpr std::uint32_t kMaxSlotRows = 99;

// The rows one slot takes: MaxInstances, or 0 above kMaxSlotRows.
int slot_row_count(const str_Slot &slot);

// Where a row lands: the slot's position in vslot and the instance inside the slot (row - first row of the slot).
struct SlotRowPlace
{
    int slot = -1;
    int instance = -1;
    bool isValid() const { return slot >= 0; }
};

// The slot and instance of a table row; invalid (slot -1) for a negative row or one beyond all slots.
SlotRowPlace slot_row_place(const QVector<str_Slot> &slotList, int row);

// The first row of the slot at position `slot`; -1 when the slot takes no rows or there is no such slot.
int slot_first_row(const QVector<str_Slot> &slotList, int slot);

// slot_first_row of every slot, in vslot order, in one walk over the list.
QVector<int> slot_first_rows(const QVector<str_Slot> &slotList);

// The number of rows of the whole table.
int slot_table_row_count(const QVector<str_Slot> &slotList);
