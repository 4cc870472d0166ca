// ExportAssets, ImportAssets and DoInitAction blocks for tests and fuzzer inputs, built with the
// SWF writer: a library movie exports characters by name, a movie beside it imports them under
// ids of its own, and a sprite's init actions come in a block of their own.
//
//     SwfWriter blocks;
//     blocks.raw(swfImportAssets("lib.swf", {{7, "box"}}));
#pragma once

#include "swf_writer.h"

#include <cstdint>
#include <string>
#include <vector>

enum {
    SWF_IMPORTASSETS = 57,
};

struct SwfAssetName {
    int id;
    std::string name;
};

// ExportAssets: the count, then each id and name.
SwfWriter swfExportAssets(const std::vector<SwfAssetName> &assets);
// ImportAssets: the library's file name, the count, then each id and name.
SwfWriter swfImportAssets(const std::string &file, const std::vector<SwfAssetName> &assets);
// DoInitAction: the sprite's id, then the action code as given (end code included by the caller).
SwfWriter swfDoInitAction(int spriteId, const std::vector<uint8_t> &code);
