/*
 * Builds the display rows of a device's CoE dictionary: a row for each object and, below it, the
 * sub-index rows that come from expanding its data type. coe_dictionary_rows makes the object's
 * row first and passes it to coe_datatype_rows, where DataTypeExpansion walks the dictionary's
 * types recursively and appends to the same CoeObjectRows. The order matters, because the
 * expansion replaces the value in the object's row and copies its flags into array rows.
 */
#include "derive/coerows.h"

#include "esi/xmlcharconversion.h"

#include <algorithm>

namespace {

// A CoE sub-index is 8 bits wide: an array cannot have rows beyond sub-index 255, whatever its Elements claims.
constexpr std::int64_t kLastSubIndex = 255;

QString accessText(const Flags &flags)
{
    return xmlGetStringEnumNmtoken(flags.Access);
}

// The Value column: the default text of string types, else the default number.
QString defaultText(const QByteArray &type, const struct_ObjectInfo &info)
{
    return type.contains("STRING") ? QString::fromUtf8(info.DefaultString) : QString::number(info.DefaultValue);
}

// The pattern holds %1 where the sub-index goes; the object itself is shown as sub-index 0. A type
// name with "DT" refers to a type that is expanded into rows, so its column stays blank.
CoeRow objectRow(const str_Object &object, const QString &pattern)
{
    CoeRow row;
    row.index = pattern.arg(0);
    row.name = QString::fromUtf8(object.Name);
    row.flags = accessText(object.flags);
    row.bitSize = QString::number(object.BitSize);
    row.type = object.Type.contains("DT") ? QString() : QString::fromUtf8(object.Type);
    row.value = defaultText(object.Type, object.Info);
    return row;
}

// Expands the type of one object. It keeps references to the device, the pattern and the rows, so
// all three must outlive it.
class DataTypeExpansion
{
public:
    DataTypeExpansion(const str_EtherCatDevice &device, const QString &pattern, CoeObjectRows &rows)
        : m_device(device), m_pattern(pattern), m_rows(rows)
    {
    }

    // A name without "DT" adds no rows. A type already being expanded is skipped, so one that
    // contains itself, directly or through others, does not recurse forever. It leaves the list
    // afterwards, so two sub-items side by side may use the same type.
    void expand(const QByteArray &typeName)
    {
        if (!typeName.contains("DT") || m_expanding.contains(typeName))
            return;
        m_expanding.append(typeName);
        for (const str_DataTypes &type : m_device.Dictionary.vdatatype) {
            if (type.Name == typeName) {
                addSubItemRows(type);
                addArrayRows(type);
            }
        }
        m_expanding.removeLast();
    }

private:
    void addSubItemRows(const str_DataTypes &type)
    {
        // The object whose per-sub-index infos hold the defaults: DT1018 describes object 0x1018.
        const unsigned object = xmlGetuintString(QString::fromUtf8(type.Name));
        for (int position = 0; position < type.vsubitem.size(); ++position) {
            const DataTypeSubItem &sub = type.vsubitem.at(position);
            if (position == 0) {
                // The first sub-item (the number of entries) is shown in the object's own row.
                m_rows.object.value = defaultText(sub.Type, coe_object_info(m_device, object, sub.SubIdx));
            } else if (sub.Type.contains("DT")) {
                // A nested type gets no row of its own: the rows of its contents take its place in
                // the order.
                expand(sub.Type);
            } else {
                m_rows.subIndices.append({m_pattern.arg(sub.SubIdx), QString::fromUtf8(sub.Name), accessText(sub.flag),
                                          QString::number(sub.BitSize), QString::fromUtf8(sub.Type),
                                          defaultText(sub.Type, coe_object_info(m_device, object, sub.SubIdx))});
            }
        }
    }

    void addArrayRows(const str_DataTypes &type)
    {
        if (type.varrayinfo.isEmpty())
            return;
        const ArrayInfo &array = type.varrayinfo.first();
        // Added in 64 bits before the limit is applied. LBound 1 with 4 elements gives rows 1 to
        // 4, with 1000 elements rows 1 to 255, and with 0 elements the last is 0 and no row is
        // added.
        const std::int64_t last =
            std::min<std::int64_t>(std::int64_t(array.LBound) + array.Elements - 1, kLastSubIndex);
        const QString baseSize = QString::number(coe_datatype_size(m_device, type.BaseType));
        // Array elements have no name, access or default of their own here: the name is made from
        // the sub-index, the flags come from the object's row and the value stays empty.
        for (std::int64_t subIndex = array.LBound; subIndex <= last; ++subIndex)
            m_rows.subIndices.append({m_pattern.arg(subIndex), QStringLiteral("SubIndex %1").arg(subIndex),
                                      m_rows.object.flags, baseSize, QString::fromUtf8(type.BaseType), QString()});
    }

    const str_EtherCatDevice &m_device;
    const QString &m_pattern;
    CoeObjectRows &m_rows;
    QVector<QByteArray> m_expanding; // the types being expanded, outermost first
};

} // namespace

QVector<CoeObjectRows> coe_dictionary_rows(const str_EtherCatDevice &device)
{
    QVector<CoeObjectRows> result;
    result.reserve(device.Dictionary.vobject.size());
    for (const str_Object &object : device.Dictionary.vobject) {
        const QString pattern = xmlGetStringuint(object.index) + QLatin1String(":%1");
        CoeObjectRows rows{objectRow(object, pattern), {}};
        coe_datatype_rows(device, pattern, object.Type, rows);
        result.append(rows);
    }
    return result;
}

// rows.object must be filled in beforehand, as array rows take their flags from it. Sub-index rows
// are appended to those already there.
void coe_datatype_rows(const str_EtherCatDevice &device, const QString &indexPattern, const QByteArray &type,
                       CoeObjectRows &rows)
{
    DataTypeExpansion(device, indexPattern, rows).expand(type);
}

// The sub-index serves as a position in the object's list of infos, so sub-index 3 reads the
// fourth entry. An unknown object or a list that is too short gives a value-initialized info,
// which callers cannot tell from a real one.
struct_ObjectInfo coe_object_info(const str_EtherCatDevice &device, unsigned index, unsigned subIdx)
{
    for (const str_Object &object : device.Dictionary.vobject) {
        if (object.index == index && subIdx < unsigned(object.Info.vsubitem.size()))
            return object.Info.vsubitem.at(int(subIdx)).Info.Info;
    }
    return {};
}

// In bits, from the first type of that name; 0 when the dictionary does not list it.
int coe_datatype_size(const str_EtherCatDevice &device, const QByteArray &type)
{
    for (const str_DataTypes &dataType : device.Dictionary.vdatatype) {
        if (dataType.Name == type)
            return dataType.BitSize;
    }
    return 0;
}
