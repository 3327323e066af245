#include "esi/fast/fasttreememory.h"

#include "platform/memory.h"

#include <pugixml.hpp>

#include <atomic>
#include <mutex>
#include <new>

// pugixml asks for its nodes in pages of a few ten kilobytes. From the C library's heap those would stay with the
// process after the tree is gone, between the model's blocks, and the threads that parse at once would wait for
// each other in the heap's locks; so a document's pages are carved, with no lock, from blocks it takes for itself.
// A document that goes hands its blocks to the next one, already mapped and touched: the threads of a load of many
// files neither map nor fault again for each file. Once no document is left, no block is kept.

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

// The blocks no document holds, kept for the next documents while documents hold at least as many: a thread that
// starts a file takes the blocks another thread's file gave back, and as the documents of a load end, the blocks no
// document is left to take go back to the system from the threads that free them. A block holds tens of pages, so
// the lock is taken rarely.
class SpareBlocks
{
public:
    static void *take()
    {
        {
            const std::lock_guard<std::mutex> hold(lock());
            if (Spare *spare = spares()) {
                spares() = spare->next;
                --spareCount();
                ++heldCount();
                return spare;
            }
        }
        void *block = mapCounted(kFastTreeBlockSize); // outside the lock: the other threads go on carving
        if (block) {
            const std::lock_guard<std::mutex> hold(lock());
            ++heldCount();
        }
        return block;
    }

    static void giveBack(void *block)
    {
        Spare *excess = nullptr;
        {
            const std::lock_guard<std::mutex> hold(lock());
            --heldCount();
            spares() = new (block) Spare{spares()};
            ++spareCount();
            while (spareCount() > heldCount()) {
                Spare *spare = spares();
                spares() = spare->next;
                --spareCount();
                spare->next = excess;
                excess = spare;
            }
        }
        while (excess) {
            Spare *next = excess->next;
            unmapCounted(excess, kFastTreeBlockSize);
            excess = next;
        }
    }

private:
    struct Spare
    {
        Spare *next;
    };

    // They live as long as the program: pugixml may free a tree while static objects are destroyed.
    static std::mutex &lock()
    {
        static std::mutex *mutex = new std::mutex;
        return *mutex;
    }
    static Spare *&spares()
    {
        static Spare *first = nullptr;
        return first;
    }
    static std::size_t &spareCount()
    {
        static std::size_t count = 0;
        return count;
    }
    static std::size_t &heldCount()
    {
        static std::size_t count = 0; // the blocks the documents alive hold
        return count;
    }
};

void *allocate(std::size_t size)
{
    const std::size_t needed = rounded(size + sizeof(Header));
    FastTreeBlocks *blocks = carvingBlocks;
    const bool carved = blocks && needed <= kFastTreeBlockSize / 2; // a larger request would leave much unused
    void *memory = carved ? blocks->carve(needed) : mapCounted(needed);
    if (!memory)
        return nullptr;
    Header *header = static_cast<Header *>(memory);
    header->aloneSize = carved ? 0 : needed;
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
    std::size_t used;
};

FastTreeBlocks::~FastTreeBlocks()
{
    while (m_last) {
        Block *block = m_last;
        m_last = block->previous;
        SpareBlocks::giveBack(block);
    }
}

void *FastTreeBlocks::carve(std::size_t size)
{
    if (!m_last || m_last->used + size > kFastTreeBlockSize) {
        void *memory = SpareBlocks::take();
        if (!memory)
            return nullptr;
        m_last = new (memory) Block{m_last, rounded(sizeof(Block))};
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
