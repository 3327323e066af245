#include "esi/fast/fasttreememory.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace {

// pugixml asks for its nodes in pages of a few ten kilobytes. From the C library's heap those would stay with the
// process after the tree is gone, between the model's blocks; so they come from blocks of their own, mapped from the
// system and given back to it as soon as the last page of a block is freed. Each thread carves pages from its own
// current block; any thread may free them.
class PageBlocks
{
public:
    static void *allocate(size_t size)
    {
        const size_t needed = (size + sizeof(Header) + alignment - 1) & ~(alignment - 1);
        if (needed > blockSize - sizeof(Block))
            return alone(needed);
        thread_local CurrentBlock carving;
        Block *&current = carving.block;
        if (!current || current->used + needed > blockSize) {
            if (current)
                release(current); // the thread's hold on it
            current = newBlock();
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
        if (header->block)
            release(header->block);
        else
            unmap(header, header->size);
    }

    static std::size_t mappedBytes() { return mapped; }

private:
    static constexpr size_t blockSize = kFastTreeBlockSize;
    static inline std::atomic<std::size_t> mapped{0}; // what the blocks and the pages mapped alone hold now

    // The system's memory and its accounting go together, so the count is what the process holds.
    static void *map(size_t size)
    {
        // Not populated at once: that holds the process's memory map against the other threads' faults.
        void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return nullptr;
        mapped += size;
        return memory;
    }
    static void unmap(void *memory, size_t size)
    {
        if (munmap(memory, size) == 0)
            mapped -= size;
    }
    static constexpr size_t alignment = 16;

    struct alignas(16) Block
    {
        std::atomic<int> live{1}; // the pages carved from it, and the hold of the thread carving from it
        size_t used = sizeof(Block);
    };
    struct alignas(16) Header
    {
        Block *block; // null for a request too large for a block, mapped alone
        size_t size;
    };

    // The block a thread carves from; the thread's hold ends with the thread.
    struct CurrentBlock
    {
        Block *block = nullptr;
        ~CurrentBlock()
        {
            if (block)
                release(block);
        }
    };

    static Block *newBlock()
    {
        void *memory = map(blockSize);
        return memory ? new (memory) Block : nullptr;
    }
    static void release(Block *block)
    {
        if (--block->live == 0) {
            block->~Block();
            unmap(block, blockSize);
        }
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
