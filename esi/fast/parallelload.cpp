#include "esi/fast/parallelload.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What the threads of one parallel_take share: the next index to take, and the first exception a job threw.
struct Taking
{
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::exception_ptr failure;
};

void runTakenIndexes(int count, Taking &taking, const std::function<void(int)> &job, const std::function<bool()> &stop)
{
    while (!taking.failed && !stop()) {
        const int index = taking.next++;
        if (index >= count)
            return;
        try {
            job(index);
        } catch (...) {
            // On a worker an exception would end the program: it goes to the calling thread instead.
            const std::lock_guard<std::mutex> hold(taking.mutex);
            if (!taking.failure)
                taking.failure = std::current_exception();
            taking.failed = true;
            return;
        }
    }
}

} // namespace

int parallel_take(int count, int threads, const std::function<void(int)> &job, const std::function<bool()> &stop)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int wanted = std::min(threads > 0 ? threads : cores, count);
    Taking taking;
    std::vector<std::thread> workers;
    for (int i = 1; i < wanted; ++i) {
        try {
            workers.emplace_back(runTakenIndexes, count, std::ref(taking), std::cref(job), std::cref(stop));
        } catch (const std::system_error &) {
            break; // fewer threads than wanted: the files are shared out among those there are
        } catch (const std::bad_alloc &) {
            break; // the same, short of memory for one more thread
        }
    }
    runTakenIndexes(count, taking, job, stop); // the calling thread works too
    for (std::thread &worker : workers)
        worker.join();
    if (taking.failure)
        std::rethrow_exception(taking.failure);
    // `next` grows only by taking an index, or past `count` when nothing is left.
    return std::min(count, taking.next.load());
}

QVector<EsiLoadedFile> esi_load_files(const QStringList &paths)
{
    QVector<EsiLoadedFile> loaded(paths.size());
    for (int i = 0; i < paths.size(); ++i)
        loaded[i].path = paths[i];
    // The workers share the list's elements, never the list itself.
    EsiLoadedFile *const files = loaded.data();
    parallel_take(
        loaded.size(), 0,
        [files](int index) { files[index].result = esi_load_file(files[index].path, files[index].files); },
        [] { return false; });
    return loaded;
}

void esi_join_loaded(EsiLoadedFile &loaded, QVector<str_FilenameDevice> &files)
{
    for (str_FilenameDevice &record : loaded.files)
        files.append(std::move(record));
    loaded.files.clear();
}
