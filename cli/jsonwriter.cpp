/*
 * Writes indented JSON through a memory buffer that goes to the device in large pieces.
 * m_memberCounts holds one counter per open bracket: its last entry decides on commas, its size
 * gives the indentation. Inside an object each value follows a key(), and each begin needs its
 * end. The device must outlive the writer, whose destructor still writes.
 */
#include "cli/jsonwriter.h"

#include <QIODevice>

namespace {

constexpr int flushThreshold = 1 << 16;

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

JsonWriter::JsonWriter(QIODevice *device) : m_device(device)
{
    // The extra room lets the buffer pass the threshold a little without growing.
    m_buffer.reserve(flushThreshold + 4096);
}

JsonWriter::~JsonWriter()
{
    // The result is lost here, so a caller that must know of a failed write calls finish() itself.
    finish();
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(std::string_view name)
{
    // The member is counted here, and m_afterKey keeps beforeValue from counting it again. The
    // name is written unescaped, so it must hold no quote, backslash or control character.
    if (m_memberCounts.last()++ > 0)
        m_buffer += ',';
    newLine();
    m_buffer += '"';
    m_buffer.append(name.data(), int(name.size()));
    m_buffer += "\": ";
    m_afterKey = true;
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    m_buffer += flag ? "true" : "false";
}

void JsonWriter::value(std::int64_t number)
{
    beforeValue();
    m_buffer += QByteArray::number(static_cast<qlonglong>(number));
}

void JsonWriter::value(std::uint64_t number)
{
    beforeValue();
    m_buffer += QByteArray::number(static_cast<qulonglong>(number));
}

void JsonWriter::value(const QByteArray &utf8)
{
    beforeValue();
    // The model holds UTF-8; a byte string that is not (an imported or hand-edited text) goes out with its bad
    // sequences replaced, so the output stays valid JSON.
    const QByteArray text = isAscii(utf8) ? utf8 : QString::fromUtf8(utf8).toUtf8();
    m_buffer += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            m_buffer += "\\\"";
            break;
        case '\\':
            m_buffer += "\\\\";
            break;
        case '\n':
            m_buffer += "\\n";
            break;
        case '\r':
            m_buffer += "\\r";
            break;
        case '\t':
            m_buffer += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                m_buffer += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                m_buffer += c;
        }
    }
    m_buffer += '"';
    flushIfFull();
}

void JsonWriter::byteBitValue(float byteBit)
{
    beforeValue();
    m_buffer += QByteArray::number(static_cast<double>(byteBit), 'f', 1);
}

bool JsonWriter::finish()
{
    // Only a closed document gets the final newline, not a flush midway. If the last bracket
    // triggers the flush, the newline goes out then, and a later call finds the buffer empty.
    if (m_memberCounts.isEmpty() && !m_buffer.isEmpty() && !m_buffer.endsWith('\n'))
        m_buffer += '\n';
    // One failure sticks for all later calls; the buffer is emptied regardless.
    if (!m_buffer.isEmpty() && m_device->write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_memberCounts.isEmpty())
        return;
    if (m_memberCounts.last()++ > 0)
        m_buffer += ',';
    newLine();
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    m_buffer += bracket;
    // Added after beforeValue, so the bracket itself counts as a member of its parent.
    m_memberCounts.append(0);
}

void JsonWriter::close(char bracket)
{
    // Taken off before newLine, so the bracket lines up with its parent's members; an empty list
    // stays "[]".
    const bool empty = m_memberCounts.takeLast() == 0;
    if (!empty)
        newLine();
    m_buffer += bracket;
    flushIfFull();
}

void JsonWriter::newLine()
{
    m_buffer += '\n';
    // Two spaces per open bracket: four at depth 2.
    m_buffer.append(2 * m_memberCounts.size(), ' ');
}

void JsonWriter::flushIfFull()
{
    if (m_buffer.size() >= flushThreshold)
        finish();
}
