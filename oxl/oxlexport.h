#pragma once
// The OXL writers: one function per record kind, the module catalogue records and the per-device driver. Each writer
// builds its record once, completely, and appends it to the stream at the current position; nothing seeks back.

#include "model/xmlparsing.h"

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QVector>

#include <cstdio>

class OxlSink;

// Device records, appended to `stream`. General and END return the number of records the stream accepted (1 on
// success, 0 on failure); their FILE forms write to a stream of the standard file functions.
int OXL_write_device_General(OxlSink &stream, const str_EtherCatDevice &device, const str_FilenameDevice &file);
int OXL_write_device_General(FILE *stream, const str_EtherCatDevice &device, const str_FilenameDevice &file);
void OXL_write_device_FmmuInfo(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_SmInfo(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_DcInfo(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_RxPdoinfo(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_TxPdoinfo(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_AddModuleRPdo(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_AddModuleTPdo(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_EoEInitCmd(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_CoEInitCmd(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_Slots(OxlSink &stream, const str_EtherCatDevice &device);
void OXL_write_device_SlotPreConfig(OxlSink &stream, const str_EtherCatDevice &device);
// exportTime gives the record's date and time fields (the export passes one moment for all devices).
void OXL_write_device_DeviceMoreInfo(OxlSink &stream, const str_EtherCatDevice &device, const str_FilenameDevice &file,
                                     const QDateTime &exportTime);
int OXL_write_device_end(OxlSink &stream);
int OXL_write_device_end(FILE *stream);

// The module catalogue of `file` as the modular IO-block `device` configures it: per catalogue module ModuleType,
// its receive and transmit entry records and its startup commands.
void OXL_write_device_Module(OxlSink &stream, const str_EtherCatDevice &device, const str_FilenameDevice &file);

// Every device of every file, in list order: the positions of an export of everything.
QVector<QPair<int, int>> OXL_every_device(const QVector<str_FilenameDevice> &files);

// Writes one export: for every (file index, device index) of `positions`, in that order, the device's records, then
// one END record. A position outside `files` is passed over. `exportTime` goes into DeviceMoreInfo.
// Returns false when `stream` is missing (*errorCode -1) or when any write failed, which is checked after the last
// record with fflush and ferror. Otherwise true, with *errorCode 1 when at least one device was written, 0 when none.
// The OxlSink form checks its sink's finish() in the same place.
bool OXL_write_devices(OxlSink &file, const QVector<str_FilenameDevice> &files,
                       const QVector<QPair<int, int>> &positions, const QDateTime &exportTime, int *errorCode);
bool OXL_write_devices(FILE *file, const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                       const QDateTime &exportTime, int *errorCode);

// The bytes OXL_write_devices writes for the same export, built in memory; false when they could not be.
bool OXL_export_bytes(const QVector<str_FilenameDevice> &files, const QVector<QPair<int, int>> &positions,
                      const QDateTime &exportTime, QByteArray *bytes);
