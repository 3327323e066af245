#pragma once
// Memory straight from the system, bypassing the C library's heap, and giving the heap's free pages back.

#include <cstddef>

namespace platform {

// `size` bytes of fresh, zeroed, read-write pages; null when the system has none. The pages take memory only as
// they are touched.
void *mapPages(std::size_t size);
// Gives back pages mapPages gave, all `size` bytes of them at once.
void unmapPages(void *pages, std::size_t size);
// Hands the C library heap's free pages back to the system where it keeps them (a parsed document is a great many
// small blocks, whose pages would otherwise stay with the process).
void returnFreeHeapPages();
// Readies the C library's heap for files loaded on many threads at once: each thread's heap grows in large steps
// and keeps the blocks a file needs while it is read, so that the threads do not wait for each other while one
// maps, resizes or gives back its heap's pages. Each heap then keeps up to 16 MB it no longer uses: for a program
// that loads and ends (oxltool), not for the window, which lives on with what it loaded. Once is enough, later calls
// do nothing.
void prepareHeapForLoads();

} // namespace platform
