#pragma once
// Helpers shared by the OXL tests: hand-built expected bytes, streams over memory and a sink that fails.

#include "oxl/oxlformat.h"
#include "oxl/oxlsink.h"

#include <QByteArray>
#include <QVector>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <functional>

// Little-endian expected bytes written out by hand: Le().u32(40000).u16(2) ...
class Le
{
public:
    Le &u8(unsigned value) { return put(value, 1); }
    Le &u16(unsigned value) { return put(value, 2); }
    Le &u32(std::uint32_t value) { return put(value, 4); }
    Le &i32(std::int32_t value) { return put(std::uint32_t(value), 4); }
    Le &zeros(int count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }
    Le &text(const char *chars)
    {
        m_bytes.append(chars);
        return *this;
    }
    Le &bytes(const QByteArray &more)
    {
        m_bytes.append(more);
        return *this;
    }
    operator QByteArray() const { return m_bytes; }

private:
    Le &put(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_bytes;
};

// Runs `write` on a temporary stream and returns everything it wrote.
inline QByteArray writtenBytes(const std::function<void(FILE *)> &write)
{
    FILE *stream = std::tmpfile();
    write(stream);
    std::fflush(stream);
    QByteArray bytes(int(std::ftell(stream)), '\0');
    std::rewind(stream);
    const std::size_t got = std::fread(bytes.data(), 1, std::size_t(bytes.size()), stream);
    std::fclose(stream);
    bytes.resize(int(got));
    return bytes;
}

// A temporary binary stream holding `bytes`, positioned at its start; the caller closes it.
inline FILE *streamOf(const QByteArray &bytes)
{
    FILE *stream = std::tmpfile();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::rewind(stream);
    return stream;
}

inline std::uint32_t wordAt(const QByteArray &bytes, int offset)
{
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= std::uint32_t(std::uint8_t(bytes.at(offset + i))) << (8 * i);
    return word;
}

struct RecordSpan
{
    std::uint32_t type;
    int offset;
    int size;
};

// Walks the records by m_iSize. Fails the test unless every step stays inside the bytes and lands exactly on the
// end, and the last record is the only END.
inline QVector<RecordSpan> recordWalk(const QByteArray &bytes)
{
    QVector<RecordSpan> records;
    int offset = 0;
    while (offset < bytes.size()) {
        if (offset + 8 > bytes.size()) {
            qWarning("record head cut at offset %d", offset);
            return {};
        }
        const RecordSpan record{wordAt(bytes, offset), offset, int(wordAt(bytes, offset + 4))};
        if (record.size < 12 || offset + record.size > bytes.size()) {
            qWarning("record at offset %d has size %d", offset, record.size);
            return {};
        }
        records.append(record);
        offset += record.size;
    }
    int ends = 0;
    for (const auto &record : records)
        ends += record.type == OXL_ITEM_END;
    if (records.isEmpty() || records.last().type != OXL_ITEM_END || ends != 1) {
        qWarning("%d END records, last type %u", ends, records.isEmpty() ? 0u : records.last().type);
        return {};
    }
    return records;
}

inline QVector<std::uint32_t> recordTypes(const QByteArray &bytes)
{
    QVector<std::uint32_t> types;
    for (const auto &record : recordWalk(bytes))
        types.append(record.type);
    return types;
}

// A sink that takes `capacity` bytes and then fails every write, as a full disk does. `buffered`, it takes every
// write and fails when it passes them on (finish), as a buffered stream fails at its flush.
class FailingSink : public OxlSink
{
public:
    FailingSink(std::size_t capacity, bool buffered) : m_left(capacity), m_buffered(buffered) {}
    bool write(const void *, std::size_t size) override
    {
        if (m_left < size) {
            m_left = 0;
            m_overflowed = true;
        } else {
            m_left -= size;
        }
        return m_buffered || !m_overflowed;
    }
    bool finish() override { return !m_overflowed; }

private:
    std::size_t m_left;
    bool m_buffered;
    bool m_overflowed = false;
};
