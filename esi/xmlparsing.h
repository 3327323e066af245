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
// it later, and its memory is worth releasing). Kept as a public entry: the program loads through esi_load_file.
bool read_xmldevice(const QString &projectName);

struct EsiLoadResult
{
    enum Status
    {
        Loaded,
        CannotRead,
        NotWellFormed,
        NotEtherCat,
    };
    Status status = Loaded;
    QString errorText; // the file's error text for CannotRead, the parser's message for NotWellFormed
    int line = 0;
    int column = 0;
};

// Opens the ESI file at path, parses it (the XML prolog decides the encoding), reads it into files and releases the
// parsed document again.
EsiLoadResult esi_load_file(const QString &path, QVector<str_FilenameDevice> &files);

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
