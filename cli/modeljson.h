#pragma once
// The whole device model as JSON, for scripts and diffs: every record an object whose members are the record's
// fields under their model names and in their declared order. Numbers are JSON numbers, flags true/false, byte.bit
// quantities numbers with one decimal (17 bits: 2.1), name tokens their ESI text ("PS", "rw"; "" for none),
// byte strings UTF-8 strings, lists arrays.

#include "model/xmlparsing.h"

class JsonWriter;

void writeModelJson(JsonWriter &json, const QVector<struct_FilenameDevice> &files);
void writeModelJson(JsonWriter &json, const struct_FilenameDevice &file);
