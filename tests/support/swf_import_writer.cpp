// The blocks that carry characters between movie files, and the init actions of a sprite.
#include "swf_import_writer.h"

namespace {

constexpr int DO_INIT_ACTION = 59;

// Appends to the body it is given and returns that same body, so a caller can write fields ahead
// of the count.
SwfWriter &names(SwfWriter &body, const std::vector<SwfAssetName> &assets) {
    body.u16(static_cast<uint32_t>(assets.size()));
    for (const SwfAssetName &asset : assets)
        body.u16(static_cast<uint32_t>(asset.id)).str(asset.name);
    return body;
}

} // namespace

SwfWriter swfExportAssets(const std::vector<SwfAssetName> &assets) {
    SwfWriter body;
    return SwfWriter().block(SWF_EXPORTASSETS, names(body, assets));
}

SwfWriter swfImportAssets(const std::string &file, const std::vector<SwfAssetName> &assets) {
    SwfWriter body;
    // The file name must be in the body before names() adds the count and the entries.
    body.str(file);
    return SwfWriter().block(SWF_IMPORTASSETS, names(body, assets));
}

SwfWriter swfDoInitAction(int spriteId, const std::vector<uint8_t> &code) {
    SwfWriter body;
    // The code is appended unchanged after the 16-bit sprite id, with no length field.
    body.u16(static_cast<uint32_t>(spriteId)).raw(code);
    return SwfWriter().block(DO_INIT_ACTION, body);
}
