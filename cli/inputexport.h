#pragma once
// An input of the commands that read records (records, dump, diff) as the bytes of an OXL file: an OXL file as it
// is, an ESI file as the export of all its devices would write it, built in memory.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// The moment written into an export: SOURCE_DATE_EPOCH (seconds since 1970, UTC) when set, else now, local. False,
// with the usage error reported for `command`, when the variable is no number.
bool exportTime(const QString &command, QDateTime *time);

// The OXL bytes of `path` and, for an ESI file, the names of its devices in export order. A file named neither as
// ESI nor as OXL is taken as OXL when its first word is a record type. False with the reason in *error.
bool readInputAsOxl(const QString &path, const QDateTime &time, QByteArray *bytes, QVector<QByteArray> *deviceNames,
                    QString *error);
