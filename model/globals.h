#pragma once
// The global state of the running tool: the loaded files, the one DOM document an ESI file is parsed into, the
// selection, and the two flags that say how the window last opened the PDO entry editor. Core code takes what it
// works on as parameters; only the window and the few functions that work on the globals for it reach these.

#include "model/xmlparsing.h"

#include <QDomDocument>

extern QVector<struct_FilenameDevice> g_xmlfiledevices;
extern QDomDocument domDocument;
// The selected file's position in g_xmlfiledevices and the selected device's in its device list; -1 for none.
extern std::int32_t currentfileindex;
extern std::int32_t currentdeviceindex;
// Set by the window when it opens the PDO entry editor: on a module PDO's entries (else a device PDO's), and on
// every selected entry (else the current one). The window refuses the Process Data tab's Add and Delete while
// the first is set.
extern bool g_bpdoormodulepdo;
extern bool g_bpdoMultiplechoice;

// The loaded file and the loaded device that the indices address; null when they address none (any more).
struct_FilenameDevice *loaded_file_at(int file);
struct_EtherCatDevice *loaded_device_at(int file, int device);
