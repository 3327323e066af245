#pragma once
// A streaming JSON writer: pretty-printed (two blanks per level, one value per line, so that two outputs diff
// line by line), keys in the order they are written, buffered and flushed to a QIODevice in large blocks, so that
// the model of a 40 MB ESI file goes out without being held twice in memory.

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <string_view>

class QIODevice;

class JsonWriter
{
public:
    explicit JsonWriter(QIODevice *device);
    ~JsonWriter();
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the current object; its value follows with one of the calls here.
    void key(std::string_view name);

    void value(bool flag);
    void value(std::int64_t number);
    void value(std::uint64_t number);
    void value(const QByteArray &utf8);
    // A byte.bit quantity (whole bytes, then the left-over bits as the first decimal): always one decimal.
    void byteBitValue(float byteBit);

    // Writes what is buffered, ends the output with a line feed once everything is closed; false when the device
    // refused any write so far.
    bool finish();

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newLine();
    void flushIfFull();

    QIODevice *m_device;
    QByteArray m_buffer;
    QVector<int> m_memberCounts; // one per open object or array
    bool m_afterKey = false;
    bool m_failed = false;
};
