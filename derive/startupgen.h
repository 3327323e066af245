#pragma once
// Generation of the startup commands that set up a device's PDO mapping and assignment (the forms live in
// commandforms.h).
//
// The device CoE list (Mailbox.COE.InitCmd.vinitcmd) gets, behind the file's own commands, the assignment clears
// and the mapping of the device's PDOs; the EoE list the EoE initialisation; the module CoE list
// (mMailbox.COE.vinitcmd) the mapping of the module PDOs and the whole PDO assignment. The controller receives
// the device CoE list first, then the module CoE list.

#include "model/xmlparsing.h"

// True when a PDO's Sm (`sm`) names a virtual sync manager of the device. A PDO whose Sm names no sync manager of
// the device (-1, or beyond vSM) is on no virtual one: it is mapped, and no assignment picks it up. The OXL export
// leaves PDOs on virtual sync managers out by the same rule.
bool pdo_on_virtual_sm(const str_EtherCatDevice &device, std::int32_t sm);

// Load: generates the commands of every device of the file; single writes only. Appends, so it runs once per
// freshly read file.
void device_startup_defalutset(struct_FilenameDevice *xmlfile);

// After a module rebuild: appends to the device's module CoE list the mapping of every non-fixed module PDO and
// the assignment of every process-data sync manager, in complete-access form when the device's CompleteAccess
// flag is set. Does nothing for a device without slots.
void device_modulestartup_generate(str_EtherCatDevice &device);
