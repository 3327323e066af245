#include "oxl/inputload.h"

#include "esi/fast/parallelload.h"
#include "oxl/modulereferences.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// Which files the workers are reading, for the control's `reading`.
class ReadingFiles
{
public:
    ReadingFiles(int count, const std::function<void(int, int)> &tell) : m_reading(std::size_t(count)), m_tell(tell) {}

    void start(int index) { mark(index, true); }
    void finish(int index) { mark(index, false); }

private:
    void mark(int index, bool reading)
    {
        if (!m_tell)
            return;
        // The bits of a std::vector<bool> share storage, so even writes to different indices need
        // the lock. Holding it during the call also makes the reports arrive one at a time.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reading[std::size_t(index)] = reading;
        const auto first = std::find(m_reading.cbegin(), m_reading.cend(), true);
        if (first == m_reading.cend())
            return;
        // Searching from the back gives an exclusive end: with files 1 and 3 of five being read,
        // (1, 4) is told, though file 2 may already be done.
        const auto last = std::find(m_reading.crbegin(), m_reading.crend(), true);
        m_tell(int(first - m_reading.cbegin()), int(m_reading.crend() - last));
    }

    std::mutex m_mutex;
    std::vector<bool> m_reading;
    // Refers to the caller's function, which must outlive this object.
    const std::function<void(int, int)> &m_tell;
};

// Reads one file; a device description that references module descriptions is left for them.
InputLoad readInput(const InputRequest &request)
{
    InputLoad load;
    load.kind = request.kind;
    switch (request.kind) {
    case InputKind::Esi:
        load.esi = esi_load_file(request.path, load.files, EsiTree::Fast, EsiReferences::LeaveToCaller);
        break;
    case InputKind::Oxl:
        load.oxl = OXL_import_file(request.path, load.files);
        break;
    case InputKind::Unsupported:
        break;
    }
    return load;
}

// The files of the loads that wait for their references take the modules they reference, from each other, from
// `loadedBefore` and from disk, and are then derived.
void completeReferences(QVector<InputLoad> &loads, const ModuleDescriptionList &loadedBefore,
                        ReferenceSearch search = ReferenceSearch::BesideFiles)
{
    QVector<str_FilenameDevice *> files;
    ModuleDescriptionList available;
    for (InputLoad &load : loads) {
        for (str_FilenameDevice &file : load.files) {
            files.append(&file);
            available.append(&file);
        }
    }
    available += loadedBefore;
    complete_module_references(files, available, search);
}

bool isBlank(std::uint32_t ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// The character of `width` bytes (2 or 4) at `at` in the given byte order; 0 beyond the end.
std::uint32_t wideCharAt(const QByteArray &bytes, int at, int width, bool bigEndian)
{
    if (bytes.size() - at < width)
        return 0;
    std::uint32_t ch = 0;
    for (int i = 0; i < width; ++i)
        ch |= std::uint32_t(uchar(bytes.at(at + i))) << (8 * (bigEndian ? width - 1 - i : i));
    return ch;
}

// Whether the bytes begin as a text in UTF-16 or UTF-32 (width 2 or 4) of that byte order does: with its byte-order
// mark, or with "<" after blanks. No OXL file begins so: its first record type, 40000, begins 40 9C 00 00.
bool startsAsWideXml(const QByteArray &bytes, int width, bool bigEndian)
{
    if (wideCharAt(bytes, 0, width, bigEndian) == 0xFEFF)
        return true;
    int at = 0;
    while (isBlank(wideCharAt(bytes, at, width, bigEndian)))
        at += width;
    return wideCharAt(bytes, at, width, bigEndian) == '<';
}

// The order the workers take the requests in. When nothing stops the load early, the largest files go first, so that
// no thread is left alone with a large file at the end while the others wait; a load that may stop takes them in
// request order, so that what it has read is always the first ones.
std::vector<int> takingOrder(const QVector<InputRequest> &requests, bool mayStop)
{
    std::vector<int> order(std::size_t(requests.size()));
    for (int index = 0; index < requests.size(); ++index)
        order[std::size_t(index)] = index;
    if (mayStop)
        return order;
    std::vector<qint64> sizes(order.size());
    for (int index = 0; index < requests.size(); ++index)
        sizes[std::size_t(index)] = QFileInfo(requests.at(index).path).size();
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return sizes[std::size_t(a)] > sizes[std::size_t(b)]; });
    return order;
}

} // namespace

InputKind input_kind_of_name(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name.
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (extension.contains(QLatin1String("xml")))
        return InputKind::Esi;
    if (extension.contains(QLatin1String("oxl")))
        return InputKind::Oxl;
    return InputKind::Unsupported;
}

InputKind input_kind_of_content(const QByteArray &bytes)
{
    int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && isBlank(uchar(bytes.at(start))))
        ++start;
    if (start < bytes.size() && bytes.at(start) == '<')
        return InputKind::Esi;
    for (const int width : {2, 4}) {
        for (const bool bigEndian : {false, true}) {
            if (startsAsWideXml(bytes, width, bigEndian))
                return InputKind::Esi;
        }
    }
    return InputKind::Oxl;
}

bool InputLoad::ok() const
{
    switch (kind) {
    case InputKind::Esi:
        return esi.ok();
    case InputKind::Oxl:
        return oxl.ok();
    case InputKind::Unsupported:
        break;
    }
    return false;
}

QString InputLoad::reason() const
{
    switch (kind) {
    case InputKind::Esi:
        return esi.reason;
    case InputKind::Oxl:
        return oxl.reason;
    case InputKind::Unsupported:
        break;
    }
    return QString();
}

InputLoad load_input(const InputRequest &request)
{
    QVector<InputLoad> loads{readInput(request)};
    completeReferences(loads, {});
    return loads.takeFirst();
}

InputLoad load_input_bytes(const QByteArray &bytes, const QString &name, const ModuleDescriptionList &available)
{
    QVector<InputLoad> loads(1);
    InputLoad &load = loads.first();
    load.kind = input_kind_of_content(bytes);
    if (load.kind == InputKind::Esi)
        load.esi = esi_load_bytes(bytes, name, load.files, EsiTree::Fast, EsiReferences::LeaveToCaller);
    else
        load.oxl = OXL_import_bytes(bytes, name, load.files);
    completeReferences(loads, available, ReferenceSearch::AvailableOnly);
    return loads.takeFirst();
}

QVector<InputLoad> load_inputs(const QVector<InputRequest> &requests, const InputLoadControl &control)
{
    QVector<InputLoad> loads(requests.size());
    // The workers share the list's elements, never the list itself.
    InputLoad *const results = loads.data();
    std::atomic<bool> failed{false};
    ReadingFiles reading(requests.size(), control.reading);
    const std::vector<int> order = takingOrder(requests, control.stopAtFailure || control.cancelled);
    const int taken = parallel_take(
        requests.size(), control.filesAtOnce,
        [&](int turn) {
            const int index = order[std::size_t(turn)];
            reading.start(index);
            results[index] = control.reader ? control.reader(requests.at(index)) : readInput(requests.at(index));
            if (control.stopAtFailure && !results[index].ok())
                failed = true;
            reading.finish(index);
        },
        [&] { return failed || (control.cancelled && *control.cancelled); });
    loads.resize(taken);
    if (control.stopAtFailure) {
        const auto firstFailure =
            std::find_if(loads.cbegin(), loads.cend(), [](const InputLoad &load) { return !load.ok(); });
        if (firstFailure != loads.cend())
            loads.resize(int(firstFailure - loads.cbegin()) + 1);
    }
    completeReferences(loads, control.loadedBefore);
    return loads;
}
