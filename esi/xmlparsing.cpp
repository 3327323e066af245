#include "esi/xmlparsing.h"

#include "derive/bytebit.h"
#include "derive/derivation.h"
#include "esi/documentparse.h"
#include "esi/esinode.h"
#include "esi/fast/fastdocument.h"
#include "esi/xmlcharconversion.h"
#include "model/globals.h"
#include "model/loadtexts.h"
#include "platform/memory.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Small tree helpers, for either tree (esi/esinode.h)

// The first element among node and the siblings after it, null when there is none.
template <typename Node> Node elementFrom(Node node)
{
    while (!node.isNull() && !node.isElement())
        node = node.nextSibling();
    return node;
}

template <typename Node> Node firstChildElementOf(const Node &parent)
{
    return elementFrom(parent.firstChild());
}

template <typename Node> Node nextElementOf(const Node &element)
{
    return elementFrom(element.nextSibling());
}

// visit(child, tag) gets each child element with its tag name, fetched once.
template <typename Node, typename Visit> void forEachChildElement(const Node &parent, Visit visit)
{
    for (Node child = firstChildElementOf(parent); !child.isNull(); child = nextElementOf(child))
        visit(child, child.tag());
}

// Visits every element below root in document order without recursion, so that no nesting depth can exhaust the
// stack. visit(element, tag, parentTag) returns whether to go on into the element's children.
template <typename Node, typename Visit> void walkDescendants(const Node &root, Visit visit)
{
    using Tag = typename Node::Tag;
    QVector<Tag> parentTags{root.tag()}; // parentTags.last() is the tag name of element's parent
    Node element = firstChildElementOf(root);
    while (!element.isNull()) {
        const Tag tag = element.tag();
        Node next = visit(element, tag, parentTags.last()) ? firstChildElementOf(element) : Node();
        if (!next.isNull()) {
            parentTags.append(tag);
            element = next;
            continue;
        }
        for (next = nextElementOf(element); next.isNull() && parentTags.size() > 1; next = nextElementOf(element)) {
            parentTags.removeLast();
            element = element.parent();
        }
        element = next;
    }
}

// The model keeps texts as UTF-8. Most texts of a file are ASCII, their own UTF-8 form, copied here into a block of
// their size (QString::toUtf8 reserves three bytes per character and keeps them).
QByteArray utf8Of(const QString &text)
{
    if (text.isEmpty()) // null stays null, empty stays empty
        return text.toUtf8();
    const QChar *chars = text.constData();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (int i = 0; i < text.size(); ++i) {
        if (chars[i].unicode() >= 0x80)
            return text.toUtf8();
        out[i] = char(chars[i].unicode());
    }
    return bytes;
}

// The fast tree's texts are UTF-8 already.
QByteArray utf8Of(const FastText &text)
{
    if (!text.storage.isNull())
        return text.storage;
    return QByteArray(text.view.data, text.view.size);
}

// A text's length as QString::size gives it.
int utf16SizeOf(const QString &text)
{
    return text.size();
}

int utf16SizeOf(const FastText &text)
{
    return text.view.utf16Size();
}

template <typename Node> QByteArray textOf(const Node &element)
{
    return utf8Of(element.text());
}

// Tag names against ASCII names, compared here in place: the reader compares some names for every element, and
// the size test alone rejects most.
bool isTag(QStringView tag, const char *name, int size)
{
    if (tag.size() != size)
        return false;
    const QChar *tagChars = tag.data();
    for (int i = 0; i < size; ++i) {
        if (tagChars[i].unicode() != ushort(uchar(name[i])))
            return false;
    }
    return true;
}

bool isTag(Utf8View tag, const char *name, int size)
{
    return tag.size == size && std::memcmp(tag.data, name, size_t(size)) == 0;
}

QStringView partOf(const QString &tag, int at, int size)
{
    return QStringView(tag.constData() + at, size);
}

Utf8View partOf(Utf8View tag, int at, int size)
{
    return Utf8View{tag.data + at, size};
}

int sizeOf(const QString &tag)
{
    return tag.size();
}

int sizeOf(Utf8View tag)
{
    return tag.size;
}

// Names are literals: their length is known without counting.
template <typename Tag, int N> bool is(const Tag &tag, const char (&name)[N])
{
    return isTag(tag, name, N - 1);
}

// Whether the tag name holds the ASCII name anywhere, case-sensitive; tag names are short.
template <typename Tag, int N> bool holds(const Tag &tag, const char (&name)[N])
{
    for (int at = 0; at + (N - 1) <= sizeOf(tag); ++at) {
        if (isTag(partOf(tag, at, N - 1), name, N - 1))
            return true;
    }
    return false;
}

template <typename Node, int N> bool isNamed(const Node &element, const char (&name)[N])
{
    return is(element.tag(), name);
}

template <typename Node> std::uint32_t uintOf(const Node &element)
{
    return xmlGetuintString(element.text());
}

// Readers take each attribute an element carries; one it does not carry leaves its field as it is: the zero value
// of a fresh record, a default set before, or what an earlier element of the same kind set. True when it carries it.
template <typename Node, typename Field, typename Convert>
bool readAttribute(const Node &element, QLatin1String name, Field &field, Convert convert)
{
    typename Node::Text value;
    if (!element.attribute(name, value))
        return false;
    field = Field(convert(value));
    return true;
}

template <typename Node, typename Field> bool uintAttribute(const Node &element, QLatin1String name, Field &field)
{
    return readAttribute(element, name, field, [](const auto &text) { return xmlGetuintString(text); });
}

template <typename Node> void flagAttribute(const Node &element, QLatin1String name, bool &field)
{
    readAttribute(element, name, field, [](const auto &text) { return xmlGetboolean(text); });
}

template <typename Node> void tokenAttribute(const Node &element, QLatin1String name, NMTOKEN &field)
{
    readAttribute(element, name, field, [](const auto &text) { return xmlGetEnumNmtoken(text); });
}

template <typename Node> void textAttribute(const Node &element, QLatin1String name, QByteArray &field)
{
    readAttribute(element, name, field, [](const auto &text) { return utf8Of(text); });
}

// Running bit sums wrap like the 32-bit sums they are instead of overflowing into undefined behaviour.
std::int32_t addBits(std::int32_t sum, std::int32_t bits)
{
    return std::int32_t(std::uint32_t(sum) + std::uint32_t(bits));
}

// The children that device and module startup commands read alike: Transition, Data (a string of hexadecimal
// byte pairs, first byte first) and Comment. False for any other child.
template <typename Node, typename Command>
bool readCommonCommandChild(const Node &child, const typename Node::Tag &tag, Command &command)
{
    if (is(tag, "Transition")) {
        command.Transition = xmlGetEnumNmtoken(child.text());
    } else if (is(tag, "Data")) {
        const auto text = child.text();
        command.DataBytes = std::uint16_t(utf16SizeOf(text) / 2);
        command.Data = xmlGetuintStringBigEnd(text);
        command.strData = xmlGetStringuintBytes(command.Data);
    } else if (is(tag, "Comment")) {
        command.Comment = textOf(child);
    } else {
        return false;
    }
    return true;
}

template <typename Node> void readFlags(const Node &flagsElement, Flags &flags)
{
    forEachChildElement(flagsElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Access"))
            flags.Access = xmlGetEnumNmtoken(child.text());
        else if (is(tag, "Category"))
            flags.Category = xmlGetEnumNmtoken(child.text());
        else if (is(tag, "Backup"))
            flags.Backup = std::int32_t(uintOf(child));
        else if (is(tag, "Setting"))
            flags.Setting = std::int32_t(uintOf(child));
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Dictionary (shared by devices and modules)

template <typename Node> DataTypeSubItem dataTypeSubItemOf(const Node &subItemElement)
{
    DataTypeSubItem subItem;
    forEachChildElement(subItemElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "SubIdx"))
            subItem.SubIdx = uintOf(child);
        else if (is(tag, "Name"))
            subItem.Name = textOf(child);
        else if (is(tag, "Type"))
            subItem.Type = textOf(child);
        else if (is(tag, "BitSize"))
            subItem.BitSize = std::int32_t(uintOf(child));
        else if (is(tag, "BitOffs"))
            subItem.BitOffs = std::int32_t(uintOf(child));
        else if (is(tag, "Flags"))
            readFlags(child, subItem.flag);
    });
    return subItem;
}

template <typename Node> ArrayInfo arrayInfoOf(const Node &arrayInfoElement)
{
    ArrayInfo arrayInfo;
    forEachChildElement(arrayInfoElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "LBound"))
            arrayInfo.LBound = std::int32_t(uintOf(child));
        else if (is(tag, "Elements"))
            arrayInfo.Elements = std::int32_t(uintOf(child));
    });
    return arrayInfo;
}

template <typename Node> EnumInfo enumInfoOf(const Node &enumInfoElement)
{
    EnumInfo enumInfo;
    forEachChildElement(enumInfoElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Name"))
            enumInfo.Name = textOf(child);
        else if (is(tag, "Enum"))
            enumInfo.Enum = std::int32_t(uintOf(child));
        else if (is(tag, "Comment"))
            enumInfo.Comment = textOf(child);
    });
    return enumInfo;
}

template <typename Node> struct_DataTypes dataTypeOf(const Node &dataTypeElement)
{
    struct_DataTypes dataType;
    forEachChildElement(dataTypeElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Name"))
            dataType.Name = textOf(child);
        else if (is(tag, "BaseType"))
            dataType.BaseType = textOf(child);
        else if (is(tag, "BitSize"))
            dataType.BitSize = std::int32_t(uintOf(child));
        else if (is(tag, "SubItem"))
            dataType.vsubitem.append(dataTypeSubItemOf(child));
        else if (is(tag, "ArrayInfo"))
            dataType.varrayinfo.append(arrayInfoOf(child));
        else if (is(tag, "EnumInfo"))
            dataType.venuminfo.append(enumInfoOf(child));
    });
    return dataType;
}

template <typename Node> void appendDataTypes(const Node &dataTypesElement, QVector<struct_DataTypes> &dataTypes)
{
    forEachChildElement(dataTypesElement,
                        [&](const Node &child, const auto &) { dataTypes.append(dataTypeOf(child)); });
}

// String objects keep their default as text; all others carry hexadecimal bytes, first byte lowest.
template <typename Node>
void readDefaultData(const Node &defaultData, const QByteArray &objectType, struct_ObjectInfo &info)
{
    if (objectType.contains("STRING"))
        info.DefaultString = textOf(defaultData);
    else
        info.DefaultValue = xmlGetuintStringBigEnd(defaultData.text());
}

template <typename Node> struct_Subitem objectSubitemOf(const Node &subItemElement, const QByteArray &objectType)
{
    struct_Subitem subitem;
    forEachChildElement(subItemElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Name")) {
            subitem.Name = textOf(child);
        } else if (is(tag, "Info")) {
            struct_ObjectInfo &info = subitem.Info.Info;
            forEachChildElement(child, [&](const Node &infoChild, const auto &infoTag) {
                if (is(infoTag, "DefaultData"))
                    readDefaultData(infoChild, objectType, info);
                else if (is(infoTag, "MinData"))
                    info.MinData = uintOf(infoChild);
                else if (is(infoTag, "MaxData"))
                    info.MaxData = uintOf(infoChild);
            });
        }
    });
    return subitem;
}

// Only the Type read so far decides how defaults are read: a Type after Info is not known yet.
template <typename Node> struct_Object objectOf(const Node &objectElement)
{
    struct_Object object;
    forEachChildElement(objectElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Index")) {
            object.index = std::uint16_t(uintOf(child));
        } else if (is(tag, "Name")) {
            object.Name = textOf(child);
        } else if (is(tag, "Type")) {
            object.Type = textOf(child);
        } else if (is(tag, "Comment")) {
            object.Comment = textOf(child);
        } else if (is(tag, "BitSize")) {
            object.BitSize = std::int32_t(uintOf(child));
        } else if (is(tag, "Info")) {
            forEachChildElement(child, [&](const Node &infoChild, const auto &infoTag) {
                if (is(infoTag, "SubItem"))
                    object.Info.vsubitem.append(objectSubitemOf(infoChild, object.Type));
                else if (is(infoTag, "DefaultData"))
                    readDefaultData(infoChild, object.Type, object.Info);
            });
        } else if (is(tag, "Flags")) {
            readFlags(child, object.flags);
        }
    });
    return object;
}

template <typename Node> void appendObjects(const Node &objectsElement, QVector<struct_Object> &objects)
{
    forEachChildElement(objectsElement, [&](const Node &child, const auto &) { objects.append(objectOf(child)); });
}

// ---------------------------------------------------------------------------------------------------------------
// Device PDOs and startup commands

template <typename Node> struct_EntryPDOContent devicePdoEntryOf(const Node &entryElement, std::int32_t &bitSum)
{
    struct_EntryPDOContent entry;
    entry.Offs = bytebit_from_bits(bitSum);
    forEachChildElement(entryElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Index")) {
            entry.Index = std::uint16_t(uintOf(child));
        } else if (is(tag, "SubIndex")) {
            entry.SubIndex = uintOf(child);
        } else if (is(tag, "BitLen")) {
            entry.Bitlen = std::int32_t(uintOf(child));
            bitSum = addBits(bitSum, entry.Bitlen);
        } else if (is(tag, "Name")) {
            const QByteArray name = textOf(child);
            if (!name.isEmpty())
                entry.Name = name;
        } else if (is(tag, "DataType")) {
            entry.DataType = textOf(child);
        }
    });
    return entry;
}

template <typename Node> struct_PDOList devicePdoOf(const Node &pdoElement)
{
    struct_PDOList pdo;
    // A device PDO without Sm is an alternative or optional one that the device does not assign by default: it
    // belongs to no sync manager, so it counts in no length, like a module PDO without Sm.
    pdo.Attributes.SM = -1;
    uintAttribute(pdoElement, QLatin1String("Sm"), pdo.Attributes.SM);
    flagAttribute(pdoElement, QLatin1String("Mandatory"), pdo.Attributes.Mandatory);
    flagAttribute(pdoElement, QLatin1String("Fixed"), pdo.Attributes.Fixed);
    uintAttribute(pdoElement, QLatin1String("Su"), pdo.Attributes.SU);
    uintAttribute(pdoElement, QLatin1String("OSFac"), pdo.Attributes.m_OSFac);
    uintAttribute(pdoElement, QLatin1String("OSMin"), pdo.Attributes.m_OSMin);
    uintAttribute(pdoElement, QLatin1String("OSMax"), pdo.Attributes.m_OSMax);
    uintAttribute(pdoElement, QLatin1String("OSIndexInc"), pdo.Attributes.m_OSIndexInc);
    std::int32_t bitSum = 0;
    forEachChildElement(pdoElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Index"))
            pdo.IndexAttributes.Index = std::uint16_t(uintOf(child));
        else if (is(tag, "Name"))
            pdo.Name = textOf(child);
        else if (is(tag, "Entry"))
            pdo.Entry.vPdo_c.append(devicePdoEntryOf(child, bitSum));
    });
    pdo.Size = bytebit_from_bits(bitSum);
    return pdo;
}

template <typename Node> struct_InitCmd deviceInitCmdOf(const Node &initCmdElement)
{
    struct_InitCmd command;
    forEachChildElement(initCmdElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Index"))
            command.Index = std::uint16_t(uintOf(child));
        else if (is(tag, "SubIndex"))
            command.SubIndex = std::uint8_t(uintOf(child));
        else
            readCommonCommandChild(child, tag, command);
    });
    return command;
}

template <typename Node> void readCoE(const Node &coe, str_EtherCatDevice &device)
{
    auto &attributes = device.Mailbox.COE.Attributes;
    flagAttribute(coe, QLatin1String("SdoInfo"), attributes.SdoInfo);
    flagAttribute(coe, QLatin1String("PdoAssign"), attributes.PdoAssign);
    flagAttribute(coe, QLatin1String("PdoUpload"), attributes.PdoUpload);
    flagAttribute(coe, QLatin1String("PdoConfig"), attributes.PdoConfig);
    flagAttribute(coe, QLatin1String("SegmentedSdo"), attributes.SegmentedSdo);
    flagAttribute(coe, QLatin1String("DiagHistory"), attributes.DiagHistory);
    forEachChildElement(coe, [&](const Node &child, const auto &tag) {
        if (is(tag, "InitCmd"))
            device.Mailbox.COE.InitCmd.vinitcmd.append(deviceInitCmdOf(child));
    });
}

// Files generated from a slave's EEPROM name no sync manager; there the control byte tells what each one is: its
// operation mode (bits 0-1: 2 mailbox, 0 buffered) and direction (bits 2-3: 1 written by the master, 0 read). A
// missing or zero control byte, or any other combination, gives MBoxOut as any unknown name does.
enum_OXL_SMFMMU_TYPE syncManagerTypeOfControlByte(std::uint32_t controlByte)
{
    if (controlByte == 0)
        return OXL_MBoxOut;
    switch (controlByte & 0xf) {
    case 0x6: // mailbox, written by the master
        return OXL_MBoxOut;
    case 0x2: // mailbox, read by the master
        return OXL_MBoxIn;
    case 0x4: // buffered, written by the master
        return OXL_Outputs;
    case 0x0: // buffered, read by the master
        return OXL_Inputs;
    default:
        return OXL_MBoxOut;
    }
}

enum_OXL_SMFMMU_TYPE syncManagerTypeOf(const QByteArray &name, std::uint32_t controlByte)
{
    if (name.isEmpty())
        return syncManagerTypeOfControlByte(controlByte);
    if (name == "MBoxIn")
        return OXL_MBoxIn;
    if (name == "Outputs")
        return OXL_Outputs;
    if (name == "Inputs")
        return OXL_Inputs;
    return OXL_MBoxOut; // MBoxOut, and whatever else a file writes
}

// A process-data sync manager whose ControlByte says the other direction than its text is typed by the ControlByte:
// the data on it runs that way, and the type decides which PDOs make up its length. Only the direction bits (2-3: 01
// written by the master, 00 read by it) count; the mode bits do not.
enum_OXL_SMFMMU_TYPE processDataTypeOfDirection(enum_OXL_SMFMMU_TYPE type, std::uint32_t controlByte)
{
    const std::uint32_t direction = (controlByte >> 2) & 0x3;
    if (type == OXL_Outputs && direction == 0)
        return OXL_Inputs;
    if (type == OXL_Inputs && direction == 1)
        return OXL_Outputs;
    return type;
}

std::int16_t fmmuTypeOf(const QByteArray &name)
{
    if (name == "MBoxOut")
        return OXL_MBoxOut;
    if (name == "MBoxIn")
        return OXL_MBoxIn;
    if (name == "Outputs")
        return OXL_Outputs;
    if (name == "Inputs")
        return OXL_Inputs;
    return OXL_UnknownType;
}

template <typename Node> Struct_DCSm dcSyncManagerOf(const Node &smElement)
{
    Struct_DCSm sm;
    uintAttribute(smElement, QLatin1String("No"), sm.Attributes.m_No);
    forEachChildElement(smElement, [&](const Node &child, const auto &tag) {
        if (!is(tag, "Pdo"))
            return;
        Struct_DCPdo pdo;
        pdo.m_index = uintOf(child);
        uintAttribute(child, QLatin1String("OSFac"), pdo.Attributes.m_OsFac);
        sm.m_Pdo.append(pdo);
    });
    return sm;
}

template <typename Node> void readOversampling(const Node &vendorSpecific, Struct_DCOpMode &opMode)
{
    auto &oversampling = opMode.vendorSpecific.twinCAT.oversampling;
    forEachChildElement(vendorSpecific, [&](const Node &twinCat, const auto &twinCatTag) {
        if (!is(twinCatTag, "TwinCAT"))
            return;
        forEachChildElement(twinCat, [&](const Node &child, const auto &tag) {
            if (!is(tag, "Oversampling"))
                return;
            uintAttribute(child, QLatin1String("MinCycleTime"), oversampling.m_MinCycleTime);
            uintAttribute(child, QLatin1String("DefaultFactor"), oversampling.m_DefaultFactor);
        });
    });
}

template <typename Node> Struct_DCOpMode dcOpModeOf(const Node &opModeElement)
{
    Struct_DCOpMode opMode;
    forEachChildElement(opModeElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Name"))
            opMode.Name = textOf(child);
        else if (is(tag, "Desc"))
            opMode.Desc = textOf(child);
        else if (is(tag, "AssignActivate"))
            opMode.AssignActivate = uintOf(child);
        else if (is(tag, "CycleTimeSync0"))
            opMode.m_CycleTimeSync0 = xmlGetIntString(child.text());
        else if (is(tag, "ShiftTimeSync0"))
            opMode.m_ShiftTimeSync0 = xmlGetIntString(child.text());
        else if (is(tag, "CycleTimeSync1"))
            opMode.m_CycleTimeSync1 = xmlGetIntString(child.text());
        else if (is(tag, "ShiftTimeSync1"))
            opMode.m_ShiftTimeSync1 = xmlGetIntString(child.text());
        else if (is(tag, "Sm"))
            opMode.m_Sm.append(dcSyncManagerOf(child));
        else if (is(tag, "VendorSpecific"))
            readOversampling(child, opMode);
    });
    return opMode;
}

// ---------------------------------------------------------------------------------------------------------------
// Slots

template <typename Node> struct_ModuleIdent moduleIdentOf(const Node &moduleIdentElement)
{
    struct_ModuleIdent ident;
    bool isDefault = false;
    flagAttribute(moduleIdentElement, QLatin1String("Default"), isDefault);
    ident.Attributes.Default = isDefault ? 1 : 0;
    ident.ModuleIdent = uintOf(moduleIdentElement);
    return ident;
}

template <typename Node> void readSlotModuleClasses(const Node &moduleClassElement, struct_Slot &slot)
{
    for (Node node = moduleClassElement.firstChild(); !node.isNull(); node = node.nextSibling()) {
        struct_ModuleClass moduleClass;
        if (node.isElement() && isNamed(node, "Class"))
            moduleClass.Class = textOf(node);
        else if (node.isElement() && isNamed(node, "Name"))
            moduleClass.Name = textOf(node);
        slot.ModuleClass.append(moduleClass);
    }
}

// One identity per child node of ModuleIdent: its plain text content gives exactly one.
template <typename Node> void readSlotModuleIdents(const Node &moduleIdentElement, struct_Slot &slot)
{
    const struct_ModuleIdent ident = moduleIdentOf(moduleIdentElement);
    for (Node node = moduleIdentElement.firstChild(); !node.isNull(); node = node.nextSibling())
        slot.ModuleIdent.append(ident);
}

template <typename Node> struct_Slot slotOf(const Node &slotElement, const str_EtherCatDevice &device)
{
    // Slots are limited to 16 instances.
    constexpr std::uint32_t maxInstancesLimit = 16;
    const auto &settings = device.Slots.Attributes;
    struct_Slot slot;
    auto &attributes = slot.Attributes;
    attributes.m_SlotGroup = -1;
    attributes.SlotIndexIncrement = settings.SlotIndexIncrement;
    attributes.SlotPdoIncrement = settings.SlotPdoIncrement;
    attributes.m_SlotGroupIndexIncrement = settings.m_SlotGroupIndexIncrement;
    attributes.m_SlotGroupPdoIncrement = settings.m_SlotGroupPdoIncrement;

    uintAttribute(slotElement, QLatin1String("MinInstances"), attributes.MinInstances);
    uintAttribute(slotElement, QLatin1String("MaxInstances"), attributes.MaxInstances);
    attributes.MaxInstances = std::min(attributes.MaxInstances, maxInstancesLimit);
    uintAttribute(slotElement, QLatin1String("SlotPdoIncrement"), attributes.SlotPdoIncrement);
    uintAttribute(slotElement, QLatin1String("SlotIndexIncrement"), attributes.SlotIndexIncrement);
    uintAttribute(slotElement, QLatin1String("SlotGroup"), attributes.m_SlotGroup);
    uintAttribute(slotElement, QLatin1String("SlotGroupIndexIncrement"), attributes.m_SlotGroupIndexIncrement);
    uintAttribute(slotElement, QLatin1String("SlotGroupPdoIncrement"), attributes.m_SlotGroupPdoIncrement);

    forEachChildElement(slotElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Name"))
            slot.Name = textOf(child);
        else if (is(tag, "ModuleClass"))
            readSlotModuleClasses(child, slot);
        else if (is(tag, "ModuleIdent"))
            readSlotModuleIdents(child, slot);
    });
    return slot;
}

template <typename Node> void readSlotSettings(const Node &slotsElement, str_EtherCatDevice &device)
{
    auto &settings = device.Slots.Attributes;
    flagAttribute(slotsElement, QLatin1String("DownloadModuleIdentList"), settings.DownloadModuleIdentList);
    flagAttribute(slotsElement, QLatin1String("DownloadModuleAddressList"), settings.DownloadModuleAddressList);
    uintAttribute(slotsElement, QLatin1String("SlotIndexIncrement"), settings.SlotIndexIncrement);
    uintAttribute(slotsElement, QLatin1String("SlotPdoIncrement"), settings.SlotPdoIncrement);
    textAttribute(slotsElement, QLatin1String("IdentifyModuleBy"), settings.IdentifyModuleBy);
    tokenAttribute(slotsElement, QLatin1String("DownloadModuleListTransition"),
                   settings.m_DownloadModuleListTransition);
    uintAttribute(slotsElement, QLatin1String("MaxSlotCount"), settings.m_MaxSlotCount);
    uintAttribute(slotsElement, QLatin1String("MaxSlotGroupCount"), settings.m_MaxSlotGroupCount);
    uintAttribute(slotsElement, QLatin1String("SlotGroupIndexIncrement"), settings.m_SlotGroupIndexIncrement);
    uintAttribute(slotsElement, QLatin1String("SlotGroupPdoIncrement"), settings.m_SlotGroupPdoIncrement);
}

// Every slot of the group gets "-->" and each Name of the group data appended.
template <typename Node> void appendSlotGroupNames(const Node &slotGroupData, str_EtherCatDevice &device)
{
    std::int32_t group = -1;
    readAttribute(slotGroupData, QLatin1String("SlotGroup"), group,
                  [](const auto &text) { return xmlGetIntString(text); });
    if (group < 0)
        return;
    for (struct_Slot &slot : device.Slots.vslot) {
        if (slot.Attributes.m_SlotGroup != group)
            continue;
        forEachChildElement(slotGroupData, [&](const Node &child, const auto &tag) {
            if (is(tag, "Name"))
                slot.Name += "-->" + textOf(child);
        });
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Modules

template <typename Node> struct_moduleEntry moduleEntryOf(const Node &entryElement, std::int32_t &bitSum)
{
    struct_moduleEntry entry;
    entry.Offs = bytebit_from_bits(bitSum);
    forEachChildElement(entryElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Index")) {
            flagAttribute(child, QLatin1String("DependOnSlot"), entry.indexAttributes.DependOnSlot);
            flagAttribute(child, QLatin1String("DependOnSlotGroup"), entry.indexAttributes.m_DependOnSlotGroup);
            entry.indexAttributes.index = std::uint16_t(uintOf(child));
        } else if (is(tag, "SubIndex")) {
            entry.SubIndex = std::uint16_t(uintOf(child));
        } else if (is(tag, "BitLen")) {
            entry.BitLen = std::int32_t(uintOf(child));
            bitSum = addBits(bitSum, entry.BitLen);
        } else if (is(tag, "Name")) {
            entry.Name = textOf(child);
        } else if (is(tag, "DataType")) {
            entry.DataType = textOf(child);
        } else if (is(tag, "Comment")) {
            entry.Comment = textOf(child);
        }
    });
    return entry;
}

template <typename Node> modulePdo modulePdoOf(const Node &pdoElement)
{
    modulePdo pdo;
    pdo.Attributes.SM = -1; // a module PDO without Sm belongs to no sync manager
    flagAttribute(pdoElement, QLatin1String("Fixed"), pdo.Attributes.Fixed);
    flagAttribute(pdoElement, QLatin1String("Mandatory"), pdo.Attributes.Mandatory);
    uintAttribute(pdoElement, QLatin1String("Sm"), pdo.Attributes.SM);
    uintAttribute(pdoElement, QLatin1String("Su"), pdo.Attributes.SU);
    std::int32_t bitSum = 0;
    forEachChildElement(pdoElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Index")) {
            flagAttribute(child, QLatin1String("DependOnSlot"), pdo.indexAttributes.DependOnSlot);
            flagAttribute(child, QLatin1String("DependOnSlotGroup"), pdo.indexAttributes.DependOnSlotGroup);
            pdo.indexAttributes.index = std::uint16_t(uintOf(child));
        } else if (is(tag, "Name")) {
            const QByteArray name = textOf(child);
            if (!name.isEmpty())
                pdo.Name = name;
        } else if (is(tag, "Entry")) {
            pdo.vEntry.append(moduleEntryOf(child, bitSum));
        }
    });
    pdo.size = bytebit_from_bits(bitSum);
    return pdo;
}

template <typename Node> struct_moduleInitCmd moduleInitCmdOf(const Node &initCmdElement)
{
    struct_moduleInitCmd command;
    forEachChildElement(initCmdElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "Index")) {
            flagAttribute(child, QLatin1String("DependOnSlot"), command.indexAttributes.DependOnSlot);
            flagAttribute(child, QLatin1String("DependOnSlotGroup"), command.indexAttributes.DependOnSlotGroup);
            command.indexAttributes.index = std::uint16_t(uintOf(child));
        } else if (is(tag, "SubIndex")) {
            command.SubIndex = std::uint16_t(uintOf(child));
        } else {
            readCommonCommandChild(child, tag, command);
        }
    });
    return command;
}

// A Dictionary element of a device or module profile: its data types and objects, in document order.
template <typename Node, typename Dictionary>
void appendDictionary(const Node &dictionaryElement, Dictionary &dictionary)
{
    forEachChildElement(dictionaryElement, [&](const Node &part, const auto &partTag) {
        if (is(partTag, "DataTypes"))
            appendDataTypes(part, dictionary.vdatatype);
        else if (is(partTag, "Objects"))
            appendObjects(part, dictionary.vobject);
    });
}

template <typename Node> void readModuleType(const Node &typeElement, str_module &module)
{
    auto &type = module.TypeAttributes;
    uintAttribute(typeElement, QLatin1String("ModuleIdent"), type.ModuleIdent);
    textAttribute(typeElement, QLatin1String("ModuleClass"), type.ModuleClass);
    uintAttribute(typeElement, QLatin1String("ModulePdoGroup"), type.ModulePdoGroup);
    flagAttribute(typeElement, QLatin1String("SRA_ParamterSupported"), type.SRA_ParamterSupported);
    type.Name = textOf(typeElement);
}

template <typename Node> void readModuleMailbox(const Node &mailboxElement, str_module &module)
{
    forEachChildElement(mailboxElement, [&](const Node &coe, const auto &coeTag) {
        if (!is(coeTag, "CoE"))
            return;
        forEachChildElement(coe, [&](const Node &child, const auto &tag) {
            if (is(tag, "InitCmd"))
                module.Mailbox.COE.vinitcmd.append(moduleInitCmdOf(child));
        });
    });
}

template <typename Node> void readModuleProfile(const Node &profileElement, str_module &module)
{
    forEachChildElement(profileElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "ProfileNo")) {
            module.m_profileNO = uintOf(child);
        } else if (is(tag, "Dictionary")) {
            appendDictionary(child, module.Dictionary);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The element readers of a device and of a module

template <typename Node> void readProductInfo(const Node &element, str_EtherCatDevice &device)
{
    auto &type = device.TypeAttributes;
    uintAttribute(element, QLatin1String("ProductCode"), type.Product_Code);
    uintAttribute(element, QLatin1String("RevisionNo"), type.Revision_No);
    uintAttribute(element, QLatin1String("SerialNo"), type.Serial_No);
    tokenAttribute(element, QLatin1String("CheckProductCode"), type.CheckProductCode);
    type.type = textOf(element);
}

template <typename Node> void readMailbox(const Node &element, str_EtherCatDevice &device)
{
    forEachChildElement(element, [&](const Node &child, const auto &tag) {
        if (is(tag, "EoE")) {
            flagAttribute(child, QLatin1String("IP"), device.Mailbox.EOE.Attributes.IP);
            flagAttribute(child, QLatin1String("MAC"), device.Mailbox.EOE.Attributes.MAC);
        } else if (is(tag, "CoE")) {
            readCoE(child, device);
        }
    });
}

template <typename Node> void readFmmu(const Node &element, str_EtherCatDevice &device)
{
    Struct_Fmmu fmmu;
    readAttribute(element, QLatin1String("OpOnly"), fmmu.m_OpOnly,
                  [](const auto &text) { return xmlGetuintString(text) != 0; });
    uintAttribute(element, QLatin1String("Sm"), fmmu.m_Sm);
    uintAttribute(element, QLatin1String("Su"), fmmu.m_Su);
    fmmu.m_Name = textOf(element);
    fmmu.m_FmmuType = fmmuTypeOf(fmmu.m_Name);
    device.vFmmu.append(fmmu);
}

template <typename Node> void readSyncManager(const Node &element, str_EtherCatDevice &device)
{
    struct_SM sm;
    sm.SM = std::uint8_t(device.vSM.size());
    auto &attributes = sm.Attributes;
    uintAttribute(element, QLatin1String("DefaultSize"), attributes.DefaultSize);
    uintAttribute(element, QLatin1String("StartAddress"), attributes.StartAddress);
    uintAttribute(element, QLatin1String("MinSize"), attributes.MinSize);
    uintAttribute(element, QLatin1String("MaxSize"), attributes.MaxSize);
    const bool controlByteGiven = uintAttribute(element, QLatin1String("ControlByte"), attributes.ControlByte);
    uintAttribute(element, QLatin1String("Enable"), attributes.Enable);
    uintAttribute(element, QLatin1String("Virtual"), attributes.m_Virtual);
    sm.Name = textOf(element);
    sm.Smtype = syncManagerTypeOf(sm.Name, attributes.ControlByte);
    if (controlByteGiven)
        sm.Smtype = processDataTypeOfDirection(sm.Smtype, attributes.ControlByte);
    device.vSM.append(sm);
}

template <typename Node> void readDistributedClock(const Node &element, str_EtherCatDevice &device)
{
    forEachChildElement(element, [&](const Node &child, const auto &tag) {
        if (is(tag, "OpMode"))
            device.vopmode.append(dcOpModeOf(child));
    });
}

template <typename Node> void readSlots(const Node &element, str_EtherCatDevice &device)
{
    readSlotSettings(element, device);
    QVector<Node> slotGroupData;
    walkDescendants(element, [&](const Node &descendant, const auto &tag, const auto &) {
        if (is(tag, "Slot"))
            device.Slots.vslot.append(slotOf(descendant, device));
        else if (is(tag, "SlotGroupData"))
            slotGroupData.append(descendant);
        return true;
    });
    for (const Node &groupData : slotGroupData)
        appendSlotGroupNames(groupData, device);
}

// A Name element with its language; `name` is the text as the model keeps it.
template <typename Node> struct_LocalName localNameOf(const Node &nameElement, const QByteArray &name)
{
    struct_LocalName localName;
    uintAttribute(nameElement, QLatin1String("LcId"), localName.LcId);
    localName.Name = name;
    return localName;
}

// The last Name element names the module; each is kept with its language.
template <typename Node> void readModuleName(const Node &nameElement, str_module &module)
{
    module.Name = textOf(nameElement);
    module.vName.append(localNameOf(nameElement, module.Name));
}

template <typename Node> void readModule(const Node &element, str_module &module)
{
    forEachChildElement(element, [&](const Node &child, const auto &tag) {
        if (is(tag, "Type"))
            readModuleType(child, module);
        else if (is(tag, "Name"))
            readModuleName(child, module);
        else if (is(tag, "TxPdo"))
            module.TxPdo.vpdo.append(modulePdoOf(child));
        else if (is(tag, "RxPdo"))
            module.RxPdo.vpdo.append(modulePdoOf(child));
        else if (is(tag, "Mailbox"))
            readModuleMailbox(child, module);
        else if (is(tag, "Profile"))
            readModuleProfile(child, module);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The document and its devices

// A device's own elements, for each pass in document order: those whose parent element's tag name contains
// "Device" (so not those of its modules or of a distributed-clock operation mode).
template <typename Node> struct DevicePassElements
{
    QVector<Node> type, name, mailbox, fmmu, sm, dc, rxPdo, txPdo, slotsElements, profile;
    bool hasSlots = false; // any Slots element below the device, whatever its parent

    // The list of the pass that reads elements of this tag name; null for any other tag.
    QVector<Node> *passList(const typename Node::Tag &tag)
    {
        switch (sizeOf(tag)) { // the size alone rules out most tags
        case 2:
            return is(tag, "Sm") ? &sm : is(tag, "Dc") ? &dc : nullptr;
        case 4:
            return is(tag, "Type") ? &type : is(tag, "Name") ? &name : is(tag, "Fmmu") ? &fmmu : nullptr;
        case 5:
            return is(tag, "RxPdo") ? &rxPdo : is(tag, "TxPdo") ? &txPdo : is(tag, "Slots") ? &slotsElements : nullptr;
        case 7:
            return is(tag, "Mailbox") ? &mailbox : is(tag, "Profile") ? &profile : nullptr;
        default:
            return nullptr;
        }
    }
};

// A name written as an escaped character-data section ("<![CDATA[name]]>" as text) becomes the bare name.
QString withoutEscapedCdata(QString name)
{
    if (!name.contains(QLatin1String("![CDATA[")))
        return name;
    name.remove(0, 9);
    const int close = name.indexOf(QLatin1String("]]"));
    if (close >= 0) // without a closing sequence there is nothing more to remove
        name.remove(close, 3);
    return name;
}

QByteArray deviceNameOf(const QString &text)
{
    return utf8Of(withoutEscapedCdata(text));
}

QByteArray deviceNameOf(const FastText &text)
{
    const QByteArray name = utf8Of(text);
    return name.contains("![CDATA[") ? utf8Of(withoutEscapedCdata(text.view.toString())) : name;
}

template <typename Node> void setTypeFromProfileNumber(const Node &profileNo, str_EtherCatDevice &device, int hasSlots)
{
    SetXmlTypeToDevice(&device, int(uintOf(profileNo)), hasSlots);
}

template <typename Node> void readDeviceProfile(const Node &profileElement, str_EtherCatDevice &device, int hasSlots)
{
    forEachChildElement(profileElement, [&](const Node &child, const auto &tag) {
        if (is(tag, "ProfileNo")) {
            setTypeFromProfileNumber(child, device, hasSlots);
        } else if (is(tag, "ChannelInfo")) {
            const Node first = child.firstChild(); // only the very first node counts
            if (first.isElement() && isNamed(first, "ProfileNo"))
                setTypeFromProfileNumber(first, device, hasSlots);
        } else if (is(tag, "Dictionary")) {
            appendDictionary(child, device.Dictionary);
        }
    });
}

template <typename Node> struct_EtherCatDevice deviceOf(const DevicePassElements<Node> &passes)
{
    struct_EtherCatDevice device;
    for (const Node &element : passes.type)
        readProductInfo(element, device);
    for (const Node &element : passes.name) { // the last one names the device; each is kept with its language
        device.Name = deviceNameOf(element.text());
        device.vName.append(localNameOf(element, device.Name));
    }
    for (const Node &element : passes.mailbox)
        readMailbox(element, device);
    for (const Node &element : passes.fmmu)
        readFmmu(element, device);
    for (const Node &element : passes.sm)
        readSyncManager(element, device);
    for (const Node &element : passes.dc)
        readDistributedClock(element, device);
    for (const Node &element : passes.rxPdo)
        device.RxPdo.vpdo.append(devicePdoOf(element));
    for (const Node &element : passes.txPdo)
        device.TxPdo.vpdo.append(devicePdoOf(element));
    for (const Node &element : passes.slotsElements)
        readSlots(element, device);
    const int hasSlots = passes.hasSlots ? 1 : 0;
    for (const Node &element : passes.profile)
        readDeviceProfile(element, device, hasSlots);
    return device;
}

// The vendor and the module lists, wherever they are in the document: the first Vendor element, and the Modules
// elements whose parent's tag name contains "Descriptions", in document order.
template <typename Node> struct VendorAndModules
{
    Node vendor;
    QVector<Node> moduleLists;

    void note(const Node &element, const typename Node::Tag &tag, const typename Node::Tag &parentTag)
    {
        if (vendor.isNull() && is(tag, "Vendor"))
            vendor = element;
        else if (is(tag, "Modules") && holds(parentTag, "Descriptions"))
            moduleLists.append(element);
    }
};

// One walk over the device's subtree finds the elements of every pass. The device is read right after, while its
// elements are still in the processor's caches.
template <typename Node> struct_EtherCatDevice deviceOf(const Node &deviceElement, VendorAndModules<Node> &found)
{
    DevicePassElements<Node> passes;
    walkDescendants(deviceElement, [&](const Node &element, const auto &tag, const auto &parentTag) {
        found.note(element, tag, parentTag);
        passes.hasSlots = passes.hasSlots || is(tag, "Slots");
        QVector<Node> *passList = passes.passList(tag);
        if (passList && holds(parentTag, "Device"))
            passList->append(element);
        return true;
    });
    return deviceOf(passes);
}

// The last child element whose tag name contains "Id" gives the vendor identification.
template <typename Node> std::uint32_t vendorIdOf(const Node &vendor)
{
    std::uint32_t vendorId = 0;
    forEachChildElement(vendor, [&](const Node &child, const auto &tag) {
        if (holds(tag, "Id"))
            vendorId = uintOf(child);
    });
    return vendorId;
}

template <typename Node> bool isModuleElement(const Node &node)
{
    return node.isElement() && isNamed(node, "Module");
}

// The modules of a Modules element, one group per run of comments: the last comment of a run names the modules up
// to the next comment; comments after the last module form no group. A stray node where a group starts (an element
// of another name, text, a processing instruction) is passed over and does not close the group, so the comment
// before it still names the modules after it.
template <typename Node> void appendModuleGroups(const Node &modules, QVector<struct_commentmodule> &groups)
{
    Node node = modules.firstChild();
    while (!node.isNull()) {
        struct_commentmodule group;
        for (; !node.isNull() && !isModuleElement(node); node = node.nextSibling()) {
            if (node.isComment())
                group.comment = utf8Of(node.commentText());
        }
        if (node.isNull())
            break;
        for (; !node.isNull() && !node.isComment(); node = node.nextSibling()) {
            if (!node.isElement())
                continue;
            struct_module module;
            readModule(node, module);
            group.vmodule.append(std::move(module));
        }
        groups.append(std::move(group));
    }
}

// The root's InfoReference elements, and the modules of a module description: the Modules element right below its
// root EtherCATModule, grouped as a device description's own.
template <typename Node> void readModuleLinks(const Node &root, ModuleLinks &links)
{
    links.isModuleDescription = is(root.tag(), "EtherCATModule");
    forEachChildElement(root, [&](const Node &child, const auto &tag) {
        if (is(tag, "InfoReference"))
            links.references.append(textOf(child));
        else if (links.isModuleDescription && is(tag, "Modules"))
            appendModuleGroups(child, links.describedModules);
    });
}

// Whether the loader leaves the file's derivation to its caller: a device description that references module
// descriptions, whose modules join its catalogue before the default modules are placed. A module description takes
// nothing from the files it references.
bool leftToCaller(const ModuleLinks &links, EsiReferences references)
{
    return references == EsiReferences::LeaveToCaller && !links.isModuleDescription && !links.references.isEmpty();
}

// Reads the document below its root element into a new file record and appends it to files, derived unless
// `references` leaves a referencing file to the caller.
template <typename Node>
bool readDocument(const Node &root, const QString &projectName, QVector<str_FilenameDevice> &files,
                  EsiReferences references = EsiReferences::DeriveAtOnce)
{
    struct_FilenameDevice file;
    VendorAndModules<Node> found;
    // Real files of EtherCAT P devices carry power-supply data in elements named Device inside a device's own
    // description (Info/Electrical/EtherCATp/Device); those describe no device, so only a Device element without a
    // Device ancestor is one, and the walk reads it as a whole instead of going on into it.
    walkDescendants(root, [&](const Node &element, const auto &tag, const auto &parentTag) {
        if (!is(tag, "Device")) {
            found.note(element, tag, parentTag);
            return true;
        }
        file.device.append(deviceOf(element, found));
        return false;
    });
    if (found.vendor.isNull())
        return false;

    file.xmlfilepath = projectName.toUtf8();
    file.Vendor_Id = vendorIdOf(found.vendor);
    for (const Node &modules : found.moduleLists)
        appendModuleGroups(modules, file.vcommentmodule);
    readModuleLinks(root, file.moduleLinks);

    // Load-time derivation steps run here, once per file, before the record joins the list.
    file.moduleLinks.awaitsReferences = leftToCaller(file.moduleLinks, references);
    if (!file.moduleLinks.awaitsReferences)
        derive_loaded_file(file);

    files.append(std::move(file));
    return true;
}

void returnFreedMemoryToSystem()
{
    platform::returnFreeHeapPages();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Element readers over Qt's DOM: the same readers as the loader's

int SetXmlTypeToDevice(str_EtherCatDevice *p_ether_device, int iType, int bHasSlots)
{
    if (!p_ether_device)
        return 10;
    switch (std::uint32_t(iType)) {
    case kNoDeviceProfile:
        p_ether_device->m_iDeviceType = bHasSlots ? OXL_DEVICE_TYPE_PnpIOBlock : OXL_DEVICE_TYPE_IOBlock;
        break;
    case kDriveProfile:
        if (bHasSlots) {
            p_ether_device->m_iDeviceType = OXL_DEVICE_TYPE_MultiDriver;
            p_ether_device->m_iDriveAxies = std::uint16_t(p_ether_device->Slots.vslot.size());
        } else {
            p_ether_device->m_iDeviceType = OXL_DEVICE_TYPE_SingleDriver;
            p_ether_device->m_iDriveAxies = 1;
        }
        break;
    case kModularDeviceProfile:
        p_ether_device->m_iDeviceType = OXL_DEVICE_TYPE_PnpIOBlock;
        break;
    default:
        p_ether_device->m_iDeviceType = OXL_DEVICE_TYPE_Special;
        break;
    }
    return 0;
}

void read_device_Productinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        readProductInfo(DomNode(*element), *ether_device);
}

void read_device_Mailboxinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        readMailbox(DomNode(*element), *ether_device);
}

void read_device_Fmmuinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        readFmmu(DomNode(*element), *ether_device);
}

void read_device_SMinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        readSyncManager(DomNode(*element), *ether_device);
}

void read_device_Dcinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        readDistributedClock(DomNode(*element), *ether_device);
}

void read_device_RxPdoinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        ether_device->RxPdo.vpdo.append(devicePdoOf(DomNode(*element)));
}

void read_device_TxPdoinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        ether_device->TxPdo.vpdo.append(devicePdoOf(DomNode(*element)));
}

void read_device_DataTypes(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        appendDataTypes(DomNode(*element), ether_device->Dictionary.vdatatype);
}

void read_device_Objects(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        appendObjects(DomNode(*element), ether_device->Dictionary.vobject);
}

void read_device_moduleDataTypes(const QDomElement *element, str_module *module)
{
    if (element && module)
        appendDataTypes(DomNode(*element), module->Dictionary.vdatatype);
}

void read_device_moduleObjects(const QDomElement *element, str_module *module)
{
    if (element && module)
        appendObjects(DomNode(*element), module->Dictionary.vobject);
}

void read_device_Slotsinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        readSlots(DomNode(*element), *ether_device);
}

void read_device_Module(const QDomElement *element, str_module *module)
{
    if (element && module)
        readModule(DomNode(*element), *module);
}

// ---------------------------------------------------------------------------------------------------------------
// The driver

bool read_xmldevice(const QDomDocument &document, const QString &projectName, QVector<str_FilenameDevice> &files)
{
    return readDocument(DomNode(document.documentElement()), projectName, files);
}

bool read_xmldevice(const QString &projectName)
{
    const bool read = read_xmldevice(domDocument, projectName, g_xmlfiledevices);
    domDocument.clear();
    returnFreedMemoryToSystem();
    return read;
}

namespace {

EsiLoadResult cannotRead(const QFile &file)
{
    EsiLoadResult result;
    result.status = EsiLoadResult::CannotRead;
    result.errorText = file.errorString();
    return result;
}

// Qt's DOM reads the document: for what the fast tree does not match, and for every error with its position.
EsiLoadResult loadThroughDom(QIODevice &device, const QString &name, QVector<str_FilenameDevice> &files,
                             EsiReferences references)
{
    EsiLoadResult result;
    result.tree = EsiTree::Dom;
    QDomDocument document;
    if (!parse_esi_document(&device, document, &result.errorText, &result.line, &result.column)) {
        result.status = EsiLoadResult::NotWellFormed;
        return result;
    }
    device.close();
    if (!readDocument(DomNode(document.documentElement()), name, files, references))
        result.status = EsiLoadResult::NotEtherCat;
    return result;
}

EsiLoadResult loadThroughDom(const QByteArray &bytes, const QString &name, QVector<str_FilenameDevice> &files,
                             EsiReferences references)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadThroughDom(buffer, name, files, references);
}

// The whole file, with room for the one byte the fast parse adds.
QByteArray bytesOf(QFile &file)
{
    if (file.isSequential()) // a pipe tells no size
        return file.readAll();
    const qint64 size = file.size();
    if (size > std::numeric_limits<int>::max() - 64) // beyond what one QByteArray holds
        throw std::bad_alloc();
    QByteArray bytes;
    bytes.reserve(int(size) + 1);
    bytes.resize(int(size));
    const qint64 read = file.read(bytes.data(), size);
    bytes.resize(int(std::max<qint64>(read, 0)));
    return bytes;
}

// Reads the bytes through the fast tree; `throughDom` reads them again through the DOM when the fast tree cannot
// match them.
template <typename ThroughDom>
EsiLoadResult loadFast(QByteArray bytes, const QString &name, QVector<str_FilenameDevice> &files,
                       EsiReferences references, const ThroughDom &throughDom)
{
    auto document = std::make_unique<FastDocument>();
    switch (document->parse(std::move(bytes))) {
    case FastDocument::Parsed:
        break;
    case FastDocument::NeedsDom:
        document.reset(); // gone before the DOM takes its memory
        return throughDom();
    case FastDocument::OutOfMemory:
        throw std::bad_alloc();
    }
    EsiLoadResult result;
    if (!readDocument(document->root(), name, files, references))
        result.status = EsiLoadResult::NotEtherCat;
    return result;
}

// The DOM reads what the fast tree leaves to it from the file already open, never by opening the path again (a named
// pipe would wait for a writer forever): a file from its start, a pipe, which cannot go back, from the bytes kept.
EsiLoadResult loadLeftToDom(const QString &path, QFile &file, const QByteArray &keptBytes,
                            QVector<str_FilenameDevice> &files, EsiReferences references)
{
    if (!file.isSequential()) {
        if (!file.seek(0))
            return cannotRead(file);
        return loadThroughDom(file, path, files, references);
    }
    return loadThroughDom(keptBytes, path, files, references);
}

EsiLoadResult loadFile(const QString &path, QVector<str_FilenameDevice> &files, EsiTree tree, EsiReferences references)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(file);
    if (tree == EsiTree::Dom)
        return loadThroughDom(file, path, files, references);
    QByteArray bytes = bytesOf(file);
    if (file.error() != QFileDevice::NoError)
        return cannotRead(file);
    const QByteArray keptBytes = file.isSequential() ? bytes : QByteArray(); // the fast parse takes its own copy
    return loadFast(std::move(bytes), path, files, references,
                    [&] { return loadLeftToDom(path, file, keptBytes, files, references); });
}

EsiLoadResult loadBytes(const QByteArray &bytes, const QString &name, QVector<str_FilenameDevice> &files, EsiTree tree,
                        EsiReferences references)
{
    if (tree == EsiTree::Dom)
        return loadThroughDom(bytes, name, files, references);
    return loadFast(bytes, name, files, references, [&] { return loadThroughDom(bytes, name, files, references); });
}

QString reasonOf(const EsiLoadResult &result)
{
    switch (result.status) {
    case EsiLoadResult::Loaded:
        return QString();
    case EsiLoadResult::CannotRead:
        return load_cannot_read_text(result.errorText);
    case EsiLoadResult::NotWellFormed:
        return load_not_well_formed_text(result.line, result.column, result.errorText);
    case EsiLoadResult::TooLarge:
        return result.errorText;
    case EsiLoadResult::NotEtherCat:
        break;
    }
    return load_not_ethercat_text();
}

// A file whose tree or model does not fit into memory fails alone; the program and the files loaded before go on.
template <typename Load> EsiLoadResult loadWithinMemory(const Load &load)
{
    platform::prepareHeapForLoads(); // files often load on many threads at once
    EsiLoadResult result;
    try {
        result = load();
    } catch (const std::bad_alloc &) {
        result = EsiLoadResult();
        result.status = EsiLoadResult::TooLarge;
        result.errorText = load_too_large_text();
    }
    result.reason = reasonOf(result);
    return result;
}

} // namespace

EsiLoadResult esi_load_file(const QString &path, QVector<str_FilenameDevice> &files, EsiTree tree,
                            EsiReferences references)
{
    return loadWithinMemory([&] { return loadFile(path, files, tree, references); });
}

EsiLoadResult esi_load_bytes(const QByteArray &bytes, const QString &name, QVector<str_FilenameDevice> &files,
                             EsiTree tree, EsiReferences references)
{
    return loadWithinMemory([&] { return loadBytes(bytes, name, files, tree, references); });
}
