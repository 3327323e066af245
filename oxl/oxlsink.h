#pragma once
// Where the OXL writers and the dump put their bytes: a stream of the standard file functions, or memory the program
// owns (the save builds a whole export and its dump before it touches a file). Every system has both; a stream
// backed by memory is not standard C.

#include <QByteArray>

#include <cstddef>
#include <cstdio>

class OxlSink
{
public:
    virtual ~OxlSink() = default;
    // Appends `size` bytes; false when the sink took them not all.
    virtual bool write(const void *data, std::size_t size) = 0;
    // Passes on what is still held back; false when that or any earlier write failed.
    virtual bool finish() = 0;
};

// The bytes go to `stream` at its position, with fwrite; the stream's error flag counts as a failed write.
class OxlStreamSink : public OxlSink
{
public:
    explicit OxlStreamSink(FILE *stream) : m_stream(stream) {}
    bool write(const void *data, std::size_t size) override;
    bool finish() override;

private:
    FILE *m_stream;
};

// The bytes are kept in memory, `bytes()` gives them.
class OxlByteSink : public OxlSink
{
public:
    bool write(const void *data, std::size_t size) override;
    bool finish() override { return true; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
