/*
 * Defines the tool's global state and two bounds-checked lookups into it. loaded_device_at goes
 * through loaded_file_at, so a bad file index gives null there too; a returned pointer is good
 * only until its list changes.
 */
#include "model/globals.h"

QVector<struct_FilenameDevice> g_xmlfiledevices;
QDomDocument domDocument;
std::int32_t currentfileindex = -1;
std::int32_t currentdeviceindex = -1;
bool g_bpdoormodulepdo = false;
bool g_bpdoMultiplechoice = false;

struct_FilenameDevice *loaded_file_at(int file)
{
    return file >= 0 && file < g_xmlfiledevices.size() ? &g_xmlfiledevices[file] : nullptr;
}

struct_EtherCatDevice *loaded_device_at(int file, int device)
{
    struct_FilenameDevice *record = loaded_file_at(file);
    return record && device >= 0 && device < record->device.size() ? &record->device[device] : nullptr;
}
