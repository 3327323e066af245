#pragma once
// EtherCAT module descriptions: files with the root element EtherCATModule, which describe modules for the slots of
// other files' devices and no device of their own. The model keeps no trace of the root, so a front end that wants
// to say what such a file holds reads it again (only for an ESI file that gave no device).

#include <QString>

// The number of Module elements in the Modules element of the module description at `path`, -1 for a file of
// another root (or one that cannot be read).
int esi_module_description_modules(const QString &path);
