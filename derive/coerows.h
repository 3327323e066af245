#pragma once
// The rows of the CoE tab: the device's object dictionary, one row per object and, below it, the sub-index rows
// worked out from the object's data type. The window only puts these texts into its tree.

#include "model/xmlparsing.h"

#include <QString>

// The texts of one row, column by column.
struct CoeRow
{
    QString index; // "0x1c12:0": the object's index in hex, then the sub-index in decimal
    QString name;
    QString flags; // the access right
    QString bitSize;
    QString type;
    QString value; // the default
    RECORD_FIELDS(index, name, flags, bitSize, type, value)
};

// An object's row and the sub-index rows below it.
struct CoeObjectRows
{
    CoeRow object;
    QVector<CoeRow> subIndices;
    RECORD_FIELDS(object, subIndices)
};

// Every object of the device's dictionary, in list order, with its sub-index rows.
QVector<CoeObjectRows> coe_dictionary_rows(const str_EtherCatDevice &device);

// Appends to `rows` the sub-index rows of the data type named `type`, their index texts made from
// `indexPattern` ("0x1c12:%1"); the type's first sub-item sets the object row's value instead. Array rows take
// the object row's flags. A type that contains itself through its sub-items is expanded once.
void coe_datatype_rows(const str_EtherCatDevice &device, const QString &indexPattern, const QByteArray &type,
                       CoeObjectRows &rows);

// The info of sub-index `subIdx` of the first object `index` that has one; an empty info when there is none.
struct_ObjectInfo coe_object_info(const str_EtherCatDevice &device, unsigned index, unsigned subIdx);

// The BitSize of the first data type named `type`; 0 when there is none.
int coe_datatype_size(const str_EtherCatDevice &device, const QByteArray &type);
