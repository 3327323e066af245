#include "esi/fast/fasttreememory.h"

#include "platform/memory.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

namespace {

// pugixml asks for its nodes in pages of a few ten kilobytes. From the C library's heap those would stay with the
// process after the tree is gone, between the model's blocks; so they come from blocks of their own, mapped from the
// system and given back to it as soon as the last page of a block is freed. One block at a time is carved from,
// under a lock: a page is tens of kilobytes, so the lock is taken rarely, and no thread keeps a block of its own
// (a thread-local holder with a destructor is not safe with every C++ runtime, mingw-w64's among them).
class PageBlocks
{
public:
    static void *allocate(size_t size)
    {
        const size_t needed = (size + sizeof(Header) + alignment - 1) & ~(alignment - 1);
        if (needed > blockSize - sizeof(Block))
            return alone(needed);
        const std::lock_guard<std::mutex> hold(lock());
        Block *&current = currentBlock();
        if (!current || current->used + needed > blockSize) {
            current = newBlock(); // a full block is given back with its last page
            if (!current)
                return nullptr;
        }
        Header *header = reinterpret_cast<Header *>(reinterpret_cast<char *>(current) + current->used);
        current->used += needed;
        ++current->live;
        header->block = current;
        return header + 1;
    }

    static void deallocate(void *pointer)
    {
        if (!pointer)
            return;
        Header *header = static_cast<Header *>(pointer) - 1;
        if (!header->block) {
            unmap(header, header->size);
            return;
        }
        const std::lock_guard<std::mutex> hold(lock());
        Block *block = header->block;
        if (--block->live > 0)
            return;
        if (block == currentBlock())
            currentBlock() = nullptr;
        block->~Block();
        unmap(block, blockSize);
    }

    static std::size_t mappedBytes() { return mapped; }

private:
    static constexpr size_t blockSize = kFastTreeBlockSize;
    static inline std::atomic<std::size_t> mapped{0}; // what the blocks and the pages mapped alone hold now

    // The system's memory and its accounting go together, so the count is what the process holds.
    static void *map(size_t size)
    {
        void *memory = platform::mapPages(size);
        if (memory)
            mapped += size;
        return memory;
    }
    static void unmap(void *memory, size_t size)
    {
        platform::unmapPages(memory, size);
        mapped -= size;
    }
    static constexpr size_t alignment = 16;

    struct alignas(16) Block
    {
        size_t live = 0; // the pages carved from it and not yet freed
        size_t used = sizeof(Block);
    };
    struct alignas(16) Header
    {
        Block *block; // null for a request too large for a block, mapped alone
        size_t size;
    };

    // Both live as long as the program: pugixml may free a tree while static objects are destroyed.
    static std::mutex &lock()
    {
        static std::mutex *mutex = new std::mutex;
        return *mutex;
    }
    static Block *&currentBlock()
    {
        static Block *block = nullptr;
        return block;
    }

    static Block *newBlock()
    {
        void *memory = map(blockSize);
        return memory ? new (memory) Block : nullptr;
    }
    static void *alone(size_t size)
    {
        void *memory = map(size);
        if (!memory)
            return nullptr;
        Header *header = static_cast<Header *>(memory);
        header->block = nullptr;
        header->size = size;
        return header + 1;
    }
};

} // namespace

std::size_t fast_tree_mapped_bytes()
{
    return PageBlocks::mappedBytes();
}

void fast_tree_use_page_blocks()
{
    static std::once_flag once;
    std::call_once(once, [] { pugi::set_memory_management_functions(PageBlocks::allocate, PageBlocks::deallocate); });
}
