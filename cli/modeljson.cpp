/*
 * Picks the JSON form of each value by overload resolution on its C++ type. A record becomes an
 * object through its fields() tuple and fieldNames(), a list becomes an array, and both recurse
 * until a flag, number, code, token or byte string reaches the JsonWriter. A field added to a
 * record's two lists therefore needs no change here, while a field of a type that no overload
 * takes stops the build.
 */
#include "cli/modeljson.h"

#include "cli/jsonwriter.h"
#include "esi/xmlcharconversion.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace {

void writeValue(JsonWriter &json, bool flag)
{
    json.value(flag);
}

// Widens by the number's own signedness, so that the call of value() is not ambiguous between its
// bool, signed and unsigned forms. bool is an integral type too and is excluded here to keep flags
// out of the numbers.
template <typename Number>
std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, bool>> writeValue(JsonWriter &json,
                                                                                         Number number)
{
    if constexpr (std::is_signed_v<Number>)
        json.value(static_cast<std::int64_t>(number));
    else
        json.value(static_cast<std::uint64_t>(number));
}

// The model's codes (device type, sync-manager type) are written as the numbers they are.
template <typename Code> std::enable_if_t<std::is_enum_v<Code>> writeValue(JsonWriter &json, Code code)
{
    writeValue(json, static_cast<std::underlying_type_t<Code>>(code));
}

// Every float of the model is a byte.bit quantity (PDO sizes, entry offsets, sync-manager lengths).
void writeValue(JsonWriter &json, float byteBit)
{
    json.byteBitValue(byteBit);
}

// Being no template, this overload is preferred to the one for codes at an equal match, so a token
// goes out as its text and not as a number.
void writeValue(JsonWriter &json, NMTOKEN token)
{
    json.value(xmlGetStringEnumNmtoken(token).toUtf8());
}

void writeValue(JsonWriter &json, const QByteArray &utf8)
{
    json.value(utf8);
}

// Lists and records contain each other, and writeMembers finds by ordinary lookup just the
// overloads declared before it, hence these declarations ahead of the definitions.
template <typename Element> void writeValue(JsonWriter &json, const QVector<Element> &list);
template <typename Record> auto writeValue(JsonWriter &json, const Record &record) -> decltype(record.fields(), void());

// The comma fold runs from left to right, so each key is followed by its own value before the next
// key is written.
template <typename Fields, typename Names, std::size_t... I>
void writeMembers(JsonWriter &json, const Fields &fields, const Names &names, std::index_sequence<I...>)
{
    ((json.key(names[I]), writeValue(json, std::get<I>(fields))), ...);
}

// Each member goes out under its name in the record's field list, in that order.
template <typename Record> auto writeValue(JsonWriter &json, const Record &record) -> decltype(record.fields(), void())
{
    const auto fields = record.fields();
    constexpr auto names = Record::fieldNames();
    // The tuple sets the count, so fieldNames() needs a name for each field, in the same order.
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    json.beginObject();
    writeMembers(json, fields, names, std::make_index_sequence<count>());
    json.endObject();
}

template <typename Element> void writeValue(JsonWriter &json, const QVector<Element> &list)
{
    json.beginArray();
    for (const Element &element : list)
        writeValue(json, element);
    json.endArray();
}

} // namespace

void writeModelJson(JsonWriter &json, const QVector<struct_FilenameDevice> &files)
{
    writeValue(json, files);
}

void writeModelJson(JsonWriter &json, const struct_FilenameDevice &file)
{
    writeValue(json, file);
}
