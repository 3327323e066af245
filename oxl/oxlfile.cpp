#include "oxl/oxlfile.h"

#include "model/loadtexts.h"
#include "oxl/oxlformat.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

FILE *OXL_open_file(const QString &path, const char *mode)
{
    if (path.isEmpty())
        return nullptr;
    return platform::openFile(platform::filePath(path), mode);
}

QString OXL_dump_path(const QString &oxlPath)
{
    return oxlPath + QStringLiteral(".txt");
}

bool OXL_record_head_valid(std::int32_t type, std::int32_t length)
{
    // The lower bound is tested first, so a negative length never reaches the unsigned cast.
    // Lengths 8 and 16777216 pass, 7 and 16777217 do not.
    return length >= 8 && type >= 0 && std::uint32_t(length) <= OXL_RECORD_SIZE_MAX;
}

namespace {

// The records of a stream, each read into one buffer that grows to the longest record met (up to the size limit).
class StreamSource
{
public:
    // Rewinding also clears the stream's error flag, so an earlier failure is not taken for one of
    // this walk.
    explicit StreamSource(FILE *stream) : m_stream(stream) { std::rewind(stream); }

    // Starts the next record: reads its head, fewer bytes at the end of the stream or on a read error.
    std::size_t startRecord()
    {
        m_record.resize(8);
        return readInto(0, 8);
    }
    // Reads the rest of the record; the bytes of it there are.
    std::size_t extendTo(std::size_t length)
    {
        // Growing may move the buffer, so pointers from an earlier data() call become invalid. The
        // length must be at least 8, or the subtraction below would wrap around.
        m_record.resize(length);
        return 8 + readInto(8, length - 8);
    }
    const unsigned char *data() const { return m_record.data(); }
    std::int64_t position() const { return m_position; }
    int error() const { return m_error; }

private:
    std::size_t readInto(std::size_t from, std::size_t count)
    {
        errno = 0;
        const std::size_t got = std::fread(m_record.data() + from, 1, count, m_stream);
        m_position += std::int64_t(got);
        // A short count alone is just the end of the stream. EIO fills in when errno was not set,
        // because an error of 0 means no failure.
        if (got < count && std::ferror(m_stream))
            m_error = errno != 0 ? errno : EIO;
        return got;
    }

    FILE *m_stream;
    std::vector<unsigned char> m_record;
    std::int64_t m_position = 0;
    int m_error = 0;
};

// The records of bytes in memory, handed over where they lie.
class BytesSource
{
public:
    explicit BytesSource(const QByteArray &bytes)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.constData())), m_size(std::size_t(bytes.size()))
    {
    }

    std::size_t startRecord()
    {
        // The previous record is stepped over only now, so data() keeps pointing at it while it is
        // visited. After records of 52 and 12 bytes the start goes from 0 to 52 to 64.
        m_start += m_held;
        m_held = std::min<std::size_t>(8, m_size - m_start);
        return m_held;
    }
    std::size_t extendTo(std::size_t length)
    {
        m_held = std::min(length, m_size - m_start);
        return m_held;
    }
    const unsigned char *data() const { return m_data + m_start; }
    std::int64_t position() const { return std::int64_t(m_start + m_held); }
    int error() const { return 0; }

private:
    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_start = 0;
    std::size_t m_held = 0;
};

template <typename Source> bool readFailed(const Source &source, OxlFileShape &shape)
{
    shape.size = source.position();
    if (source.error() == 0)
        return false;
    shape.status = OxlFileShape::ReadFailed;
    shape.error = source.error();
    return true;
}

QString reasonOf(const OxlFileShape &shape)
{
    switch (shape.status) {
    case OxlFileShape::Complete:
        break;
    case OxlFileShape::Empty:
        return load_holds_no_export_text();
    case OxlFileShape::ReadFailed:
        return load_cannot_read_text(QString::fromLocal8Bit(std::strerror(shape.error)));
    case OxlFileShape::Malformed:
        return oxl_malformed_head_at_text(shape.offset);
    case OxlFileShape::CutOff:
        return oxl_cut_off_text(shape.size);
    }
    return QString();
}

template <typename Source> OxlFileShape walk(Source &source, const OxlRecordVisitor &visit)
{
    OxlFileShape shape;
    bool closed = true; // nothing yet, or the last record was an END record
    // Every record advances at least 8 bytes, so the walk ends with the file.
    for (;;) {
        const std::int64_t offset = source.position();
        const std::size_t got = source.startRecord();
        // Checked before the short head, so a read error is not reported as a cut-off file.
        if (readFailed(source, shape))
            return shape;
        if (got < 8) {
            // Only an end exactly between records can be clean; 1 to 7 leftover bytes count as cut
            // off even after an END record.
            closed = closed && got == 0;
            break;
        }
        OxlWalkedRecord record;
        record.offset = offset;
        OxlByteReader(source.data(), 8)(record.type, record.length);
        if (!OXL_record_head_valid(record.type, record.length)) {
            shape.status = OxlFileShape::Malformed;
            shape.offset = offset;
            shape.headType = record.type;
            shape.headLength = record.length;
            return shape;
        }
        record.size = source.extendTo(std::size_t(record.length));
        // Taken after extendTo, which may have moved the buffer; the visitor must copy what it
        // wants to keep beyond its call.
        record.bytes = source.data();
        visit(record);
        if (readFailed(source, shape))
            return shape;
        if (!record.whole()) {
            closed = false;
            break;
        }
        // A 52-byte General record and a 12-byte END record give a complete file of 64 bytes; with
        // only 60 of them the END record is not whole and the file is cut off.
        closed = record.type == OXL_ITEM_END;
    }
    if (shape.size == 0)
        shape.status = OxlFileShape::Empty;
    else if (!closed)
        shape.status = OxlFileShape::CutOff;
    return shape;
}

} // namespace

OxlFileShape OXL_walk_records(FILE *stream, const OxlRecordVisitor &visit)
{
    if (!stream) {
        OxlFileShape shape;
        shape.status = OxlFileShape::ReadFailed;
        shape.error = EBADF;
        shape.reason = reasonOf(shape);
        return shape;
    }
    StreamSource source(stream);
    OxlFileShape shape = walk(source, visit);
    shape.reason = reasonOf(shape);
    return shape;
}

OxlFileShape OXL_walk_records(const QByteArray &bytes, const OxlRecordVisitor &visit)
{
    BytesSource source(bytes);
    OxlFileShape shape = walk(source, visit);
    shape.reason = reasonOf(shape);
    return shape;
}

OxlFileShape OXL_file_shape(FILE *stream)
{
    return OXL_walk_records(stream, [](const OxlWalkedRecord &) {});
}

OxlFileShape OXL_shape_empty_as_complete(const QByteArray &bytes)
{
    // A default shape is Complete, where the walk would report Empty with a reason.
    if (bytes.isEmpty())
        return OxlFileShape();
    return OXL_walk_records(bytes, [](const OxlWalkedRecord &) {});
}
