// Small scripts as action byte code, the starting points of the script fuzz target: loops,
// calls and recursion, with, slash and dot paths, clips, objects and prototypes, arrays,
// strings, number edge cases, registers, constant pools, frame actions and damaged branches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ActionSeed {
    std::string name; // file name in the corpus
    std::vector<uint8_t> bytes;
};

std::vector<ActionSeed> actionSeeds();
