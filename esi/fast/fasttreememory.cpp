#include "esi/fast/fasttreememory.h"

#include "platform/memory.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

// pugixml asks for its nodes in pages of a few ten kilobytes. From the C library's heap those would stay with the
// process after the tree is gone, between the model's blocks, and the threads that parse at once would wait for
// each other in the heap's locks; so a document's pages come from blocks mapped for it alone and given back to the
// system with it. Carving takes no lock, and a thread's faults on its blocks do not meet the other threads' in one
// page table.

namespace {

constexpr std::size_t alignment = 16;

struct alignas(alignment) Header
{
    std::size_t aloneSize; // the size mapped for this request alone, 0 for a page carved from a document's blocks
};

// The blocks pugixml's requests on this thread are carved from, null outside a document's parse. A plain pointer:
// a thread-local with a destructor is not safe with every C++ runtime (mingw-w64's among them), and a pointer needs
// none.
thread_local FastTreeBlocks *carvingBlocks = nullptr;

std::atomic<std::size_t> mappedNow{0}; // what the blocks and the requests mapped alone hold now

std::size_t rounded(std::size_t size)
{
    return (size + alignment - 1) & ~(alignment - 1);
}

// The system's memory and its accounting go together, so the count is what the process holds.
void *mapCounted(std::size_t size)
{
    void *memory = platform::mapPages(size);
    if (memory)
        mappedNow += size;
    return memory;
}

void unmapCounted(void *memory, std::size_t size)
{
    platform::unmapPages(memory, size);
    mappedNow -= size;
}

void *allocate(std::size_t size)
{
    const std::size_t needed = rounded(size + sizeof(Header));
    FastTreeBlocks *blocks = carvingBlocks;
    void *memory = blocks ? blocks->carve(needed) : mapCounted(needed);
    if (!memory)
        return nullptr;
    Header *header = static_cast<Header *>(memory);
    header->aloneSize = blocks ? 0 : needed;
    return header + 1;
}

void deallocate(void *pointer)
{
    if (!pointer)
        return;
    Header *header = static_cast<Header *>(pointer) - 1;
    if (header->aloneSize) // a carved page goes back with its document's blocks
        unmapCounted(header, header->aloneSize);
}

} // namespace

struct alignas(alignment) FastTreeBlocks::Block
{
    Block *previous;
    std::size_t size;
    std::size_t used;
};

FastTreeBlocks::~FastTreeBlocks()
{
    while (m_last) {
        Block *block = m_last;
        m_last = block->previous;
        unmapCounted(block, block->size);
    }
}

void *FastTreeBlocks::carve(std::size_t size)
{
    if (!m_last || m_last->used + size > m_last->size) {
        // Doubling: a small file maps one small block, a large one a few large blocks.
        const std::size_t next = m_last ? std::min(2 * m_last->size, kFastTreeLargestBlock) : kFastTreeBlockSize;
        const std::size_t blockSize = std::max(next, rounded(sizeof(Block)) + size);
        void *memory = mapCounted(blockSize);
        if (!memory)
            return nullptr;
        m_last = new (memory) Block{m_last, blockSize, rounded(sizeof(Block))};
    }
    void *carved = reinterpret_cast<char *>(m_last) + m_last->used;
    m_last->used += size;
    return carved;
}

FastTreeBlocks::Carving::Carving(FastTreeBlocks &blocks) : m_outer(carvingBlocks)
{
    carvingBlocks = &blocks;
}

FastTreeBlocks::Carving::~Carving()
{
    carvingBlocks = m_outer;
}

std::size_t fast_tree_mapped_bytes()
{
    return mappedNow;
}

void fast_tree_use_page_blocks()
{
    static std::once_flag once;
    std::call_once(once, [] { pugi::set_memory_management_functions(allocate, deallocate); });
}
