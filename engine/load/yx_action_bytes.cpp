// Reading undecoded action byte code.
#include "yx_action_bytes.h"

#include "yx_input_stream.h"

// A zero or negative length reads nothing and still gives a non-null, empty block.
yxActionBytesRef readActionBytes(yxInputStream *stream, int64_t length) {
    auto block = std::make_shared<yxActionBytes>();
    if (length > 0) block->bytes = yxInputStream_readBlock(stream, length);
    return block;
}
