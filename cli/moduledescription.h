#pragma once
// EtherCAT module descriptions: files with the root element EtherCATModule, which describe modules for the slots of
// other files' devices and no device of their own. The model keeps no trace of the root, so the file is read again
// (only for an ESI file that gave no device).

#include <QByteArray>

// The number of Module elements in the Modules element of the module description at `path`, -1 for an ESI file of
// another root (or one that cannot be read).
int moduleDescriptionModules(const QByteArray &path);
