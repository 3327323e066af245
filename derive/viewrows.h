#pragma once
// The rows of the PDO list and of the startup list, turned back into the PDO or command they show.
// The window fills its lists through these functions and the editors read and write through them, so a row
// always means the same record everywhere.
//
// PDO list order: device RxPdo, device TxPdo, module mRxPdo, module mTxPdo.
// Startup list order: device CoE commands, device EoE commands, module CoE commands.

#include "model/xmlparsing.h"

#include <QByteArray>

#include <cstdint>

// One PDO entry, the same for a device entry and a module entry (whose fields are named differently).
struct PdoEntryFields
{
    std::uint16_t index = 0;
    std::uint32_t subIndex = 0;
    std::int32_t bitLen = 0;
    QByteArray name;
    QByteArray dataType;
    std::int32_t linkto = 0;
    std::uint32_t defaultData = 0;
    float offs = 0;
};

// A PDO of a device or of a catalogue module, whichever record type holds it. Exactly one pointer is set when
// the row addresses a PDO; both are null for a row beyond the lists. The pointers stay valid until the list
// that holds the PDO changes.
struct PdoRow
{
    enum Group
    {
        None,
        RxPdo,       // device receive PDOs (or a catalogue module's RxPdo)
        TxPdo,       // device transmit PDOs (or a catalogue module's TxPdo)
        ModuleRxPdo, // the device's module receive PDOs, from the modules in its slots
        ModuleTxPdo,
    };
    Group group = None;
    int position = -1;             // position within the group's list
    struct_PDOList *pdo = nullptr; // RxPdo, TxPdo of a device
    modulePdo *mpdo = nullptr;     // everything else

    bool isValid() const { return pdo || mpdo; }
    bool isModule() const { return mpdo != nullptr; }
    // Entries of receive PDOs are outputs of the controller, those of transmit PDOs inputs.
    bool isOutput() const { return group == RxPdo || group == ModuleRxPdo; }

    std::uint16_t index() const;
    float size() const;
    QByteArray name() const;
    bool fixed() const;
    bool mandatory() const;
    std::int32_t sm() const;
    std::int32_t su() const;

    int entryCount() const;
    PdoEntryFields entry(int position) const;
    void setEntryLinkto(int position, std::int32_t linkto);
    // Inserts an all-zero entry before `position` (0 to entryCount()).
    void insertEmptyEntry(int position);
    void removeEntry(int position);
};

int pdo_row_count(const struct_EtherCatDevice &device);
PdoRow pdo_at_row(struct_EtherCatDevice &device, int row);
// A catalogue module's PDO list shows its RxPdo, then its TxPdo.
PdoRow module_pdo_at_row(struct_module &module, int row);

// One startup command, the same for a device command and a module command.
struct StartupCommandFields
{
    NMTOKEN transition = UnknownType;
    std::uint16_t index = 0;
    std::uint32_t subIndex = 0;
    std::uint16_t dataBytes = 0;
    std::uint32_t data = 0;
    QByteArray comment;
    QByteArray strData;
    std::uint8_t bIfCA = 0;
};

// A startup command of a device. `list` is None for a row beyond the three lists.
struct StartupRow
{
    enum List
    {
        None,
        DeviceCoe,
        DeviceEoe,
        Module,
    };
    List list = None;
    int position = -1; // position within its list
    struct_EtherCatDevice *device = nullptr;

    bool isValid() const { return list != None; }
    StartupCommandFields fields() const;
    // Stores what the startup editor edits; each number is cut to the width of its field (a device command
    // keeps 8 bits of the subindex, a module command 16).
    void storeEdited(std::uint32_t index, std::uint32_t subIndex, std::uint32_t dataBytes, std::uint32_t data,
                     const QByteArray &strData) const;
    // Inserts a fresh command (transition PS, everything else zero) into the same list, right after this one.
    void insertAfter() const;
    void remove() const;
};

int startup_row_count(const struct_EtherCatDevice &device);
StartupRow startup_at_row(struct_EtherCatDevice &device, int row);

// The kinds of controller input or output a PDO entry can be linked to (its Linkto value) with the names the
// views show. Receive PDO entries (outputs) offer the output kinds, transmit PDO entries the input kinds.
struct PdoLinkType
{
    std::int32_t value;
    const char *name;
};
QVector<PdoLinkType> pdo_link_types(bool output);
// "NONE Type", "DIN Type", ...; a value without a name (also -3) as its decimal number.
QByteArray pdo_link_text(std::int32_t linkto);
