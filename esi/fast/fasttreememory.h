#pragma once
// Where the fast tree's nodes live: pugixml's node pages come from blocks mapped for them and go back to the system
// with their last page, so that after a load the process keeps the model and not the freed tree between its blocks.

#include <cstddef>

// The size of the blocks the tree's pages are carved from.
constexpr std::size_t kFastTreeBlockSize = std::size_t(1) << 20;

// Makes pugixml take its memory from those blocks; once is enough, later calls do nothing. pugixml serves nothing
// else in the program.
void fast_tree_use_page_blocks();

// The bytes the fast tree holds mapped now: its blocks, the current one included, and the pages too large
// for a block. A load gives back all but the block carved from next.
std::size_t fast_tree_mapped_bytes();
