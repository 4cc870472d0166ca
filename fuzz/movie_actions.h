// The action blocks of an SWF file, taken out as plain byte code: the frame actions (DoAction)
// of the movie and of its sprites, and the init actions (DoInitAction). The script fuzz target
// starts from these beside the writer-made scripts. The reader only walks block headers and
// stops at the first that does not fit; what it finds is data, never trusted.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::vector<uint8_t>> movieActionBlocks(const std::vector<uint8_t> &file);
