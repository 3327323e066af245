// Pages and the heap on POSIX systems.
#include "platform/memory.h"

#include <sys/mman.h>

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
#else
// Other C libraries give their free pages back themselves.
void returnFreeHeapPages() {}
#endif

} // namespace platform
