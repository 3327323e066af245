/*
 * Turns PDO data into ordered startup writes. The single-form builders go through one of two
 * helpers, one for a write to a single sub-index and one for a complete-access write, and the two
 * sequence builders string those forms together. All of them return plain values and add nothing
 * to a device; the two converters at the end copy a form into the record type of the list it will
 * join. No state is shared, so the only order that matters is the one inside a returned sequence.
 */
#include "derive/commandforms.h"

#include "esi/xmlcharconversion.h"
#include "model/pdoaccess.h"

namespace {

// The templates carry the "0x" themselves, because QByteArray::number(index, 16) gives bare digits
// such as 1c12.
QByteArray comment_for(const char *text, std::uint16_t index)
{
    return QByteArray(text).replace("%1", QByteArray::number(index, 16));
}

QByteArray owned_comment(const char *devicePdo, const char *modulePdo, std::uint16_t index, PdoOwner owner)
{
    return comment_for(owner == PdoOwner::Device ? devicePdo : modulePdo, index);
}

// Entries or PDOs beyond sub-index 255 cannot be addressed in a mapping or assignment object: left out.
template <typename T> QVector<T> addressable(const QVector<T> &list)
{
    return list.size() > kMaxObjectSubIndex ? list.mid(0, kMaxObjectSubIndex) : list;
}

// The text starts with the number of values, and a blank follows each item, the last one too:
// 0x60410010 and 0x60640020 give "0x2 0x60410010 0x60640020 ". An empty list gives "0x00 ".
template <typename Value> QByteArray complete_access_text(const QVector<Value> &values)
{
    QByteArray text = xmlGetStringuintBytes(std::uint32_t(values.size())) + ' ';
    for (Value value : values)
        text += xmlGetStringuintBytes(value) + ' ';
    return text;
}

// The transition stays PS and the complete-access fields stay empty. `data` and `strData` are two
// renderings of one value and are not compared here, so a caller has to change them together.
StartupCommandForm single_write(std::uint16_t index, int subIndex, std::uint16_t dataBytes, std::uint32_t data,
                                QByteArray comment, QByteArray strData)
{
    StartupCommandForm form;
    form.index = index;
    form.subIndex = std::uint16_t(subIndex);
    form.dataBytes = dataBytes;
    form.data = data;
    form.comment = std::move(comment);
    form.strData = std::move(strData);
    return form;
}

template <typename Value>
StartupCommandForm complete_access_write(std::uint16_t index, const QVector<Value> &allValues, QByteArray comment)
{
    const QVector<Value> values = addressable(allValues); // also keeps 4 * n within the 16-bit DataBytes
    StartupCommandForm form;
    form.index = index;
    form.bIfCA = 1;
    // The count in front of the text is not part of the length: 3 values give 12.
    form.dataBytes = std::uint16_t(4 * values.size());
    form.comment = std::move(comment);
    form.strData = complete_access_text(values);
    // 16-bit PDO indexes are widened to 32 bits here, so caData matches the 4 bytes per value
    // counted above for both value types.
    for (Value value : values)
        form.caData.append(value);
    return form;
}

// The fields both records share; the caller sets the index, which the two records keep under different names.
template <typename Command> Command command_of(const StartupCommandForm &form)
{
    Command cmd;
    cmd.Transition = form.transition;
    cmd.SubIndex = decltype(cmd.SubIndex)(form.subIndex); // the device record keeps the low 8 bits
    cmd.bIfCA = form.bIfCA;
    cmd.DataBytes = form.dataBytes;
    cmd.Data = form.data;
    cmd.Comment = form.comment;
    cmd.strData = form.strData;
    cmd.m_CADataList = form.caData;
    return cmd;
}

} // namespace

// The index is widened before the shift, since a 16-bit value promoted to int would overflow from
// 0x8000 on. The masks keep an oversized field out of its neighbours: a length of 0x110 leaves
// 0x10 and does not touch the sub-index.
std::uint32_t pdo_mapping_value(std::uint16_t entryIndex, std::uint32_t subIndex, std::int32_t bitLen)
{
    return std::uint32_t(entryIndex) << 16 | (subIndex & 0xFFu) << 8 | (std::uint32_t(bitLen) & 0xFFu);
}

// The accessors hide the different field names of device and module entries, so one body serves
// both PDO types.
template <typename Pdo> QVector<std::uint32_t> pdo_mapping_values(const Pdo &pdo)
{
    QVector<std::uint32_t> values;
    for (const auto &entry : addressable(pdo_entries(pdo)))
        values.append(pdo_mapping_value(entry_index(entry), entry.SubIndex, entry_bit_length(entry)));
    return values;
}

// The template's body is only in this source file, so callers elsewhere can link just these two
// instantiations; a further PDO type needs its own line here.
template QVector<std::uint32_t> pdo_mapping_values(const str_PDOList &pdo);
template QVector<std::uint32_t> pdo_mapping_values(const modulePdo &pdo);

// Sync manager 2 gives 0x1C12. The largest number, 255, gives 0x1D0F, so the sum fits 16 bits.
std::uint16_t pdo_assignment_index(std::uint8_t smNumber)
{
    return std::uint16_t(0x1C10 + smNumber);
}

// Writes 0 to sub-index 0, the entry count. CoE devices expect this before the entries of a
// mapping object are changed.
StartupCommandForm cmdform_mapping_clear(std::uint16_t pdoIndex, PdoOwner owner)
{
    return single_write(pdoIndex, 0, 1, 0,
                        owned_comment("clear pdo 0x%1 entry", "clear mpdo 0x%1 entry", pdoIndex, owner),
                        QByteArrayLiteral("0x00 "));
}

// `k` should lie between 1 and 255: 0 would address the count, and the device record cuts off
// higher bits.
StartupCommandForm cmdform_mapping_entry(std::uint16_t pdoIndex, int k, std::uint32_t mappingValue, PdoOwner owner)
{
    return single_write(pdoIndex, k, 4, mappingValue,
                        owned_comment("download pdo 0x%1 entry", "download mpdo 0x%1 entry", pdoIndex, owner),
                        xmlGetStringuintBytes(mappingValue));
}

StartupCommandForm cmdform_mapping_count(std::uint16_t pdoIndex, int n, PdoOwner owner)
{
    return single_write(
        pdoIndex, 0, 1, std::uint32_t(n),
        owned_comment("download pdo 0x%1 entry count", "download mpdo 0x%1 entry count", pdoIndex, owner),
        xmlGetStringuintBytes(std::uint32_t(n)) + ' ');
}

// Writes the same data as the clear form; only the comment differs, as this form stands alone for
// a PDO without entries.
StartupCommandForm cmdform_mapping_empty(std::uint16_t pdoIndex, PdoOwner owner)
{
    return single_write(pdoIndex, 0, 1, 0,
                        owned_comment("download pdo 0x%1 entries", "download mpdo 0x%1 entries", pdoIndex, owner),
                        QByteArrayLiteral("0x00 "));
}

StartupCommandForm cmdform_mapping_complete(std::uint16_t pdoIndex, const QVector<std::uint32_t> &mappingValues,
                                            PdoOwner owner)
{
    return complete_access_write(
        pdoIndex, mappingValues,
        owned_comment("download pdo 0x%1 entries", "download mpdo 0x%1 entries", pdoIndex, owner));
}

// cmdform_pdo_assignment does not put this form into its sequence, so a clear in front of the
// entries has to come from the caller.
StartupCommandForm cmdform_assignment_clear(std::uint8_t smNumber)
{
    const std::uint16_t index = pdo_assignment_index(smNumber);
    return single_write(index, 0, 1, 0, comment_for("clear pdo 0x%1 entry", index), QByteArrayLiteral("0x00 "));
}

// A single entry is 2 bytes wide, the size of a PDO index, while the complete-access form takes 4
// bytes for each.
StartupCommandForm cmdform_assignment_entry(std::uint8_t smNumber, int k, std::uint16_t pdoIndex)
{
    const std::uint16_t index = pdo_assignment_index(smNumber);
    return single_write(index, k, 2, pdoIndex, comment_for("download pdo 0x%1 index", index),
                        xmlGetStringuintBytes(pdoIndex));
}

StartupCommandForm cmdform_assignment_count(std::uint8_t smNumber, int n)
{
    const std::uint16_t index = pdo_assignment_index(smNumber);
    return single_write(index, 0, 1, std::uint32_t(n), comment_for("download pdo 0x%1  count", index),
                        xmlGetStringuintBytes(std::uint32_t(n)) + ' ');
}

StartupCommandForm cmdform_assignment_complete(std::uint8_t smNumber, const QVector<std::uint16_t> &pdoIndexes)
{
    const std::uint16_t index = pdo_assignment_index(smNumber);
    return complete_access_write(index, pdoIndexes, comment_for("download mpdo 0x%1 entries", index));
}

StartupCommandForm cmdform_eoe_init()
{
    StartupCommandForm form = single_write(0, 0, 1, 0, QByteArrayLiteral("eoeinit"), QByteArrayLiteral(" "));
    // single_write takes no transition, so the default PS is replaced afterwards.
    form.transition = IP_PS;
    return form;
}

QVector<StartupCommandForm> cmdform_pdo_mapping(std::uint16_t pdoIndex, const QVector<std::uint32_t> &mappingValues,
                                                PdoOwner owner, bool completeAccess)
{
    // Cutting the list before anything is built keeps count and entries in step: 300 values give
    // 255 entry writes and a count of 255.
    const QVector<std::uint32_t> values = addressable(mappingValues);
    // Tested before complete access, so an empty PDO gets the plain one-byte write in both modes.
    if (values.isEmpty())
        return {cmdform_mapping_empty(pdoIndex, owner)};
    if (completeAccess)
        return {cmdform_mapping_complete(pdoIndex, values, owner)};
    // The count is 0 while the entries change and gets its final value last. Two values give four
    // writes: sub-index 0 = 0, sub-index 1, sub-index 2, sub-index 0 = 2.
    QVector<StartupCommandForm> forms{cmdform_mapping_clear(pdoIndex, owner)};
    for (int k = 1; k <= values.size(); ++k)
        forms.append(cmdform_mapping_entry(pdoIndex, k, values.at(k - 1), owner));
    forms.append(cmdform_mapping_count(pdoIndex, values.size(), owner));
    return forms;
}

QVector<StartupCommandForm> cmdform_pdo_assignment(std::uint8_t smNumber, const QVector<std::uint16_t> &pdoIndexes,
                                                   bool completeAccess)
{
    const QVector<std::uint16_t> pdos = addressable(pdoIndexes);
    // Here complete access is tested first, so an empty list still gives one command, with 0 data
    // bytes and the text "0x00 ".
    if (completeAccess)
        return {cmdform_assignment_complete(smNumber, pdos)};
    QVector<StartupCommandForm> forms;
    for (int k = 1; k <= pdos.size(); ++k)
        forms.append(cmdform_assignment_entry(smNumber, k, pdos.at(k - 1)));
    // Without PDOs the result is an empty list, not a count of 0.
    if (!pdos.isEmpty())
        forms.append(cmdform_assignment_count(smNumber, pdos.size()));
    return forms;
}

str_InitCmd cmdform_to_device_command(const StartupCommandForm &form)
{
    auto cmd = command_of<str_InitCmd>(form);
    cmd.Index = form.index;
    return cmd;
}

str_moduleInitCmd cmdform_to_module_command(const StartupCommandForm &form)
{
    auto cmd = command_of<str_moduleInitCmd>(form);
    cmd.indexAttributes.index = form.index;
    return cmd;
}
