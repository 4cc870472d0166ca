// The byte code of an action block (a DoAction, a DoInitAction or one clip event handler), kept
// exactly as read. Decoding it into operations is the byte-code reader's job; until then the
// timeline holds these blocks so that a frame's actions, a clip's event handlers and a sprite's
// init actions keep their order and their sharing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct yxInputStream;

struct yxActionBytes {
    std::vector<uint8_t> bytes;
};

// Blocks are shared: a clip event block sits in every slot its flags select, and the copies of
// a place record in later frames share the blocks of the original.
typedef std::shared_ptr<const yxActionBytes> yxActionBytesRef;

// Reads up to length bytes of action code from the stream (fewer when the block or the data
// ends first).
yxActionBytesRef readActionBytes(yxInputStream *stream, int64_t length);
