#pragma once
// The ESI reader: turns one parsed ESI document into one new file record (vendor, devices, module catalogue) and
// appends it to a list of loaded files. The element readers each fill one part of a device or module record from
// one element; a missing element or attribute leaves the zero value. Nothing here shows a message.

#include "model/xmlparsing.h"

#include <QDomElement>
#include <QString>

// Reads the document into a new file record and appends it to files. False, and nothing appended, when the document
// has no Vendor element (it is no EtherCAT device description).
bool read_xmldevice(const QDomDocument &document, const QString &projectName, QVector<str_FilenameDevice> &files);
// The same over the globals: reads domDocument, appends to g_xmlfiledevices, then clears domDocument (nothing reads
// it later, and its memory is worth releasing). For code that works on the globals (the tests); the window and
// oxltool load through esi_load_file.
bool read_xmldevice(const QString &projectName);

// The trees the loader reads a file through: its own fast tree, which gives the model Qt's DOM would give and falls
// back to the DOM for the few documents it cannot match (esi/fast/fastdocument.cpp), or Qt's DOM throughout (tests and
// benchmarks compare the two).
enum class EsiTree
{
    Fast,
    Dom,
};

struct EsiLoadResult
{
    enum Status
    {
        Loaded,
        CannotRead,
        NotWellFormed,
        NotEtherCat,
        TooLarge, // the file's tree or model did not fit into memory
    };
    Status status = Loaded;
    // The file's error text for CannotRead, the parser's message for NotWellFormed (also "entity declarations are
    // not supported in device descriptions" for a document that declares entities), "file too large to load" for
    // TooLarge.
    QString errorText;
    int line = 0;
    int column = 0;
    EsiTree tree = EsiTree::Fast; // the tree the file was read through

    // What went wrong, for a message that names the file ("cannot be read: ...", "not well-formed XML at line 5,
    // column 12: ..."); empty when the file loaded.
    QString reason;

    bool ok() const { return status == Loaded; }
};

// What the load does with a device description that references module descriptions (InfoReference): derive it at
// once with the catalogue it has, or only read it (moduleLinks.awaitsReferences) and leave it to the caller, which
// merges the referenced modules into its catalogue and then derives it (oxl/modulereferences.h).
enum class EsiReferences
{
    DeriveAtOnce,
    LeaveToCaller,
};

// Reads the ESI file at path (the XML prolog decides the encoding), completes it by the derivation steps and appends
// it to files. Touches no global state, so several files may load at once on several threads.
EsiLoadResult esi_load_file(const QString &path, QVector<str_FilenameDevice> &files, EsiTree tree = EsiTree::Fast,
                            EsiReferences references = EsiReferences::DeriveAtOnce);
// The same for a file already in memory (standard input); the file record is named `name`.
EsiLoadResult esi_load_bytes(const QByteArray &bytes, const QString &name, QVector<str_FilenameDevice> &files,
                             EsiTree tree = EsiTree::Fast, EsiReferences references = EsiReferences::DeriveAtOnce);

// Device type and axis count from a profile number; 10 when p_ether_device is null, else 0.
int SetXmlTypeToDevice(str_EtherCatDevice *p_ether_device, int iType, int bHasSlots);

// Element readers of a device: each reads one element of its name into the device.
void read_device_Productinfo(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_Mailboxinfo(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_Fmmuinfo(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_SMinfo(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_Dcinfo(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_RxPdoinfo(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_TxPdoinfo(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_DataTypes(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_Objects(const QDomElement *element, str_EtherCatDevice *ether_device);
void read_device_Slotsinfo(const QDomElement *element, str_EtherCatDevice *ether_device);

// Readers of one module description (a Module element of the file's module catalogue).
void read_device_Module(const QDomElement *element, str_module *module);
void read_device_moduleDataTypes(const QDomElement *element, str_module *module);
void read_device_moduleObjects(const QDomElement *element, str_module *module);
