#pragma once
// One field list per record. RECORD_FIELDS(a, b, c) inside a record names its fields once, in declaration order;
// that list gives the record member-wise equality (so tests compare whole records), the field names (the JSON
// writer's keys) and a build-time check that it lists every member of the record, apart from those the record
// names in RECORD_LEAVES_OUT.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace recordfields {

// Stands in for any member in an aggregate initialisation; only used in unevaluated contexts.
struct AnyMember
{
    template <typename T> operator T() const;
};

template <typename Record, typename Indices, typename = void> struct InitialisableFrom : std::false_type
{
};
template <typename Record, std::size_t... I>
struct InitialisableFrom<Record, std::index_sequence<I...>, std::void_t<decltype(Record{(void(I), AnyMember{})...})>>
    : std::true_type
{
};

// The number of members of an aggregate: the most initialisers it takes, one per member.
template <typename Record, std::size_t N = 0> constexpr std::size_t memberCount()
{
    if constexpr (InitialisableFrom<Record, std::make_index_sequence<N + 1>>::value)
        return memberCount<Record, N + 1>();
    else
        return N;
}

constexpr std::size_t nameCount(std::string_view list)
{
    std::size_t count = 1;
    for (const char c : list)
        count += c == ',' ? 1 : 0;
    return count;
}

constexpr std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Splits the stringified field list ("a, b, c") into its names.
template <std::size_t N> constexpr std::array<std::string_view, N> splitNames(std::string_view list)
{
    std::array<std::string_view, N> names{};
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t comma = list.find(',');
        names[k] = trimmed(list.substr(0, comma));
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return names;
}

// The number of members a record names in RECORD_LEAVES_OUT, 0 when it leaves none out.
template <typename Record, typename = void> struct LeftOut
{
    static constexpr std::size_t count = 0;
};
template <typename Record> struct LeftOut<Record, std::void_t<decltype(Record::leftOutCount)>>
{
    static constexpr std::size_t count = Record::leftOutCount;
};

} // namespace recordfields

#define RECORD_FIELDS(...)                                                                                             \
    auto fields() const                                                                                                \
    {                                                                                                                  \
        using Record = std::remove_cv_t<std::remove_reference_t<decltype(*this)>>;                                     \
        static_assert(recordfields::memberCount<Record>() ==                                                           \
                          recordfields::nameCount(#__VA_ARGS__) + recordfields::LeftOut<Record>::count,                \
                      "RECORD_FIELDS must list every member of the record");                                           \
        return std::tie(__VA_ARGS__);                                                                                  \
    }                                                                                                                  \
    static constexpr auto fieldNames()                                                                                 \
    {                                                                                                                  \
        return recordfields::splitNames<recordfields::nameCount(#__VA_ARGS__)>(#__VA_ARGS__);                          \
    }

// Names the members that are deliberately not fields: no part of equality or the JSON (traces, caches).
#define RECORD_LEAVES_OUT(...) static constexpr std::size_t leftOutCount = recordfields::nameCount(#__VA_ARGS__);

template <typename Record> auto operator==(const Record &a, const Record &b) -> decltype(a.fields(), bool())
{
    return a.fields() == b.fields();
}
template <typename Record> auto operator!=(const Record &a, const Record &b) -> decltype(a.fields(), bool())
{
    return !(a == b);
}
