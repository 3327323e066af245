#include "esi/fast/parallelload.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

void runTakenIndexes(int count, std::atomic<int> &next, const std::function<void(int)> &job,
                     const std::function<bool()> &stop)
{
    while (!stop()) {
        const int index = next++;
        if (index >= count)
            return;
        job(index);
    }
}

} // namespace

int parallel_take(int count, int threads, const std::function<void(int)> &job, const std::function<bool()> &stop)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int wanted = std::min(threads > 0 ? threads : cores, count);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int i = 1; i < wanted; ++i) {
        try {
            workers.emplace_back(runTakenIndexes, count, std::ref(next), std::cref(job), std::cref(stop));
        } catch (const std::system_error &) {
            break; // fewer threads than wanted: the files are shared out among those there are
        }
    }
    runTakenIndexes(count, next, job, stop); // the calling thread works too
    for (std::thread &worker : workers)
        worker.join();
    // `next` grows only by taking an index, or past `count` when nothing is left.
    return std::min(count, next.load());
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
