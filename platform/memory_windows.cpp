// Pages and the heap on Windows.
#include "platform/memory.h"

#include <malloc.h>
#include <windows.h>

namespace platform {

void *mapPages(std::size_t size)
{
    // Reserved and committed together; Windows gives committed pages physical memory only when they are touched.
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmapPages(void *pages, std::size_t)
{
    VirtualFree(pages, 0, MEM_RELEASE);
}

void returnFreeHeapPages()
{
    _heapmin();
}

// The Windows heap grows and keeps its blocks its own way.
void prepareHeapForLoads() {}

} // namespace platform
