#pragma once
// The forms of every generated startup command: the CoE SDO writes that set up the PDO mapping objects
// (0x16xx, 0x1Axx) and the sync-manager PDO assignment objects (0x1C10 + sync-manager number), and the EoE
// initialisation. The load-time generator, the module-command regeneration and the OXL module records all build
// their commands here, so index, sub-index, data width, data, comment and data text of a form exist once.
//
// Texts: hex(v) is "0x" and v in lower-case hexadecimal without leading zeros, "0x00" for 0. In comments "%1" is
// filled with the object index in lower-case hexadecimal ("clear pdo 0x%1 entry" for 0x1A00 reads
// "clear pdo 0x1a00 entry").
//
// A mapping or assignment object has the sub-indexes 1 to 255, so a list builder takes at most the first 255
// entries or PDOs; the rest cannot be addressed and are left out (only faulty files carry more).

#include "model/xmlparsing.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

// Whose PDO a mapping command configures: the comments say "pdo" for the device's own, "mpdo" for a module's.
enum class PdoOwner
{
    Device,
    Module,
};

// One generated command before it joins a device list (struct_InitCmd) or the module list (struct_moduleInitCmd).
struct StartupCommandForm
{
    NMTOKEN transition = PS;
    std::uint16_t index = 0;
    std::uint16_t subIndex = 0;
    std::uint8_t bIfCA = 0; // 1: complete-access write of the whole object
    std::uint16_t dataBytes = 0;
    std::uint32_t data = 0;
    QByteArray comment;
    QByteArray strData;
    QVector<std::uint32_t> caData; // the 32-bit values of a complete-access write
    RECORD_FIELDS(transition, index, subIndex, bIfCA, dataBytes, data, comment, strData, caData)
};

constexpr int kMaxObjectSubIndex = 255;

// entry index * 65536 + sub-index * 256 + bit length (0x6041:00 with 16 bits is 0x60410010). Sub-index and bit
// length each keep their low 8 bits, the width their field has in the value.
std::uint32_t pdo_mapping_value(std::uint16_t entryIndex, std::uint32_t subIndex, std::int32_t bitLen);

// The mapping values of a PDO's entries, in entry order, at most kMaxObjectSubIndex of them. For a device's PDO
// (str_PDOList) or a module's (modulePdo).
template <typename Pdo> QVector<std::uint32_t> pdo_mapping_values(const Pdo &pdo);

// 0x1C10 + the sync manager's number.
std::uint16_t pdo_assignment_index(std::uint8_t smNumber);

// ---- Single forms (transition PS unless said otherwise). k counts from 1, n is a number of entries or PDOs.
StartupCommandForm cmdform_mapping_clear(std::uint16_t pdoIndex, PdoOwner owner);
StartupCommandForm cmdform_mapping_entry(std::uint16_t pdoIndex, int k, std::uint32_t mappingValue, PdoOwner owner);
StartupCommandForm cmdform_mapping_count(std::uint16_t pdoIndex, int n, PdoOwner owner);
StartupCommandForm cmdform_mapping_empty(std::uint16_t pdoIndex, PdoOwner owner);
StartupCommandForm cmdform_mapping_complete(std::uint16_t pdoIndex, const QVector<std::uint32_t> &mappingValues,
                                            PdoOwner owner);
StartupCommandForm cmdform_assignment_clear(std::uint8_t smNumber);
StartupCommandForm cmdform_assignment_entry(std::uint8_t smNumber, int k, std::uint16_t pdoIndex);
StartupCommandForm cmdform_assignment_count(std::uint8_t smNumber, int n);
StartupCommandForm cmdform_assignment_complete(std::uint8_t smNumber, const QVector<std::uint16_t> &pdoIndexes);
StartupCommandForm cmdform_eoe_init(); // transition IP_PS

// ---- Whole sequences.
// Mapping of one PDO: no values gives the empty mapping; complete access one complete-access mapping; otherwise
// mapping clear, one entry per value (k = 1, 2, ...) and the count.
QVector<StartupCommandForm> cmdform_pdo_mapping(std::uint16_t pdoIndex, const QVector<std::uint32_t> &mappingValues,
                                                PdoOwner owner, bool completeAccess);
// Assignment of one sync manager: complete access gives one complete-access assignment, also for no PDO;
// otherwise one entry per PDO (k = 1, 2, ...) and, when there is at least one, the count.
QVector<StartupCommandForm> cmdform_pdo_assignment(std::uint8_t smNumber, const QVector<std::uint16_t> &pdoIndexes,
                                                   bool completeAccess);

// ---- Into the model's command records. The device record keeps the low 8 bits of the sub-index; the module
// record leaves DependOnSlot, DependOnSlotGroup, AdaptAutomatically and Instances at 0.
str_InitCmd cmdform_to_device_command(const StartupCommandForm &form);
str_moduleInitCmd cmdform_to_module_command(const StartupCommandForm &form);
