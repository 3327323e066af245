/*
 * Turns the records of an OXL file into readable text. The dump functions each wrap their output
 * in a sink and run dumpRecords, which writes the version line and lets OXL_walk_records call back
 * once per record. Each callback rebuilds one shared string through appendRecordLines and passes
 * it to the sink, so a long file needs text memory for one record at a time unless the sink itself
 * collects it. The walk's final shape tells how the file ended and is what the callers return or
 * judge by.
 */
#include "oxl/oxldump.h"

#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlsink.h"

#include <cstring>
#include <string>

namespace {

// "%x \t": lower-case hexadecimal without leading zeros, a blank and a tab.
void appendWord(std::string &text, std::uint32_t word)
{
    // Eight digits are enough for 32 bits. They are collected lowest first and copied out
    // backwards: 0x1A0 is stored as 0, a, 1 and gives "1a0". The do loop runs at least once, so
    // the word 0 prints "0" rather than nothing.
    char digits[8];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[word & 0xFu];
        word >>= 4;
    } while (word != 0);
    while (count > 0)
        text.push_back(digits[--count]);
    text.append(" \t");
}

// The caller has to make sure that four bytes exist from `offset` on; no length is checked here.
std::uint32_t wordAt(const unsigned char *bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    OxlByteReader reader(bytes + offset, 4);
    reader(word);
    return word;
}

} // namespace

// The result is a string literal, never null, so it can be appended without a check and needs no
// freeing.
const char *OXL_record_kind_name(std::uint32_t type)
{
    switch (type) {
    case OXL_ITEM_General:
        return "General";
    case OXL_ITEM_SM:
        return "SM";
    case OXL_ITEM_DC:
        return "DC";
    case OXL_ITEM_RxPdo:
        return "RxPdo";
    case OXL_ITEM_TxPdo:
        return "TxPdo";
    case OXL_ITEM_EoE:
        return "EoE";
    case OXL_ITEM_CoE:
        return "CoE";
    case OXL_ITEM_Slot:
        return "Slot";
    case OXL_ITEM_EEPROM:
        return "EEPROM";
    case OXL_ITEM_ObjectDetectType:
        return "ObjectDetectType";
    case OXL_ITEM_ObjectConfigType:
        return "ObjectConfigType";
    case OXL_ITEM_ObjectModule:
        return "ObjectModule";
    case OXL_ITEM_SubObjectType:
        return "SubObjectType";
    case OXL_ITEM_ModuleType:
        return "ModuleType";
    case OXL_ITEM_FMMU:
        return "FMMU";
    case OXL_ITEM_SlotPreConfig:
        return "SlotPreConfig";
    case OXL_ITEM_DeviceMoreInfo:
        return "DeviceMoreInfo";
    case OXL_ITEM_ModuleRxPDOType:
        return "ModuleRxPDO";
    case OXL_ITEM_ModuleTxPDOType:
        return "ModuleTxPDO";
    case OXL_ITEM_ModuleTPDOEntryType:
        return "ModuleTPDOEntry";
    case OXL_ITEM_ModuleRPDOEntryType:
        return "ModuleRPDOEntry";
    case OXL_ITEM_ModuleCoEInitCmdType:
        return "ModuleCoEInitCmd";
    case OXL_ITEM_ModuleDictDT:
        return "ModuleDictDT";
    case OXL_ITEM_ModuleDictObject:
        return "ModuleDictObject";
    default:
        return "";
    }
}

namespace {

// The two lines of one record: its head, then its words after the head. A word past the file's end prints 0.
void appendRecordLines(std::string &text, const OxlWalkedRecord &record)
{
    char line[96];
    std::snprintf(line, sizeof line, "ItemHead-dec: %d,Len: %d   ", record.type, record.length);
    text.assign(line);
    text.append(" ").append(OXL_record_kind_name(std::uint32_t(record.type))).append(" \r\n  0x");
    // The loop takes whole words only: a length of 14 prints the word at offset 8 and leaves out
    // the last two bytes. The outer test also keeps a negative length from becoming a huge
    // std::size_t in the loop's condition.
    if (record.length > 11) {
        for (std::size_t offset = 8; offset + 4 <= std::size_t(record.length); offset += 4)
            appendWord(text, offset + 4 <= record.size ? wordAt(record.bytes, offset) : 0);
    }
    text.append("\r\n");
}

// The dump of the records `source` walks. A read error or a cut-off record ends the dump as the end of a clean
// file does; a malformed head gets its "Err para" line.
template <typename Source> OxlFileShape dumpRecords(OxlSink &out, Source &&source)
{
    char line[96];
    std::snprintf(line, sizeof line, OXL_DUMP_FIRST_LINE_START "%s \n", OXL_VERSION_TEXT);
    std::string text(line);
    out.write(text.data(), text.size());
    const OxlFileShape shape = OXL_walk_records(source, [&](const OxlWalkedRecord &record) {
        appendRecordLines(text, record);
        out.write(text.data(), text.size());
    });
    if (shape.status == OxlFileShape::Malformed) {
        std::snprintf(line, sizeof line, "Err para: Id value-dec: %d,Len: %d\r\n  \r\n", shape.headType,
                      shape.headLength);
        out.write(line, std::strlen(line));
    }
    out.finish();
    return shape;
}

} // namespace

OxlFileShape OXL_dump_records(FILE *out, FILE *fileIn)
{
    OxlStreamSink sink(out);
    return dumpRecords(sink, fileIn);
}

OxlFileShape OXL_dump_records(FILE *out, const QByteArray &oxlBytes)
{
    OxlStreamSink sink(out);
    return dumpRecords(sink, oxlBytes);
}

QByteArray OXL_dump_text(const QByteArray &oxlBytes)
{
    OxlByteSink sink;
    dumpRecords(sink, oxlBytes);
    return sink.bytes();
}

bool OXL_write_log_devices(FILE *out, FILE *fileIn, int *piErrorCode)
{
    // Set before the streams are checked, so it is 0 on the failing paths too; only the return
    // value tells success from failure.
    if (piErrorCode)
        *piErrorCode = 0;
    if (!out || !fileIn)
        return false;
    // A file that is cut off still counts as dumped; only a malformed head gives false.
    return OXL_dump_records(out, fileIn).status != OxlFileShape::Malformed;
}
