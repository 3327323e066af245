/*
 * Defines the tool's global state, with no file loaded and nothing selected at start.
 */
#include "model/xmlparsing.h"

QVector<struct_FilenameDevice> g_xmlfiledevices;
QDomDocument domDocument;
std::int32_t currentfileindex = -1;
std::int32_t currentdeviceindex = -1;
bool g_bpdoormodulepdo = false;
bool g_bpdoMultiplechoice = false;
