#include "esi/parallelload.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Each worker takes the next file that nobody has taken yet, so one large file does not hold up the small ones.
void loadTakenFiles(EsiLoadedFile *loaded, int count, std::atomic<int> &next)
{
    for (int index = next++; index < count; index = next++)
        loaded[index].result = esi_load_file(loaded[index].path, loaded[index].files);
}

} // namespace

QVector<EsiLoadedFile> esi_load_files(const QStringList &paths)
{
    QVector<EsiLoadedFile> loaded(paths.size());
    for (int i = 0; i < paths.size(); ++i)
        loaded[i].path = paths[i];
    // The workers share the list's elements, never the list itself.
    EsiLoadedFile *const files = loaded.data();
    const int count = loaded.size();
    std::atomic<int> next{0};
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (int i = 1; i < std::min(cores, count); ++i) {
        try {
            workers.emplace_back(loadTakenFiles, files, count, std::ref(next));
        } catch (const std::system_error &) {
            break; // fewer threads than cores: the files are shared out among those there are
        }
    }
    loadTakenFiles(files, count, next); // the calling thread works too
    for (std::thread &worker : workers)
        worker.join();
    return loaded;
}

void esi_join_loaded(EsiLoadedFile &loaded, QVector<str_FilenameDevice> &files)
{
    for (str_FilenameDevice &record : loaded.files)
        files.append(std::move(record));
    loaded.files.clear();
}
