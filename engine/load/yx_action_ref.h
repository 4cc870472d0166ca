// Action blocks as loading holds them. A frame's DoAction, a clip event handler and a sprite's
// init actions are decoded once, while the movie is read, but the decoded form and its decoder
// belong to the script layer above: loading keeps shared references to blocks it cannot look
// into, and decodes through the hook its stream was given (yxInputStream_setActionDecoder).
#pragma once

#include <cstdint>
#include <memory>

struct yxAction;
struct yxInputStream;

typedef std::shared_ptr<yxAction> yxActionRef;

// Reads length bytes of action code from the stream (fewer when the block or the data ends
// first) and decodes them; data is what the hook was installed with.
typedef yxActionRef (*yxActionDecoder)(void *data, yxInputStream *stream, int64_t length);
