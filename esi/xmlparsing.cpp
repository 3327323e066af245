#include "esi/xmlparsing.h"

#include "derive/bytebit.h"
#include "derive/derivation.h"
#include "esi/documentparse.h"
#include "esi/xmlcharconversion.h"
#include "model/globals.h"

#include <QDomDocument>
#include <QFile>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Small DOM helpers

// The first element among node and the siblings after it, null when there is none: what firstChildElement() and
// nextSiblingElement() give, without their tag-name filter.
QDomElement elementFrom(QDomNode node)
{
    while (!node.isNull() && !node.isElement())
        node = node.nextSibling();
    return node.toElement();
}

QDomElement firstChildElementOf(const QDomNode &parent)
{
    return elementFrom(parent.firstChild());
}

QDomElement nextElementOf(const QDomNode &element)
{
    return elementFrom(element.nextSibling());
}

// visit(child, tag) gets each child element with its tag name, fetched once.
template <typename Visit> void forEachChildElement(const QDomElement &parent, Visit visit)
{
    for (QDomElement child = firstChildElementOf(parent); !child.isNull(); child = nextElementOf(child))
        visit(child, child.tagName());
}

// Visits every element below root in document order without recursion, so that no nesting depth can exhaust the
// stack. visit(element, tag, parentTag) returns whether to go on into the element's children.
template <typename Visit> void walkDescendants(const QDomElement &root, Visit visit)
{
    QVector<QString> parentTags{root.tagName()}; // parentTags.last() is the tag name of element's parent
    QDomElement element = firstChildElementOf(root);
    while (!element.isNull()) {
        const QString tag = element.tagName();
        QDomElement next = visit(element, tag, parentTags.last()) ? firstChildElementOf(element) : QDomElement();
        if (!next.isNull()) {
            parentTags.append(tag);
            element = next;
            continue;
        }
        for (next = nextElementOf(element); next.isNull() && parentTags.size() > 1; next = nextElementOf(element)) {
            parentTags.removeLast();
            element = element.parentNode().toElement();
        }
        element = next;
    }
}

// The element's text as QDomElement::text() gives it (all text and character data below it, in order), without
// building a new string for the usual element that holds one text node.
QString plainText(const QDomElement &element)
{
    const QDomNode first = element.firstChild();
    if (first.isNull())
        return QString();
    if (first.isText() && first.nextSibling().isNull())
        return first.nodeValue();
    return element.text();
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

QByteArray textOf(const QDomElement &element)
{
    return utf8Of(plainText(element));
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

// Names are literals: their length is known without counting.
template <int N> bool is(const QString &tag, const char (&name)[N])
{
    return isTag(tag, name, N - 1);
}

// Whether the tag name holds the ASCII name anywhere, case-sensitive; tag names are short.
template <int N> bool holds(const QString &tag, const char (&name)[N])
{
    const QChar *tagChars = tag.constData();
    for (int at = 0; at + (N - 1) <= tag.size(); ++at) {
        if (isTag(QStringView(tagChars + at, N - 1), name, N - 1))
            return true;
    }
    return false;
}

template <int N> bool isNamed(const QDomElement &element, const char (&name)[N])
{
    return is(element.tagName(), name);
}

std::uint32_t uintOf(const QDomElement &element)
{
    return xmlGetuintString(plainText(element));
}

// Readers take each attribute an element carries; one it does not carry leaves its field as it is: the zero value
// of a fresh record, a default set before, or what an earlier element of the same kind set.
template <typename Field, typename Convert>
void readAttribute(const QDomElement &element, const QString &name, Field &field, Convert convert)
{
    if (element.hasAttribute(name))
        field = Field(convert(element.attribute(name)));
}

template <typename Field> void uintAttribute(const QDomElement &element, const QString &name, Field &field)
{
    readAttribute(element, name, field, [](const QString &text) { return xmlGetuintString(text); });
}

void flagAttribute(const QDomElement &element, const QString &name, bool &field)
{
    readAttribute(element, name, field, [](const QString &text) { return xmlGetboolean(text); });
}

void tokenAttribute(const QDomElement &element, const QString &name, NMTOKEN &field)
{
    readAttribute(element, name, field, [](const QString &text) { return xmlGetEnumNmtoken(text); });
}

void textAttribute(const QDomElement &element, const QString &name, QByteArray &field)
{
    readAttribute(element, name, field, [](const QString &text) { return utf8Of(text); });
}

// Running bit sums wrap like the 32-bit sums they are instead of overflowing into undefined behaviour.
std::int32_t addBits(std::int32_t sum, std::int32_t bits)
{
    return std::int32_t(std::uint32_t(sum) + std::uint32_t(bits));
}

// The children that device and module startup commands read alike: Transition, Data (a string of hexadecimal
// byte pairs, first byte first) and Comment. False for any other child.
template <typename Command> bool readCommonCommandChild(const QDomElement &child, const QString &tag, Command &command)
{
    if (is(tag, "Transition")) {
        command.Transition = xmlGetEnumNmtoken(plainText(child));
    } else if (is(tag, "Data")) {
        const QString text = plainText(child);
        command.DataBytes = std::uint16_t(text.size() / 2);
        command.Data = xmlGetuintStringBigEnd(text);
        command.strData = xmlGetStringuintBytes(command.Data);
    } else if (is(tag, "Comment")) {
        command.Comment = textOf(child);
    } else {
        return false;
    }
    return true;
}

void readFlags(const QDomElement &flagsElement, Flags &flags)
{
    forEachChildElement(flagsElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Access"))
            flags.Access = xmlGetEnumNmtoken(plainText(child));
        else if (is(tag, "Category"))
            flags.Category = xmlGetEnumNmtoken(plainText(child));
        else if (is(tag, "Backup"))
            flags.Backup = std::int32_t(uintOf(child));
        else if (is(tag, "Setting"))
            flags.Setting = std::int32_t(uintOf(child));
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Dictionary (shared by devices and modules)

DataTypeSubItem dataTypeSubItemOf(const QDomElement &subItemElement)
{
    DataTypeSubItem subItem;
    forEachChildElement(subItemElement, [&](const QDomElement &child, const QString &tag) {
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

ArrayInfo arrayInfoOf(const QDomElement &arrayInfoElement)
{
    ArrayInfo arrayInfo;
    forEachChildElement(arrayInfoElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "LBound"))
            arrayInfo.LBound = std::int32_t(uintOf(child));
        else if (is(tag, "Elements"))
            arrayInfo.Elements = std::int32_t(uintOf(child));
    });
    return arrayInfo;
}

EnumInfo enumInfoOf(const QDomElement &enumInfoElement)
{
    EnumInfo enumInfo;
    forEachChildElement(enumInfoElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Name"))
            enumInfo.Name = textOf(child);
        else if (is(tag, "Enum"))
            enumInfo.Enum = std::int32_t(uintOf(child));
        else if (is(tag, "Comment"))
            enumInfo.Comment = textOf(child);
    });
    return enumInfo;
}

struct_DataTypes dataTypeOf(const QDomElement &dataTypeElement)
{
    struct_DataTypes dataType;
    forEachChildElement(dataTypeElement, [&](const QDomElement &child, const QString &tag) {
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

void appendDataTypes(const QDomElement *dataTypesElement, QVector<struct_DataTypes> &dataTypes)
{
    if (!dataTypesElement)
        return;
    forEachChildElement(*dataTypesElement,
                        [&](const QDomElement &child, const QString &) { dataTypes.append(dataTypeOf(child)); });
}

// String objects keep their default as text; all others carry hexadecimal bytes, first byte lowest.
void readDefaultData(const QDomElement &defaultData, const QByteArray &objectType, struct_ObjectInfo &info)
{
    if (objectType.contains("STRING"))
        info.DefaultString = textOf(defaultData);
    else
        info.DefaultValue = xmlGetuintStringBigEnd(plainText(defaultData));
}

struct_Subitem objectSubitemOf(const QDomElement &subItemElement, const QByteArray &objectType)
{
    struct_Subitem subitem;
    forEachChildElement(subItemElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Name")) {
            subitem.Name = textOf(child);
        } else if (is(tag, "Info")) {
            struct_ObjectInfo &info = subitem.Info.Info;
            forEachChildElement(child, [&](const QDomElement &infoChild, const QString &infoTag) {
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
struct_Object objectOf(const QDomElement &objectElement)
{
    struct_Object object;
    forEachChildElement(objectElement, [&](const QDomElement &child, const QString &tag) {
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
            forEachChildElement(child, [&](const QDomElement &infoChild, const QString &infoTag) {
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

void appendObjects(const QDomElement *objectsElement, QVector<struct_Object> &objects)
{
    if (!objectsElement)
        return;
    forEachChildElement(*objectsElement,
                        [&](const QDomElement &child, const QString &) { objects.append(objectOf(child)); });
}

// ---------------------------------------------------------------------------------------------------------------
// Device PDOs and startup commands

struct_EntryPDOContent devicePdoEntryOf(const QDomElement &entryElement, std::int32_t &bitSum)
{
    struct_EntryPDOContent entry;
    entry.Offs = bytebit_from_bits(bitSum);
    forEachChildElement(entryElement, [&](const QDomElement &child, const QString &tag) {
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

struct_PDOList devicePdoOf(const QDomElement &pdoElement)
{
    struct_PDOList pdo;
    // A device PDO without Sm is an alternative or optional one that the device does not assign by default: it
    // belongs to no sync manager, so it counts in no length, like a module PDO without Sm.
    pdo.Attributes.SM = -1;
    uintAttribute(pdoElement, QStringLiteral("Sm"), pdo.Attributes.SM);
    flagAttribute(pdoElement, QStringLiteral("Mandatory"), pdo.Attributes.Mandatory);
    flagAttribute(pdoElement, QStringLiteral("Fixed"), pdo.Attributes.Fixed);
    uintAttribute(pdoElement, QStringLiteral("Su"), pdo.Attributes.SU);
    uintAttribute(pdoElement, QStringLiteral("OSFac"), pdo.Attributes.m_OSFac);
    uintAttribute(pdoElement, QStringLiteral("OSMin"), pdo.Attributes.m_OSMin);
    uintAttribute(pdoElement, QStringLiteral("OSMax"), pdo.Attributes.m_OSMax);
    uintAttribute(pdoElement, QStringLiteral("OSIndexInc"), pdo.Attributes.m_OSIndexInc);
    std::int32_t bitSum = 0;
    forEachChildElement(pdoElement, [&](const QDomElement &child, const QString &tag) {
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

struct_InitCmd deviceInitCmdOf(const QDomElement &initCmdElement)
{
    struct_InitCmd command;
    forEachChildElement(initCmdElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Index"))
            command.Index = std::uint16_t(uintOf(child));
        else if (is(tag, "SubIndex"))
            command.SubIndex = std::uint8_t(uintOf(child));
        else
            readCommonCommandChild(child, tag, command);
    });
    return command;
}

void readCoE(const QDomElement &coe, str_EtherCatDevice &device)
{
    auto &attributes = device.Mailbox.COE.Attributes;
    flagAttribute(coe, QStringLiteral("SdoInfo"), attributes.SdoInfo);
    flagAttribute(coe, QStringLiteral("PdoAssign"), attributes.PdoAssign);
    flagAttribute(coe, QStringLiteral("PdoUpload"), attributes.PdoUpload);
    flagAttribute(coe, QStringLiteral("PdoConfig"), attributes.PdoConfig);
    flagAttribute(coe, QStringLiteral("SegmentedSdo"), attributes.SegmentedSdo);
    flagAttribute(coe, QStringLiteral("DiagHistory"), attributes.DiagHistory);
    forEachChildElement(coe, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "InitCmd"))
            device.Mailbox.COE.InitCmd.vinitcmd.append(deviceInitCmdOf(child));
    });
}

// Files generated from a slave's EEPROM name no sync manager; there the control byte tells what each one is: its
// operation mode (bits 0-1: 2 mailbox, 0 buffered) and direction (bits 2-3: 1 written by the master, 0 read). A
// missing or zero control byte, or any other combination, gives MBoxOut as any unknown name does.
std::uint8_t syncManagerTypeOfControlByte(std::uint32_t controlByte)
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

std::uint8_t syncManagerTypeOf(const QByteArray &name, std::uint32_t controlByte)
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

std::int16_t fmmuTypeOf(const QByteArray &name)
{
    if (name == "MBoxOut")
        return 1;
    if (name == "MBoxIn")
        return 2;
    if (name == "Outputs")
        return 3;
    if (name == "Inputs")
        return 4;
    return 0;
}

Struct_DCSm dcSyncManagerOf(const QDomElement &smElement)
{
    Struct_DCSm sm;
    uintAttribute(smElement, QStringLiteral("No"), sm.Attributes.m_No);
    forEachChildElement(smElement, [&](const QDomElement &child, const QString &tag) {
        if (!is(tag, "Pdo"))
            return;
        Struct_DCPdo pdo;
        pdo.m_index = uintOf(child);
        uintAttribute(child, QStringLiteral("OSFac"), pdo.Attributes.m_OsFac);
        sm.m_Pdo.append(pdo);
    });
    return sm;
}

void readOversampling(const QDomElement &vendorSpecific, Struct_DCOpMode &opMode)
{
    auto &oversampling = opMode.vendorSpecific.twinCAT.oversampling;
    forEachChildElement(vendorSpecific, [&](const QDomElement &twinCat, const QString &twinCatTag) {
        if (!is(twinCatTag, "TwinCAT"))
            return;
        forEachChildElement(twinCat, [&](const QDomElement &child, const QString &tag) {
            if (!is(tag, "Oversampling"))
                return;
            uintAttribute(child, QStringLiteral("MinCycleTime"), oversampling.m_MinCycleTime);
            uintAttribute(child, QStringLiteral("DefaultFactor"), oversampling.m_DefaultFactor);
        });
    });
}

Struct_DCOpMode dcOpModeOf(const QDomElement &opModeElement)
{
    Struct_DCOpMode opMode;
    forEachChildElement(opModeElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Name"))
            opMode.Name = textOf(child);
        else if (is(tag, "Desc"))
            opMode.Desc = textOf(child);
        else if (is(tag, "AssignActivate"))
            opMode.AssignActivate = uintOf(child);
        else if (is(tag, "CycleTimeSync0"))
            opMode.m_CycleTimeSync0 = xmlGetIntString(plainText(child));
        else if (is(tag, "ShiftTimeSync0"))
            opMode.m_ShiftTimeSync0 = xmlGetIntString(plainText(child));
        else if (is(tag, "CycleTimeSync1"))
            opMode.m_CycleTimeSync1 = xmlGetIntString(plainText(child));
        else if (is(tag, "ShiftTimeSync1"))
            opMode.m_ShiftTimeSync1 = xmlGetIntString(plainText(child));
        else if (is(tag, "Sm"))
            opMode.m_Sm.append(dcSyncManagerOf(child));
        else if (is(tag, "VendorSpecific"))
            readOversampling(child, opMode);
    });
    return opMode;
}

// ---------------------------------------------------------------------------------------------------------------
// Slots

struct_ModuleIdent moduleIdentOf(const QDomElement &moduleIdentElement)
{
    struct_ModuleIdent ident;
    bool isDefault = false;
    flagAttribute(moduleIdentElement, QStringLiteral("Default"), isDefault);
    ident.Attributes.Default = isDefault ? 1 : 0;
    ident.ModuleIdent = uintOf(moduleIdentElement);
    return ident;
}

void readSlotModuleClasses(const QDomElement &moduleClassElement, struct_Slot &slot)
{
    for (QDomNode node = moduleClassElement.firstChild(); !node.isNull(); node = node.nextSibling()) {
        struct_ModuleClass moduleClass;
        const QDomElement element = node.toElement();
        if (!element.isNull() && isNamed(element, "Class"))
            moduleClass.Class = textOf(element);
        else if (!element.isNull() && isNamed(element, "Name"))
            moduleClass.Name = textOf(element);
        slot.ModuleClass.append(moduleClass);
    }
}

// One identity per child node of ModuleIdent: its plain text content gives exactly one.
void readSlotModuleIdents(const QDomElement &moduleIdentElement, struct_Slot &slot)
{
    const struct_ModuleIdent ident = moduleIdentOf(moduleIdentElement);
    for (QDomNode node = moduleIdentElement.firstChild(); !node.isNull(); node = node.nextSibling())
        slot.ModuleIdent.append(ident);
}

struct_Slot slotOf(const QDomElement &slotElement, const str_EtherCatDevice &device)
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

    uintAttribute(slotElement, QStringLiteral("MinInstances"), attributes.MinInstances);
    uintAttribute(slotElement, QStringLiteral("MaxInstances"), attributes.MaxInstances);
    attributes.MaxInstances = std::min(attributes.MaxInstances, maxInstancesLimit);
    uintAttribute(slotElement, QStringLiteral("SlotPdoIncrement"), attributes.SlotPdoIncrement);
    uintAttribute(slotElement, QStringLiteral("SlotIndexIncrement"), attributes.SlotIndexIncrement);
    uintAttribute(slotElement, QStringLiteral("SlotGroup"), attributes.m_SlotGroup);
    uintAttribute(slotElement, QStringLiteral("SlotGroupIndexIncrement"), attributes.m_SlotGroupIndexIncrement);
    uintAttribute(slotElement, QStringLiteral("SlotGroupPdoIncrement"), attributes.m_SlotGroupPdoIncrement);

    forEachChildElement(slotElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Name"))
            slot.Name = textOf(child);
        else if (is(tag, "ModuleClass"))
            readSlotModuleClasses(child, slot);
        else if (is(tag, "ModuleIdent"))
            readSlotModuleIdents(child, slot);
    });
    return slot;
}

void readSlotSettings(const QDomElement &slotsElement, str_EtherCatDevice &device)
{
    auto &settings = device.Slots.Attributes;
    flagAttribute(slotsElement, QStringLiteral("DownloadModuleIdentList"), settings.DownloadModuleIdentList);
    flagAttribute(slotsElement, QStringLiteral("DownloadModuleAddressList"), settings.DownloadModuleAddressList);
    uintAttribute(slotsElement, QStringLiteral("SlotIndexIncrement"), settings.SlotIndexIncrement);
    uintAttribute(slotsElement, QStringLiteral("SlotPdoIncrement"), settings.SlotPdoIncrement);
    textAttribute(slotsElement, QStringLiteral("IdentifyModuleBy"), settings.IdentifyModuleBy);
    tokenAttribute(slotsElement, QStringLiteral("DownloadModuleListTransition"),
                   settings.m_DownloadModuleListTransition);
    uintAttribute(slotsElement, QStringLiteral("MaxSlotCount"), settings.m_MaxSlotCount);
    uintAttribute(slotsElement, QStringLiteral("MaxSlotGroupCount"), settings.m_MaxSlotGroupCount);
    uintAttribute(slotsElement, QStringLiteral("SlotGroupIndexIncrement"), settings.m_SlotGroupIndexIncrement);
    uintAttribute(slotsElement, QStringLiteral("SlotGroupPdoIncrement"), settings.m_SlotGroupPdoIncrement);
}

// Every slot of the group gets "-->" and each Name of the group data appended.
void appendSlotGroupNames(const QDomElement &slotGroupData, str_EtherCatDevice &device)
{
    std::int32_t group = -1;
    readAttribute(slotGroupData, QStringLiteral("SlotGroup"), group,
                  [](const QString &text) { return xmlGetIntString(text); });
    if (group < 0)
        return;
    for (struct_Slot &slot : device.Slots.vslot) {
        if (slot.Attributes.m_SlotGroup != group)
            continue;
        forEachChildElement(slotGroupData, [&](const QDomElement &child, const QString &tag) {
            if (is(tag, "Name"))
                slot.Name += "-->" + textOf(child);
        });
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Modules

struct_moduleEntry moduleEntryOf(const QDomElement &entryElement, std::int32_t &bitSum)
{
    struct_moduleEntry entry;
    entry.Offs = bytebit_from_bits(bitSum);
    forEachChildElement(entryElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Index")) {
            flagAttribute(child, QStringLiteral("DependOnSlot"), entry.indexAttributes.DependOnSlot);
            flagAttribute(child, QStringLiteral("DependOnSlotGroup"), entry.indexAttributes.m_DependOnSlotGroup);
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

modulePdo modulePdoOf(const QDomElement &pdoElement)
{
    modulePdo pdo;
    pdo.Attributes.SM = -1; // a module PDO without Sm belongs to no sync manager
    flagAttribute(pdoElement, QStringLiteral("Fixed"), pdo.Attributes.Fixed);
    flagAttribute(pdoElement, QStringLiteral("Mandatory"), pdo.Attributes.Mandatory);
    uintAttribute(pdoElement, QStringLiteral("Sm"), pdo.Attributes.SM);
    uintAttribute(pdoElement, QStringLiteral("Su"), pdo.Attributes.SU);
    std::int32_t bitSum = 0;
    forEachChildElement(pdoElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Index")) {
            flagAttribute(child, QStringLiteral("DependOnSlot"), pdo.indexAttributes.DependOnSlot);
            flagAttribute(child, QStringLiteral("DependOnSlotGroup"), pdo.indexAttributes.DependOnSlotGroup);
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

struct_moduleInitCmd moduleInitCmdOf(const QDomElement &initCmdElement)
{
    struct_moduleInitCmd command;
    forEachChildElement(initCmdElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Index")) {
            flagAttribute(child, QStringLiteral("DependOnSlot"), command.indexAttributes.DependOnSlot);
            flagAttribute(child, QStringLiteral("DependOnSlotGroup"), command.indexAttributes.DependOnSlotGroup);
            command.indexAttributes.index = std::uint16_t(uintOf(child));
        } else if (is(tag, "SubIndex")) {
            command.SubIndex = std::uint16_t(uintOf(child));
        } else {
            readCommonCommandChild(child, tag, command);
        }
    });
    return command;
}

void readModuleType(const QDomElement &typeElement, str_module &module)
{
    auto &type = module.TypeAttributes;
    uintAttribute(typeElement, QStringLiteral("ModuleIdent"), type.ModuleIdent);
    textAttribute(typeElement, QStringLiteral("ModuleClass"), type.ModuleClass);
    uintAttribute(typeElement, QStringLiteral("ModulePdoGroup"), type.ModulePdoGroup);
    flagAttribute(typeElement, QStringLiteral("SRA_ParamterSupported"), type.SRA_ParamterSupported);
    type.Name = textOf(typeElement);
}

void readModuleMailbox(const QDomElement &mailboxElement, str_module &module)
{
    forEachChildElement(mailboxElement, [&](const QDomElement &coe, const QString &coeTag) {
        if (!is(coeTag, "CoE"))
            return;
        forEachChildElement(coe, [&](const QDomElement &child, const QString &tag) {
            if (is(tag, "InitCmd"))
                module.Mailbox.COE.vinitcmd.append(moduleInitCmdOf(child));
        });
    });
}

void readModuleProfile(const QDomElement &profileElement, str_module &module)
{
    forEachChildElement(profileElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "ProfileNo")) {
            module.m_profileNO = uintOf(child);
        } else if (is(tag, "Dictionary")) {
            forEachChildElement(child, [&](const QDomElement &part, const QString &partTag) {
                if (is(partTag, "DataTypes"))
                    read_device_moduleDataTypes(&part, &module);
                else if (is(partTag, "Objects"))
                    read_device_moduleObjects(&part, &module);
            });
        }
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The document and its devices

// A device's own elements, for each pass in document order: those whose parent element's tag name contains
// "Device" (so not those of its modules or of a distributed-clock operation mode).
struct DevicePassElements
{
    QVector<QDomElement> type, name, mailbox, fmmu, sm, dc, rxPdo, txPdo, slotsElements, profile;
    bool hasSlots = false; // any Slots element below the device, whatever its parent

    // The list of the pass that reads elements of this tag name; null for any other tag.
    QVector<QDomElement> *passList(const QString &tag)
    {
        switch (tag.size()) { // the size alone rules out most tags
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
    if (!name.contains(QStringLiteral("![CDATA[")))
        return name;
    name.remove(0, 9);
    const int close = name.indexOf(QStringLiteral("]]"));
    if (close >= 0) // without a closing sequence there is nothing more to remove
        name.remove(close, 3);
    return name;
}

void setTypeFromProfileNumber(const QDomElement &profileNo, str_EtherCatDevice &device, int hasSlots)
{
    SetXmlTypeToDevice(&device, int(uintOf(profileNo)), hasSlots);
}

void readDeviceProfile(const QDomElement &profileElement, str_EtherCatDevice &device, int hasSlots)
{
    forEachChildElement(profileElement, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "ProfileNo")) {
            setTypeFromProfileNumber(child, device, hasSlots);
        } else if (is(tag, "ChannelInfo")) {
            const QDomElement first = child.firstChild().toElement(); // only the very first node counts
            if (!first.isNull() && isNamed(first, "ProfileNo"))
                setTypeFromProfileNumber(first, device, hasSlots);
        } else if (is(tag, "Dictionary")) {
            forEachChildElement(child, [&](const QDomElement &part, const QString &partTag) {
                if (is(partTag, "DataTypes"))
                    read_device_DataTypes(&part, &device);
                else if (is(partTag, "Objects"))
                    read_device_Objects(&part, &device);
            });
        }
    });
}

struct_EtherCatDevice deviceOf(const DevicePassElements &passes)
{
    struct_EtherCatDevice device;
    for (const QDomElement &element : passes.type)
        read_device_Productinfo(&element, &device);
    for (const QDomElement &element : passes.name)
        device.Name = utf8Of(withoutEscapedCdata(plainText(element)));
    for (const QDomElement &element : passes.mailbox)
        read_device_Mailboxinfo(&element, &device);
    for (const QDomElement &element : passes.fmmu)
        read_device_Fmmuinfo(&element, &device);
    for (const QDomElement &element : passes.sm)
        read_device_SMinfo(&element, &device);
    for (const QDomElement &element : passes.dc)
        read_device_Dcinfo(&element, &device);
    for (const QDomElement &element : passes.rxPdo)
        read_device_RxPdoinfo(&element, &device);
    for (const QDomElement &element : passes.txPdo)
        read_device_TxPdoinfo(&element, &device);
    for (const QDomElement &element : passes.slotsElements)
        read_device_Slotsinfo(&element, &device);
    const int hasSlots = passes.hasSlots ? 1 : 0;
    for (const QDomElement &element : passes.profile)
        readDeviceProfile(element, device, hasSlots);
    return device;
}

// The vendor and the module lists, wherever they are in the document: the first Vendor element, and the Modules
// elements whose parent's tag name contains "Descriptions", in document order.
struct VendorAndModules
{
    QDomElement vendor;
    QVector<QDomElement> moduleLists;

    void note(const QDomElement &element, const QString &tag, const QString &parentTag)
    {
        if (vendor.isNull() && is(tag, "Vendor"))
            vendor = element;
        else if (is(tag, "Modules") && holds(parentTag, "Descriptions"))
            moduleLists.append(element);
    }
};

// One walk over the device's subtree finds the elements of every pass. The device is read right after, while its
// elements are still in the processor's caches.
struct_EtherCatDevice deviceOf(const QDomElement &deviceElement, VendorAndModules &found)
{
    DevicePassElements passes;
    walkDescendants(deviceElement, [&](const QDomElement &element, const QString &tag, const QString &parentTag) {
        found.note(element, tag, parentTag);
        passes.hasSlots = passes.hasSlots || is(tag, "Slots");
        QVector<QDomElement> *passList = passes.passList(tag);
        if (passList && holds(parentTag, "Device"))
            passList->append(element);
        return true;
    });
    return deviceOf(passes);
}

// The last child element whose tag name contains "Id" gives the vendor identification.
std::uint32_t vendorIdOf(const QDomElement &vendor)
{
    std::uint32_t vendorId = 0;
    forEachChildElement(vendor, [&](const QDomElement &child, const QString &tag) {
        if (holds(tag, "Id"))
            vendorId = uintOf(child);
    });
    return vendorId;
}

bool isModuleElement(const QDomNode &node)
{
    return node.isElement() && isNamed(node.toElement(), "Module");
}

// The modules of a Modules element, one group per run of comments: the last comment of a run names the modules up
// to the next comment; comments after the last module form no group. A stray node where a group starts (an element
// of another name, text, a processing instruction) is passed over and does not close the group, so the comment
// before it still names the modules after it.
void appendModuleGroups(const QDomElement &modules, QVector<struct_commentmodule> &groups)
{
    QDomNode node = modules.firstChild();
    while (!node.isNull()) {
        struct_commentmodule group;
        for (; !node.isNull() && !isModuleElement(node); node = node.nextSibling()) {
            if (node.isComment())
                group.comment = utf8Of(node.nodeValue());
        }
        if (node.isNull())
            break;
        for (; !node.isNull() && !node.isComment(); node = node.nextSibling()) {
            const QDomElement element = node.toElement();
            if (element.isNull())
                continue;
            struct_module module;
            read_device_Module(&element, &module);
            group.vmodule.append(std::move(module));
        }
        groups.append(std::move(group));
    }
}

void returnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    // A parsed document is a great many small blocks; without this their pages stay with the process.
    malloc_trim(0);
#endif
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Element readers

int SetXmlTypeToDevice(str_EtherCatDevice *p_ether_device, int iType, int bHasSlots)
{
    if (!p_ether_device)
        return 10;
    switch (iType) {
    case 0:
        p_ether_device->m_iDeviceType = bHasSlots ? 3 : 0;
        break;
    case 402:
        if (bHasSlots) {
            p_ether_device->m_iDeviceType = 2;
            p_ether_device->m_iDriveAxies = std::uint16_t(p_ether_device->Slots.vslot.size());
        } else {
            p_ether_device->m_iDeviceType = 1;
            p_ether_device->m_iDriveAxies = 1;
        }
        break;
    case 5001:
        p_ether_device->m_iDeviceType = 3;
        break;
    default:
        p_ether_device->m_iDeviceType = 4;
        break;
    }
    return 0;
}

void read_device_Productinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (!element || !ether_device)
        return;
    auto &type = ether_device->TypeAttributes;
    uintAttribute(*element, QStringLiteral("ProductCode"), type.Product_Code);
    uintAttribute(*element, QStringLiteral("RevisionNo"), type.Revision_No);
    uintAttribute(*element, QStringLiteral("SerialNo"), type.Serial_No);
    tokenAttribute(*element, QStringLiteral("CheckProductCode"), type.CheckProductCode);
    type.type = textOf(*element);
}

void read_device_Mailboxinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (!element || !ether_device)
        return;
    forEachChildElement(*element, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "EoE")) {
            flagAttribute(child, QStringLiteral("IP"), ether_device->Mailbox.EOE.Attributes.IP);
            flagAttribute(child, QStringLiteral("MAC"), ether_device->Mailbox.EOE.Attributes.MAC);
        } else if (is(tag, "CoE")) {
            readCoE(child, *ether_device);
        }
    });
}

void read_device_Fmmuinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (!element || !ether_device)
        return;
    Struct_Fmmu fmmu;
    readAttribute(*element, QStringLiteral("OpOnly"), fmmu.m_OpOnly,
                  [](const QString &text) { return xmlGetuintString(text) != 0; });
    uintAttribute(*element, QStringLiteral("Sm"), fmmu.m_Sm);
    uintAttribute(*element, QStringLiteral("Su"), fmmu.m_Su);
    fmmu.m_Name = textOf(*element);
    fmmu.m_FmmuType = fmmuTypeOf(fmmu.m_Name);
    ether_device->vFmmu.append(fmmu);
}

void read_device_SMinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (!element || !ether_device)
        return;
    struct_SM sm;
    sm.SM = std::uint8_t(ether_device->vSM.size());
    auto &attributes = sm.Attributes;
    uintAttribute(*element, QStringLiteral("DefaultSize"), attributes.DefaultSize);
    uintAttribute(*element, QStringLiteral("StartAddress"), attributes.StartAddress);
    uintAttribute(*element, QStringLiteral("MinSize"), attributes.MinSize);
    uintAttribute(*element, QStringLiteral("MaxSize"), attributes.MaxSize);
    uintAttribute(*element, QStringLiteral("ControlByte"), attributes.ControlByte);
    uintAttribute(*element, QStringLiteral("Enable"), attributes.Enable);
    uintAttribute(*element, QStringLiteral("Virtual"), attributes.m_Virtual);
    sm.Name = textOf(*element);
    sm.Smtype = syncManagerTypeOf(sm.Name, attributes.ControlByte);
    ether_device->vSM.append(sm);
}

void read_device_Dcinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (!element || !ether_device)
        return;
    forEachChildElement(*element, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "OpMode"))
            ether_device->vopmode.append(dcOpModeOf(child));
    });
}

void read_device_RxPdoinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        ether_device->RxPdo.vpdo.append(devicePdoOf(*element));
}

void read_device_TxPdoinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (element && ether_device)
        ether_device->TxPdo.vpdo.append(devicePdoOf(*element));
}

void read_device_DataTypes(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (ether_device)
        appendDataTypes(element, ether_device->Dictionary.vdatatype);
}

void read_device_Objects(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (ether_device)
        appendObjects(element, ether_device->Dictionary.vobject);
}

void read_device_moduleDataTypes(const QDomElement *element, str_module *module)
{
    if (module)
        appendDataTypes(element, module->Dictionary.vdatatype);
}

void read_device_moduleObjects(const QDomElement *element, str_module *module)
{
    if (module)
        appendObjects(element, module->Dictionary.vobject);
}

void read_device_Slotsinfo(const QDomElement *element, str_EtherCatDevice *ether_device)
{
    if (!element || !ether_device)
        return;
    readSlotSettings(*element, *ether_device);
    QVector<QDomElement> slotGroupData;
    walkDescendants(*element, [&](const QDomElement &descendant, const QString &tag, const QString &) {
        if (is(tag, "Slot"))
            ether_device->Slots.vslot.append(slotOf(descendant, *ether_device));
        else if (is(tag, "SlotGroupData"))
            slotGroupData.append(descendant);
        return true;
    });
    for (const QDomElement &groupData : slotGroupData)
        appendSlotGroupNames(groupData, *ether_device);
}

void read_device_Module(const QDomElement *element, str_module *module)
{
    if (!element || !module)
        return;
    forEachChildElement(*element, [&](const QDomElement &child, const QString &tag) {
        if (is(tag, "Type"))
            readModuleType(child, *module);
        else if (is(tag, "Name"))
            module->Name = textOf(child);
        else if (is(tag, "TxPdo"))
            module->TxPdo.vpdo.append(modulePdoOf(child));
        else if (is(tag, "RxPdo"))
            module->RxPdo.vpdo.append(modulePdoOf(child));
        else if (is(tag, "Mailbox"))
            readModuleMailbox(child, *module);
        else if (is(tag, "Profile"))
            readModuleProfile(child, *module);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The driver

bool read_xmldevice(const QDomDocument &document, const QString &projectName, QVector<str_FilenameDevice> &files)
{
    struct_FilenameDevice file;
    VendorAndModules found;
    // Real files of EtherCAT P devices carry power-supply data in elements named Device inside a device's own
    // description (Info/Electrical/EtherCATp/Device); those describe no device, so only a Device element without a
    // Device ancestor is one, and the walk reads it as a whole instead of going on into it.
    walkDescendants(document.documentElement(),
                    [&](const QDomElement &element, const QString &tag, const QString &parentTag) {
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
    for (const QDomElement &modules : found.moduleLists)
        appendModuleGroups(modules, file.vcommentmodule);

    // Load-time derivation steps run here, once per file, before the record joins the list.
    derive_loaded_file(file);

    files.append(std::move(file));
    return true;
}

bool read_xmldevice(const QString &projectName)
{
    const bool read = read_xmldevice(domDocument, projectName, g_xmlfiledevices);
    domDocument.clear();
    returnFreedMemoryToSystem();
    return read;
}

namespace {

EsiLoadResult loadFile(const QString &path, QVector<str_FilenameDevice> &files)
{
    EsiLoadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = EsiLoadResult::CannotRead;
        result.errorText = file.errorString();
        return result;
    }
    QDomDocument document;
    if (!parse_esi_document(&file, document, &result.errorText, &result.line, &result.column)) {
        result.status = EsiLoadResult::NotWellFormed;
        return result;
    }
    file.close();
    if (!read_xmldevice(document, path, files))
        result.status = EsiLoadResult::NotEtherCat;
    return result;
}

} // namespace

EsiLoadResult esi_load_file(const QString &path, QVector<str_FilenameDevice> &files)
{
    const EsiLoadResult result = loadFile(path, files); // the parsed document is gone once this returns
    returnFreedMemoryToSystem();
    return result;
}
