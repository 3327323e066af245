#pragma once
// Where the fast tree's nodes live: the pages pugixml asks for while it parses a document are carved from blocks
// that belong to that document while it lives, and the blocks go back to the system once no document is left, so
// that after a load the process keeps the model and not the freed trees between its blocks.

#include <cstddef>

// The size of the blocks a document's pages are carved from.
constexpr std::size_t kFastTreeBlockSize = std::size_t(1) << 20;

// Makes pugixml take its memory from the page blocks; once is enough, later calls do nothing. pugixml serves nothing
// else in the program.
void fast_tree_use_page_blocks();

// The blocks one document's tree is carved from. Documents parse on many threads at once: each carves from blocks
// of its own, with no lock; only taking a block and giving it back meet the other threads.
class FastTreeBlocks
{
public:
    FastTreeBlocks() = default;
    FastTreeBlocks(const FastTreeBlocks &) = delete;
    FastTreeBlocks &operator=(const FastTreeBlocks &) = delete;
    // Gives every block back: the tree carved from them must be gone before.
    ~FastTreeBlocks();

    // While a Carving lives, what pugixml asks for on its thread is carved from `blocks`.
    class Carving
    {
    public:
        explicit Carving(FastTreeBlocks &blocks);
        Carving(const Carving &) = delete;
        Carving &operator=(const Carving &) = delete;
        ~Carving();

    private:
        FastTreeBlocks *m_outer;
    };

    // `size` bytes (a multiple of 16, at most a block less its bookkeeping), aligned to 16; null when the system
    // has no memory.
    void *carve(std::size_t size);

private:
    struct Block;
    Block *m_last = nullptr; // the block carved from now; each block names the one before
};

// The bytes the fast tree holds mapped now: the blocks of the documents alive, the blocks kept for the next
// document while any is alive, and the requests too large for a block. A load gives back all of them.
std::size_t fast_tree_mapped_bytes();
