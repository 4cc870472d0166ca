// Reading action code: a block is split into raw ops, one per action record and one per pushed
// value, with constant-pool strings resolved and function bodies decoded on the spot. Every read
// stays inside the block: a length field running past its end stops there, a function body
// ends with its parent's bytes, and a field missing from a cut-off record reads as 0.
#include "yx_action_reader.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_limits.h"

#include <algorithm>
#include <cstring>

namespace {

// Push value types.
enum {
    PUSH_STRING = 0,
    PUSH_FLOAT = 1,
    PUSH_NULL = 2,
    PUSH_UNDEFINED = 3,
    PUSH_REGISTER = 4,
    PUSH_BOOLEAN = 5,
    PUSH_DOUBLE = 6,
    PUSH_INTEGER = 7,
    PUSH_CONSTANT = 8,
    PUSH_CONSTANT16 = 9,
};

uint8_t byteAt(const yxActionReader *r, int64_t at, int64_t limit) {
    return at < limit ? r->bytes[at] : 0;
}

int u16At(const yxActionReader *r, int64_t at, int64_t limit) {
    return byteAt(r, at, limit) | byteAt(r, at + 1, limit) << 8;
}

uint32_t u32At(const yxActionReader *r, int64_t at, int64_t limit) {
    return static_cast<uint32_t>(u16At(r, at, limit)) |
           static_cast<uint32_t>(u16At(r, at + 2, limit)) << 16;
}

// A NUL-terminated string at *at, cut at limit; *at moves past the NUL (or to the limit).
std::string stringAt(const yxActionReader *r, int64_t *at, int64_t limit) {
    const int64_t begin = *at;
    int64_t i = begin;
    while (i < limit && r->bytes[i] != 0)
        ++i;
    std::string s;
    if (i > begin) s.assign(reinterpret_cast<const char *>(r->bytes + begin), i - begin);
    *at = i < limit ? i + 1 : i;
    return s;
}

bool isArguments(const std::string &s) {
    static const char word[] = "arguments";
    if (s.size() != sizeof word - 1) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

yxRawActionOp &appendRaw(yxActionReader *r, int code, int64_t offset) {
    yxRawActionOp &op = r->ops.emplace_back();
    op.code = code;
    op.offset = offset;
    return op;
}

// The raw ops go first (what recoding has not freed of them yet), then the recoded list, grown
// a quarter at a time, is cut to its size.
void trimRecoded(yxActionReader &reader, yxAction &action) {
    reader.ops.clear();
    if (action.ops.capacity() > action.ops.size()) action.ops.shrink_to_fit();
}

void pushString(yxActionReader *r, yxRawActionOp &op, const std::string &s) {
    if (isArguments(s)) r->usesArguments = true;
    op.operand = yxActionValue_string(s);
}

// A push of pool string n: a copy, charged to the movie's budget of constant bytes.
void pushConstant(yxActionReader *r, yxRawActionOp &op, int n) {
    const std::vector<std::string> &pool = *r->constantPool;
    if (n >= static_cast<int>(pool.size())) {
        yx_warning("n >= dictionarySize in push constant");
        op.code = ACTION_END;
        return;
    }
    const std::string &s = pool[n];
    const int64_t cost = static_cast<int64_t>(s.size()) + 1;
    if (*r->constantBytes + cost > MAX_ACTION_CONSTANT_BYTES) {
        if (!*r->constantLimitReported)
            yx_warning("Action constants would copy more than %lld bytes; later constant pushes "
                       "are dropped",
                       static_cast<long long>(MAX_ACTION_CONSTANT_BYTES));
        *r->constantLimitReported = true;
        op.code = ACTION_END;
        return;
    }
    *r->constantBytes += cost;
    pushString(r, op, s);
}

// The values of an ActionPush, each a raw op of its own at the push's offset plus its index.
// The values' data is read up to the block end; the cursor stops after the last value.
void readPushData(yxActionReader *r, int64_t offset, int64_t data, int64_t length) {
    const int64_t end = r->length;
    const int64_t dataEnd = data + length;
    int64_t at = data;
    for (int64_t k = 0; at < dataEnd; ++k) {
        const int type = r->bytes[at++];
        yxRawActionOp &op = appendRaw(r, ACTION_PUSHVALUE, offset + k);
        switch (type) {
        case PUSH_STRING:
            pushString(r, op, stringAt(r, &at, end));
            break;
        case PUSH_FLOAT: {
            const uint32_t bits = u32At(r, at, end);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            op.operand = yxActionValue_double(f);
            at = std::min(at + 4, end);
            break;
        }
        case PUSH_NULL:
            op.operand = yxActionValue_null();
            break;
        case PUSH_UNDEFINED:
            op.operand = yxActionValue_undefined();
            break;
        case PUSH_REGISTER:
            op.code = ACTION_PUSHREGISTER;
            op.byteArg = byteAt(r, at, end);
            at = std::min(at + 1, end);
            break;
        case PUSH_BOOLEAN:
            op.operand = yxActionValue_boolean(byteAt(r, at, end));
            at = std::min(at + 1, end);
            break;
        case PUSH_DOUBLE: {
            // The high 32-bit word first, each word little-endian.
            const uint64_t bits =
                static_cast<uint64_t>(u32At(r, at, end)) << 32 | u32At(r, at + 4, end);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            // Zero (of either sign) is pushed as the integer 0.
            op.operand = d == 0.0 ? yxActionValue_integer(0) : yxActionValue_double(d);
            at = std::min(at + 8, end);
            break;
        }
        case PUSH_INTEGER:
            op.operand = yxActionValue_integer(static_cast<int32_t>(u32At(r, at, end)));
            at = std::min(at + 4, end);
            break;
        case PUSH_CONSTANT:
            pushConstant(r, op, byteAt(r, at, end));
            at = std::min(at + 1, end);
            break;
        case PUSH_CONSTANT16:
            pushConstant(r, op, u16At(r, at, end));
            at = std::min(at + 2, end);
            break;
        default:
            // The value's size is unknown, so the next byte is read as the next type.
            yx_fatal("unexpected pushdata type: %i", type);
            op.code = ACTION_END;
            break;
        }
    }
    r->cursor = at;
}

// Count, then that many NUL-terminated strings, read inside the record. The pool replaces the
// reader's from here on and is handed to the stream, which keeps it for the movie's life.
void readConstantPool(yxInputStream *stream, yxActionReader *r, int64_t offset, int64_t data,
                      int64_t recordEnd) {
    const int count = u16At(r, data, recordEnd);
    std::vector<std::string> pool;
    int64_t at = data + 2;
    while (static_cast<int>(pool.size()) < count && at < recordEnd)
        pool.push_back(stringAt(r, &at, recordEnd));
    if (stream) yxInputStream_addStringArray(stream, pool);
    r->constantPool = std::make_shared<const std::vector<std::string>>(std::move(pool));
    appendRaw(r, ACTION_CONSTANTPOOL, offset);
}

// What a function definition's header says, besides its parameters.
struct FunctionHeader {
    std::string name;
    std::vector<std::string> params;
    std::vector<uint8_t> paramRegisters; // DefineFunction2 only
    bool isFunction2 = false;
    int registerCount = 0;
    int flags = 0;
};

// The body of size bytes at `at` (cut at the block end), decoded by a reader of its own that
// starts with this reader's pool, and the function made of it. The cursor moves past the body.
void readFunctionBody(yxInputStream *stream, yxActionReader *r, int64_t offset, int64_t at,
                      int64_t size, FunctionHeader header) {
    const int64_t end = r->length;
    const int64_t bodyLength = std::min(size, end - at);
    r->cursor = at + bodyLength;

    if (r->functionDepth >= MAX_FUNCTION_NESTING) {
        yx_warning("function definitions nested too deeply");
        appendRaw(r, ACTION_END, offset);
        return;
    }

    yxActionReader body;
    body.bytes = r->bytes + at;
    body.length = bodyLength;
    body.constantPool = r->constantPool;
    body.functionDepth = r->functionDepth + 1;
    body.state = r->state;
    body.constantBytes = r->constantBytes;
    body.constantLimitReported = r->constantLimitReported;
    readActionOps(stream, &body);
    // An End at the body's end gives branches to the end a target; it goes again once the
    // branches are resolved, so such a branch leaves the body.
    appendRaw(&body, ACTION_END, bodyLength);
    resolveBranchTargets(&body);
    yxActionRef code = recodeActions(&body);
    if (!code->ops.empty() && code->ops.back().code == ACTION_END) code->ops.pop_back();
    trimRecoded(body, *code);

    const int paramCount = static_cast<int>(header.params.size());
    yxFunctionObject *function =
        yxActionObject_newScriptFunction(r->state, code, paramCount, std::move(header.params));
    function->usesArguments = body.usesArguments ? 1 : 0;
    function->isFunction2 = header.isFunction2;
    function->registerCount = header.registerCount;
    function->function2Flags = header.flags;
    function->parameterRegisters = std::move(header.paramRegisters);
    std::string name = std::move(header.name);

    // A named function is defined on the target when run; an anonymous one is only pushed.
    yxRawActionOp &op =
        appendRaw(r, name.empty() ? ACTION_PUSHVALUE : ACTION_DEFINEFUNCTION, offset);
    op.operand = yxActionValue_function(function);
    yxActionObject_release(function);
    if (!name.empty()) op.name = std::move(name);
}

// Name, parameter names and body size, then the body. The header fields are read up to the
// block end (the record's length field does not say where the body starts); the body ends
// with the block.
void readDefineFunction(yxInputStream *stream, yxActionReader *r, int64_t offset, int64_t data) {
    const int64_t end = r->length;
    int64_t at = data;
    FunctionHeader header;
    header.name = stringAt(r, &at, end);
    const int count = u16At(r, at, end);
    at = std::min(at + 2, end);
    for (int i = 0; i < count && at < end; ++i)
        header.params.push_back(stringAt(r, &at, end));
    const int64_t size = u16At(r, at, end);
    at = std::min(at + 2, end);
    readFunctionBody(stream, r, offset, at, size, std::move(header));
}

// DefineFunction2: name, parameter count, register count, the 16-bit flags, then a register
// (0: none, the parameter is a local) and a name per parameter, then the body size and the
// body, read as DefineFunction's.
void readDefineFunction2(yxInputStream *stream, yxActionReader *r, int64_t offset, int64_t data) {
    const int64_t end = r->length;
    int64_t at = data;
    FunctionHeader header;
    header.isFunction2 = true;
    header.name = stringAt(r, &at, end);
    const int count = u16At(r, at, end);
    at = std::min(at + 2, end);
    header.registerCount = byteAt(r, at, end);
    at = std::min(at + 1, end);
    header.flags = u16At(r, at, end);
    at = std::min(at + 2, end);
    for (int i = 0; i < count && at < end; ++i) {
        header.paramRegisters.push_back(byteAt(r, at, end));
        at = std::min(at + 1, end);
        header.params.push_back(stringAt(r, &at, end));
    }
    const int64_t size = u16At(r, at, end);
    at = std::min(at + 2, end);
    readFunctionBody(stream, r, offset, at, size, std::move(header));
}

// Try: flags, the sizes of the try, catch and finally bodies, then the catch variable's name
// or register. The bodies follow the record in this block; their ends, as byte offsets cut at
// the block end, are resolved to ops with the branches.
void readTry(yxActionReader *r, int64_t offset, int64_t data, int64_t recordEnd) {
    const int64_t end = r->length;
    yxRawActionOp &op = appendRaw(r, ACTION_TRY, offset);
    const int flags = byteAt(r, data, recordEnd);
    op.byteArg = static_cast<uint8_t>(flags);
    int64_t at = data + 7;
    if (flags & TRY_CATCH_IN_REGISTER)
        op.operand = yxActionValue_integer(byteAt(r, at, recordEnd));
    else
        op.name = stringAt(r, &at, std::max(at, recordEnd));
    op.regionEnds = std::make_unique<std::array<int64_t, 3>>();
    int64_t boundary = recordEnd;
    for (int k = 0; k < 3; ++k) {
        boundary = std::min(boundary + u16At(r, data + 1 + 2 * k, recordEnd), end);
        (*op.regionEnds)[k] = boundary;
    }
}

} // namespace

void readActionOp(yxInputStream *stream, yxActionReader *r) {
    const int64_t offset = r->cursor;
    const int64_t end = r->length;
    if (offset >= end) return;
    const int code = r->bytes[offset];
    if (code < 0x80) {
        appendRaw(r, code, offset);
        r->cursor = offset + 1;
        return;
    }

    int64_t length = u16At(r, offset + 1, end);
    const int64_t data = std::min(offset + 3, end);
    // A pool whose count is 0 is taken to be two bytes long, whatever its length field says.
    if (code == ACTION_CONSTANTPOOL && byteAt(r, data, end) == 0 && byteAt(r, data + 1, end) == 0)
        length = 2;
    length = std::min(length, end - data);
    const int64_t next = data + length;

    switch (code) {
    case ACTION_PUSHDATA:
        readPushData(r, offset, data, length);
        return;
    case ACTION_DEFINEFUNCTION:
        readDefineFunction(stream, r, offset, data);
        return;
    case ACTION_DEFINEFUNCTION2:
        readDefineFunction2(stream, r, offset, data);
        return;
    case ACTION_TRY:
        readTry(r, offset, data, next);
        break;
    case ACTION_CONSTANTPOOL:
        readConstantPool(stream, r, offset, data, next);
        break;
    case ACTION_GOTOFRAME:
        appendRaw(r, code, offset).operand = yxActionValue_integer(u16At(r, data, next));
        break;
    case ACTION_GETURL: {
        yxRawActionOp &op = appendRaw(r, code, offset);
        int64_t at = data;
        op.name = stringAt(r, &at, next);
        op.operand = yxActionValue_string(stringAt(r, &at, next));
        break;
    }
    case ACTION_STOREREGISTER:
    case ACTION_GETURL2:
    case ACTION_GOTOFRAME2: // a scene bias field is not read
        appendRaw(r, code, offset).byteArg = byteAt(r, data, next);
        break;
    case ACTION_WAITFORFRAME: {
        yxRawActionOp &op = appendRaw(r, code, offset);
        op.byteArg = byteAt(r, data + 2, next);
        op.operand = yxActionValue_integer(u16At(r, data, next));
        break;
    }
    case ACTION_SETTARGET:
    case ACTION_GOTOLABEL: {
        int64_t at = data;
        appendRaw(r, code, offset).name = stringAt(r, &at, next);
        break;
    }
    case ACTION_WITH:
        appendRaw(r, code, offset).operand = yxActionValue_integer(u16At(r, data, next));
        break;
    case ACTION_JUMP:
    case ACTION_IF:
        appendRaw(r, code, offset).operand =
            yxActionValue_integer(static_cast<int16_t>(u16At(r, data, next)));
        break;
    case ACTION_CALL:
        appendRaw(r, code, offset);
        break;
    default: {
        yx_warning("unhandled opcode 0x%x in readActionOp()", code);
        const bool collides = code >= ACTION_GETVARIABLE_N && code <= ACTION_IFNOT;
        appendRaw(r, collides ? code | ACTION_FOREIGN_CODE : code, offset);
        break;
    }
    }
    r->cursor = next;
}

namespace {

// How many raw ops the bytes decode to, counted from the op headers and the push values alone
// (a function's body is skipped: its own reader counts it), so that the op list is allocated
// once instead of growing by doubling: the spare room and the copies of that growth were the load
// peak of movies with long scripts. An estimate only, good for any input: damaged code may decode
// to more or fewer ops, and the list then grows as it needs.
size_t estimateOps(const uint8_t *bytes, int64_t length) {
    size_t count = 0;
    int64_t at = 0;
    auto u16 = [&](int64_t i) { return i + 1 < length ? bytes[i] | bytes[i + 1] << 8 : 0; };
    while (at < length) {
        const int code = bytes[at];
        count++;
        if (code < 0x80) {
            at++;
            continue;
        }
        const int64_t data = at + 3;
        const int64_t next = data + u16(at + 1);
        if (code == ACTION_PUSHDATA) {
            // One op per value: its type byte, then its data.
            static const int sizes[] = {-1, 4, 0, 0, 1, 1, 8, 4, 1, 2};
            count--;
            for (int64_t v = data; v < std::min(next, length);) {
                const int type = bytes[v++];
                count++;
                if (type == PUSH_STRING) {
                    while (v < length && bytes[v])
                        v++;
                    v++;
                } else if (type >= 0 && type < 10) {
                    v += sizes[type];
                }
            }
        }
        at = next;
        if (code == ACTION_DEFINEFUNCTION || code == ACTION_DEFINEFUNCTION2)
            at += u16(next - 2); // the body follows the record
    }
    return count;
}

} // namespace

void readActionOps(yxInputStream *stream, yxActionReader *reader) {
    if (reader->ops.empty() && reader->cursor == 0)
        reader->ops.expect(estimateOps(reader->bytes, reader->length));
    while (reader->cursor < reader->length)
        readActionOp(stream, reader);
}

yxActionRef decodeAction(yxActionState *state, yxInputStream *stream, const uint8_t *bytes,
                         int64_t length) {
    // The block's strings are counted in the state the functions are made in.
    yxActiveScript active(state ? state : yx_activeScript());
    // Without a stream the budget of constant bytes is this block's alone.
    int64_t constantBytes = 0;
    bool constantLimitReported = false;
    yxActionReader reader;
    reader.bytes = bytes;
    reader.length = bytes && length > 0 ? length : 0;
    reader.constantPool = std::make_shared<const std::vector<std::string>>();
    reader.state = state;
    reader.constantBytes = stream ? &stream->actionConstantBytes : &constantBytes;
    reader.constantLimitReported =
        stream ? &stream->actionConstantLimitReported : &constantLimitReported;
    readActionOps(stream, &reader);
    resolveBranchTargets(&reader);
    yxActionRef action = recodeActions(&reader);
    trimRecoded(reader, *action);
    return action;
}

yxActionRef readAction(yxActionState *state, yxInputStream *stream, int64_t length) {
    std::vector<uint8_t> bytes;
    if (stream && length > 0) bytes = yxInputStream_readBlock(stream, length);
    return decodeAction(state, stream, bytes.data(), static_cast<int64_t>(bytes.size()));
}

yxActionRef yx_readActionHook(void *state, yxInputStream *stream, int64_t length) {
    return readAction(static_cast<yxActionState *>(state), stream, length);
}

yxRawActionOp &yxRawOpList::emplace_back() {
    const size_t slot = size_ % CHUNK;
    if (slot == 0) {
        // The first chunk is sized for the ops expected, the later ones for a whole chunk.
        auto chunk = std::make_unique<std::vector<yxRawActionOp>>();
        chunk->reserve(chunks_.empty() ? std::clamp<size_t>(expected_, 1, CHUNK) : CHUNK);
        chunks_.push_back(std::move(chunk));
    }
    std::vector<yxRawActionOp> &chunk = *chunks_.back();
    if (chunk.size() == chunk.capacity()) chunk.reserve(CHUNK); // more ops than expected
    size_++;
    return chunk.emplace_back();
}

void yxRawOpList::releaseBefore(size_t i) {
    for (; released_ < i / CHUNK && released_ < chunks_.size(); released_++)
        chunks_[released_].reset();
}

void yxRawOpList::clear() {
    chunks_.clear();
    size_ = 0;
    released_ = 0;
}
