#pragma once
// The device's and the modules' PDOs, PDO entries and startup commands hold the same fields under different names
// (IndexAttributes.Index and indexAttributes.index, Size and size, Bitlen and BitLen). These read and write them
// under one name, so a rule over both kinds is written once; each takes a record of either kind, const or not.

#include "model/xmlparsing.h"

#include <type_traits>

template <typename Record, typename Module>
constexpr bool is_module_record = std::is_same_v<std::remove_const_t<Record>, Module>;

template <typename Pdo> auto &pdo_index(Pdo &pdo)
{
    if constexpr (is_module_record<Pdo, modulePdo>)
        return pdo.indexAttributes.index;
    else
        return pdo.IndexAttributes.Index;
}

// The PDO's size in byte.bit.
template <typename Pdo> auto &pdo_size(Pdo &pdo)
{
    if constexpr (is_module_record<Pdo, modulePdo>)
        return pdo.size;
    else
        return pdo.Size;
}

template <typename Pdo> auto &pdo_entries(Pdo &pdo)
{
    if constexpr (is_module_record<Pdo, modulePdo>)
        return pdo.vEntry;
    else
        return pdo.Entry.vPdo_c;
}

template <typename Entry> auto &entry_index(Entry &entry)
{
    if constexpr (is_module_record<Entry, struct_moduleEntry>)
        return entry.indexAttributes.index;
    else
        return entry.Index;
}

template <typename Entry> auto &entry_bit_length(Entry &entry)
{
    if constexpr (is_module_record<Entry, struct_moduleEntry>)
        return entry.BitLen;
    else
        return entry.Bitlen;
}

template <typename Command> auto &command_index(Command &command)
{
    if constexpr (is_module_record<Command, struct_moduleInitCmd>)
        return command.indexAttributes.index;
    else
        return command.Index;
}
