// Arithmetic, comparison, logic, bit and string ops, and the fused operator ops: each pops its
// operands (A the top, B beneath) and pushes what the operator gives.
#include "yx_ops.h"

#include "yx_action_operators.h"
#include "yx_string_object.h"

#include <string>

namespace {

// Operands are passed in source order, left then right. For 7 - 2 the script pushes 7, then 2, so
// a is 2, b is 7 and the operator is called with (7, 2).
typedef yxActionValue (*Binary)(const yxActionValue &b, const yxActionValue &a);
typedef yxActionValue (*BinaryInContext)(yxActionContext *c, const yxActionValue &b,
                                         const yxActionValue &a);
typedef yxActionValue (*Unary)(const yxActionValue &a);

// The operator is a template argument, so each use becomes a plain function with the yxOpHandler
// signature and can sit in the table.
template <Binary F> void binary(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    // The two pops must stay separate statements. Written as arguments of one call, C++ would
    // leave their order open, and subtract or less could get its operands swapped.
    const yxActionValue a = yx_pop(context);
    const yxActionValue b = yx_pop(context);
    yx_push(context, F(b, a));
}

// The result goes to the context the operands were popped from, since the pointer is read once,
// before the operator runs.
template <BinaryInContext F>
void binaryInContext(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    const yxActionValue b = yx_pop(context);
    yx_push(context, F(context, b, a));
}

template <Unary F> void unary(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    yx_push(context, F(a));
}

// The fused ops carry their constant: one value is popped.
void fused(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const yxActionValue x = yx_pop(context);
    // One handler serves every fused code because op.code goes along to select the operator. The
    // popped value is passed ahead of the constant, and the stack depth ends as it began.
    yx_push(context, yxOperator_fused(context, op.code, x, op.operand));
}

// A String object counts the bytes it was made with; any other value the bytes of its text.
void opStringLength(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    if (a.type == VALUE_OBJECT) {
        // An object that is not a String object fails the cast and falls through to the text
        // conversion below.
        if (const yxStringObject *s = yxString_cast(a.object)) {
            yx_push(context, yxActionValue_integer(s->length));
            return;
        }
    }
    const std::string text = yxActionValue_takeString(context, a);
    // Bytes are counted, not characters: a letter that takes two bytes in UTF-8 adds 2.
    yx_push(context, yxActionValue_integer(static_cast<int32_t>(text.size())));
}

// substring(string, index, count) with a 0-based index. A negative index counts as 0 (the
// extract starts at the first byte); a count running past the end is cut there.
void opStringExtract(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    // Operands come off in reverse of the argument order: count, index, then the string.
    const int32_t count = yxActionValue_toInteger(yx_pop(context));
    int64_t index = yxActionValue_toInteger(yx_pop(context));
    yxActionValue c = yx_pop(context);
    const std::string text = yxActionValue_takeString(context, c);
    // Count is not shortened to make up for a negative index: index -2 with count 3 on "hello"
    // gives "hel".
    if (index < 0) index = 0;
    const auto length = static_cast<int64_t>(text.size());
    // With nothing to extract the result is null, not an empty string. An empty text always ends
    // here, because index is at least 0 by now.
    if (count <= 0 || index >= length) {
        yx_push(context, yxActionValue_null());
        return;
    }
    // Comparing count with the bytes left avoids adding index and count. For "hello", index 3 and
    // count 10, two bytes are left, so the result is "lo". The test above keeps n at 1 or more, so
    // the casts to size_t are sound.
    const int64_t n = count < length - index ? count : length - index;
    yx_push(context,
            yxActionValue_string(text.substr(static_cast<size_t>(index), static_cast<size_t>(n))));
}

// Like every concatenation, held to the longest string a script can make.
void opStringAdd(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    yxActionValue b = yx_pop(context);
    std::string left = yxActionValue_takeString(context, b);
    const std::string right = yxActionValue_takeString(context, a);
    // The value popped second is the left part: pushing "foo", then "bar" gives "foobar". left is
    // moved from here and must not be read afterwards.
    yx_push(context, yxActionValue_concat(context->state, std::move(left), right));
}

void opCharToAscii(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string text = yxActionValue_takeString(context, a);
    // Without the unsigned cast, a byte above 127 would come out negative where char is signed:
    // 0xE9 must give 233, not -23. An empty text gives 0.
    yx_push(context, yxActionValue_integer(text.empty() ? 0 : static_cast<unsigned char>(text[0])));
}

// The code's low byte as a one-byte string; a code whose low byte is 0 gives the empty string
// (strings end at their first zero byte).
void opAsciiToChar(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const int32_t code = yxActionValue_toInteger(yx_pop(context));
    // Going through unsigned makes the mask well defined for negative codes too. Code 321 is
    // 0x141, so its low byte 0x41 gives "A", and -1 gives the byte 0xFF.
    const char byte = static_cast<char>(static_cast<uint32_t>(code) & 0xffu);
    yx_push(context, yxActionValue_string(byte ? std::string(1, byte) : std::string()));
}

// This cannot use the unary template: the conversion needs the context and returns a std::string,
// which has to be wrapped as a value again.
void opToString(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    yx_push(context, yxActionValue_string(yxActionValue_takeString(context, a)));
}

// Each row's handler fixes how many values its code takes off the stack, so a wrong pairing would
// shift everything beneath. A code added with the fused handler must also be one that
// yxOperator_fused handles.
constexpr yxOpEntry ARITH_OPS[] = {
    {ACTION_ADD, binary<yxOperator_add>},
    {ACTION_SUBTRACT, binary<yxOperator_subtract>},
    {ACTION_MULTIPLY, binary<yxOperator_multiply>},
    {ACTION_DIVIDE, binary<yxOperator_divide>},
    {ACTION_EQUALS, binary<yxOperator_equals>},
    {ACTION_LESS, binary<yxOperator_less>},
    {ACTION_AND, binary<yxOperator_and>},
    {ACTION_OR, binary<yxOperator_or>},
    {ACTION_NOT, unary<yxOperator_not>},
    {ACTION_STRINGEQUALS, binaryInContext<yxOperator_stringEquals>},
    {ACTION_STRINGLESS, binaryInContext<yxOperator_stringLess>},
    {ACTION_STRINGLENGTH, opStringLength},
    {ACTION_STRINGEXTRACT, opStringExtract},
    {ACTION_STRINGADD, opStringAdd},
    {ACTION_TOINTEGER, unary<yxOperator_toInteger>},
    {ACTION_CHARTOASCII, opCharToAscii},
    {ACTION_ASCIITOCHAR, opAsciiToChar},
    {ACTION_MODULO, binary<yxOperator_modulo>},
    {ACTION_ADD2, binaryInContext<yxOperator_add2>},
    {ACTION_LESS2, binaryInContext<yxOperator_less2>},
    {ACTION_EQUALS2, binaryInContext<yxOperator_equals2>},
    {ACTION_TONUMBER, unary<yxOperator_toNumber>},
    {ACTION_TOSTRING, opToString},
    {ACTION_INCREMENT, unary<yxActionValue_increment>},
    {ACTION_DECREMENT, unary<yxActionValue_decrement>},
    {ACTION_BITAND, binary<yxOperator_bitAnd>},
    {ACTION_BITOR, binary<yxOperator_bitOr>},
    {ACTION_BITXOR, binary<yxOperator_bitXor>},
    {ACTION_BITLSHIFT, binary<yxOperator_bitLShift>},
    {ACTION_BITRSHIFT, binary<yxOperator_bitRShift>},
    {ACTION_BITURSHIFT, binary<yxOperator_bitURShift>},
    {ACTION_STRICTEQUALS, binary<yxOperator_strictEquals>},
    {ACTION_GREATER, binaryInContext<yxOperator_greater>},
    {ACTION_EQUALS2_I, fused},
    {ACTION_EQUALS2_D, fused},
    {ACTION_EQUALS2_S, fused},
    {ACTION_LESS2_I, fused},
    {ACTION_LESS2_D, fused},
    {ACTION_LESS2_S, fused},
    {ACTION_GREATER_I, fused},
    {ACTION_GREATER_D, fused},
    {ACTION_GREATER_S, fused},
    {ACTION_ADD2_I, fused},
    {ACTION_ADD2_D, fused},
    {ACTION_ADD2_S, fused},
    {ACTION_SUBTRACT_I, fused},
    {ACTION_SUBTRACT_D, fused},
    {ACTION_MULTIPLY_I, fused},
    {ACTION_MULTIPLY_D, fused},
    {ACTION_DIVIDE_I, fused},
    {ACTION_DIVIDE_D, fused},
    {ACTION_MODULO_I, fused},
    {ACTION_BITLSHIFT_I, fused},
    {ACTION_BITRSHIFT_I, fused},
};

} // namespace

// The span points at a table with static storage, so it stays valid for the whole run, and its
// length follows the array when rows are added.
std::span<const yxOpEntry> yx_arithOps() { return ARITH_OPS; }
