#pragma once
// How model values become OXL values where that takes more than a copy, for the writers (and oxltool list, which
// reports the catalogue size as the General record gives it).

#include "model/xmlparsing.h"
#include "oxl/oxlformat.h"

#include <vector>

// The number of module types in a file: the modules of all its module groups (m_iModuleTypeMax).
int oxlCatalogueModuleCount(const str_FilenameDevice &file);

// The default size the controller gets for a sync manager: the ESI default for mailboxes, the whole bytes of the
// derived length for process data (2.7 gives 2).
std::uint16_t oxlSmDefaultSize(const str_SM &sm);

// The startup elements of a catalogue module's 40104 record, for the device that takes it: the mapping of its
// configurable PDOs, its own commands, then its PDO assignment. Mapping and assignment elements depend on the slot.
std::vector<struct_OXL_moduleStartupOne> oxlModuleStartupElements(const str_EtherCatDevice &device,
                                                                  const str_module &module);
