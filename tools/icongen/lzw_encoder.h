// The variable-length LZW coding that GIF image data uses.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace icongen {

// Codes the indices (each below 1 << minCodeSize) as GIF LZW: a clear code first, codes packed
// least significant bit first, a fresh clear code whenever the table fills at 12 bits, and the
// end code last. The result still has to be cut into data sub-blocks.
QByteArray lzwEncode(const std::vector<std::uint8_t> &indices, int minCodeSize);

} // namespace icongen
