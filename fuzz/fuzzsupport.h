#pragma once
// What the fuzz targets share: byte streams for the FILE-based OXL functions, a sink that only counts, the export of
// every loaded device, and the checks that stop a run when the core breaks a promise of the format.

#include "model/xmlparsing.h"

#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The ESI loader reads a path, so every input of a target goes through one file of this process (fork mode runs
// several), named after the target and removed at exit. Call fuzz_use_input_file once, from LLVMFuzzerInitialize.
void fuzz_use_input_file(const char *target);
// Writes the input to that file and returns its path.
QString fuzz_write_input(const std::uint8_t *data, std::size_t size);

// A read-only stream over `size` bytes (also over none); null only when the C library refuses.
FILE *fuzz_read_stream(const std::uint8_t *data, std::size_t size);

// A write-only stream that keeps nothing and counts what is written into *written.
FILE *fuzz_counting_sink(std::size_t *written);

// The OXL export of every device of every file, in list order, with a fixed export time.
std::vector<unsigned char> fuzz_export_all(const QVector<str_FilenameDevice> &files);

// Number of devices over all files.
int fuzz_device_count(const QVector<str_FilenameDevice> &files);

// Stops the run (as a crash, so libFuzzer keeps the input) with `what` when `holds` is false.
void fuzz_require(bool holds, const char *what);

// An export is a run of records, each at least 12 bytes long, that steps exactly onto one END record at its end.
void fuzz_require_walkable_export(const std::vector<unsigned char> &bytes);

// Imports `bytes` as an OXL file; the file must be accepted and give back `expectedDevices` devices in one entry.
void fuzz_require_reimport(const std::vector<unsigned char> &bytes, int expectedDevices);
