// Pages and the heap on POSIX systems.
#include "platform/memory.h"

#include <sys/mman.h>

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void *mapPages(std::size_t size)
{
    // Not populated at once: that holds the process's memory map against the other threads' faults.
    void *pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void unmapPages(void *pages, std::size_t size)
{
    munmap(pages, size);
}

#if defined(__GLIBC__)
void returnFreeHeapPages()
{
    malloc_trim(0);
}

void prepareHeapForLoads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A file's bytes (some megabytes) come from the heap rather than a mapping of their own each, and a heap
        // grows by 16 MB at a time: otherwise every file maps, grows and trims again, and each of those holds the
        // process's memory map against the faults of all the other threads.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
    });
}
#else
// Other C libraries give their free pages back themselves.
void returnFreeHeapPages() {}
void prepareHeapForLoads() {}
#endif

} // namespace platform
