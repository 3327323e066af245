/*
 * Describes the loaded files and their devices, as text for people or as JSON for scripts. Both
 * forms take their numbers from countDeviceLists and their type names from deviceTypeName, so they
 * agree. The text is made per file by parallel workers and joined in the order of the files, while
 * the JSON is written in sequence because its writer is one stream.
 */
#include "cli/devicelist.h"

#include "cli/jsonwriter.h"
#include "cli/textescape.h"
#include "derive/namelanguage.h"
#include "esi/fast/parallelload.h"
#include "esi/xmlcharconversion.h"
#include "oxl/oxlrules.h"

#include <QLocale>

#include <iterator>

namespace {

// A known type shows number and name, "1 (SingleDriver)"; one outside the table shows its number
// alone, "9".
QByteArray deviceTypeText(int deviceType)
{
    const QByteArray name = deviceTypeName(deviceType);
    return QByteArray::number(deviceType) + (name.isEmpty() ? QByteArray() : " (" + name + ')');
}

// The modules a module description holds, as its load read them.
int describedModuleCount(const struct_FilenameDevice &file)
{
    // The modules are held in groups, so the group sizes are summed: groups of 3 and 5 give 8.
    int count = 0;
    for (const struct_commentmodule &group : file.moduleLinks.describedModules)
        count += group.vmodule.size();
    return count;
}

// The short form needs both conditions. A file marked as a module description that does hold
// devices gets the usual line, so its devices are not hidden behind "no devices".
QByteArray fileLine(const struct_FilenameDevice &file)
{
    // Known from the load, not by reading the file again: a library holds module descriptions by the dozen, and one
    // found in a folder may be named ".XML".
    if (file.device.isEmpty() && file.moduleLinks.isModuleDescription)
        return printableText(file.xmlfilepath) +
               ": EtherCAT module description: " + QByteArray::number(describedModuleCount(file)) +
               " modules (no devices)\n";
    return printableText(file.xmlfilepath) + ": vendor " + xmlGetStringuintBytes(file.Vendor_Id) + ", devices " +
           QByteArray::number(file.device.size()) + ", catalogue modules " +
           QByteArray::number(oxlCatalogueModuleCount(file)) + '\n';
}

// The language is passed in, so it is looked up once for the whole list and not for each device.
QByteArray deviceLine(const struct_EtherCatDevice &device, QLocale::Language language)
{
    const DeviceCounts counts = countDeviceLists(device);
    // Named for people, in their language; the JSON keeps the model's name.
    return "  " + printableText(name_for_language(device.vName, device.Name, language)) + ": product code " +
           xmlGetStringuintBytes(device.TypeAttributes.Product_Code) + ", revision " +
           xmlGetStringuintBytes(device.TypeAttributes.Revision_No) + ", type " + deviceTypeText(device.m_iDeviceType) +
           ", axes " + QByteArray::number(device.m_iDriveAxies) + ", sync managers " +
           QByteArray::number(counts.syncManagers) + ", FMMUs " + QByteArray::number(counts.fmmus) + ", PDOs " +
           QByteArray::number(counts.pdos) + ", startup commands " + QByteArray::number(counts.startupCommands) +
           ", slots " + QByteArray::number(counts.slotCount) + '\n';
}

// The number is 64 bits wide so that an unsigned 32-bit value keeps its size: 4294967295 does not
// turn into -1.
void writeMember(JsonWriter &json, const char *name, std::int64_t number)
{
    json.key(name);
    json.value(number);
}

// Each key must be followed by its value before the next key. The order here is the order in the
// output.
void writeDeviceJson(JsonWriter &json, const struct_EtherCatDevice &device)
{
    const DeviceCounts counts = countDeviceLists(device);
    json.beginObject();
    json.key("name");
    json.value(device.Name);
    writeMember(json, "productCode", static_cast<std::int64_t>(device.TypeAttributes.Product_Code));
    writeMember(json, "revision", static_cast<std::int64_t>(device.TypeAttributes.Revision_No));
    writeMember(json, "deviceType", device.m_iDeviceType);
    json.key("deviceTypeName");
    // A type outside the table passes an empty name; the number under "deviceType" still tells it.
    json.value(deviceTypeName(device.m_iDeviceType));
    writeMember(json, "axes", device.m_iDriveAxies);
    writeMember(json, "syncManagers", counts.syncManagers);
    writeMember(json, "fmmus", counts.fmmus);
    writeMember(json, "pdos", counts.pdos);
    writeMember(json, "startupCommands", counts.startupCommands);
    writeMember(json, "slots", counts.slotCount);
    json.endObject();
}

} // namespace

DeviceCounts countDeviceLists(const struct_EtherCatDevice &device)
{
    DeviceCounts counts;
    counts.syncManagers = device.vSM.size();
    counts.fmmus = device.vFmmu.size();
    // Adds the device's own receive and transmit PDOs to those its placed modules bring: 2 and 3
    // of its own with 1 and 0 from modules give 6.
    counts.pdos =
        device.RxPdo.vpdo.size() + device.TxPdo.vpdo.size() + device.mRxPdo.mpdo.size() + device.mTxPdo.mpdo.size();
    // Three sources again: the device's CoE and EoE commands, then those of the modules.
    counts.startupCommands = device.Mailbox.COE.InitCmd.vinitcmd.size() + device.Mailbox.EOE.InitCmd.vinitcmd.size() +
                             device.mMailbox.COE.vinitcmd.size();
    counts.slotCount = device.Slots.vslot.size();
    return counts;
}

// The position in the table is the type's value, so a name put in the middle would shift those
// behind it.
QByteArray deviceTypeName(int deviceType)
{
    // The names of enum_OXL_DEVICE_TYPE without their prefix, in value order.
    static const char *const names[] = {"IOBlock",    "SingleDriver", "MultiDriver",
                                        "PnpIOBlock", "Special",      "ManualIOBlock"};
    // Both ends are checked before indexing. With six names, -1 and 6 give an empty text.
    return deviceType >= 0 && deviceType < int(std::size(names)) ? QByteArray(names[deviceType]) : QByteArray();
}

QByteArray deviceListText(const QVector<struct_FilenameDevice> &files)
{
    // A library lists tens of thousands of devices: the files' lines are made on all cores, then joined in order.
    const QLocale::Language language = QLocale().language();
    QVector<QByteArray> texts(files.size());
    // Calling data() here makes the list detach, if it must, once and before the workers start.
    // Each worker then writes only the element of its own index, which needs no lock; texts[index]
    // in a worker would check for detaching on the shared list.
    QByteArray *const fileTexts = texts.data(); // the workers share the list's elements, never the list itself
    // The call has to return after the last index is done, because the code below reads all the
    // texts.
    parallel_take(
        files.size(), 0,
        [&](int index) {
            const struct_FilenameDevice &file = files.at(index);
            QByteArray &text = fileTexts[index];
            text = fileLine(file);
            for (const struct_EtherCatDevice &device : file.device)
                text += deviceLine(device, language);
        },
        [] { return false; });
    // The total is summed first so that the result is allocated once and does not grow file by
    // file.
    int size = 0;
    for (const QByteArray &fileText : qAsConst(texts))
        size += fileText.size();
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &fileText : qAsConst(texts))
        text += fileText;
    return text;
}

// A module description has no special form here, unlike in the text: it appears as a file whose
// "devices" array is empty.
void writeDeviceListJson(JsonWriter &json, const QVector<struct_FilenameDevice> &files)
{
    json.beginArray();
    for (const struct_FilenameDevice &file : files) {
        json.beginObject();
        json.key("file");
        json.value(file.xmlfilepath);
        writeMember(json, "vendor", static_cast<std::int64_t>(file.Vendor_Id));
        writeMember(json, "catalogueModules", oxlCatalogueModuleCount(file));
        json.key("devices");
        json.beginArray();
        for (const struct_EtherCatDevice &device : file.device)
            writeDeviceJson(json, device);
        json.endArray();
        json.endObject();
    }
    json.endArray();
}
