#pragma once
// Where the fast tree's nodes live: pugixml's node pages come from blocks mapped for them and go back to the system
// with their last page, so that after a load the process keeps the model and not the freed tree between its blocks.

// Makes pugixml take its memory from those blocks; once is enough, later calls do nothing. pugixml serves nothing
// else in the program.
void fast_tree_use_page_blocks();
