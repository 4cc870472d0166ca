// From raw ops to the executable block: branch offsets in bytes become the raw op they land on,
// then the ops are recoded (pools dropped, Not pairs folded, frequent sequences fused into one op
// carrying their constant) and branch targets become distances in ops.
#include "yx_action_reader.h"

#include "yx_diagnostics.h"
#include "yx_property_table.h"

#include <algorithm>
#include <cstring>

namespace {

bool isBranch(int code) {
    return code == ACTION_JUMP || code == ACTION_IF || code == ACTION_IFNOT || code == ACTION_WITH;
}

bool isPush(const yxRawActionOp &op, int valueType) {
    return op.code == ACTION_PUSHVALUE && op.operand.type == valueType;
}

// A pushed string, integer or double: the constants a fused store carries.
bool isStorable(const yxRawActionOp &op) {
    return isPush(op, VALUE_STRING) || isPush(op, VALUE_INTEGER) || isPush(op, VALUE_DOUBLE);
}

struct Fusion {
    int second; // the action following the push
    int fused;
};

// A pushed string used as a name.
constexpr Fusion NAME_FUSIONS[] = {
    {ACTION_GETVARIABLE, ACTION_GETVARIABLE_N},   {ACTION_GETMEMBER, ACTION_GETMEMBER_N},
    {ACTION_DELETE2, ACTION_DELETE2_N},           {ACTION_DEFINELOCAL2, ACTION_DEFINELOCAL2_N},
    {ACTION_NEWOBJECT, ACTION_NEWOBJECT_N},       {ACTION_CALL, ACTION_CALL_N},
    {ACTION_CALLFUNCTION, ACTION_CALLFUNCTION_N}, {ACTION_CALLMETHOD, ACTION_CALLMETHOD_N},
};

// A pushed string, integer or double used as an operand.
constexpr Fusion STRING_FUSIONS[] = {
    {ACTION_EQUALS2, ACTION_EQUALS2_S},
    {ACTION_LESS2, ACTION_LESS2_S},
    {ACTION_GREATER, ACTION_GREATER_S},
    {ACTION_ADD2, ACTION_ADD2_S},
};

constexpr Fusion INTEGER_FUSIONS[] = {
    {ACTION_EQUALS2, ACTION_EQUALS2_I},     {ACTION_LESS2, ACTION_LESS2_I},
    {ACTION_GREATER, ACTION_GREATER_I},     {ACTION_ADD2, ACTION_ADD2_I},
    {ACTION_SUBTRACT, ACTION_SUBTRACT_I},   {ACTION_MULTIPLY, ACTION_MULTIPLY_I},
    {ACTION_DIVIDE, ACTION_DIVIDE_I},       {ACTION_MODULO, ACTION_MODULO_I},
    {ACTION_BITLSHIFT, ACTION_BITLSHIFT_I}, {ACTION_BITRSHIFT, ACTION_BITRSHIFT_I},
};

constexpr Fusion DOUBLE_FUSIONS[] = {
    {ACTION_EQUALS2, ACTION_EQUALS2_D},   {ACTION_LESS2, ACTION_LESS2_D},
    {ACTION_GREATER, ACTION_GREATER_D},   {ACTION_ADD2, ACTION_ADD2_D},
    {ACTION_SUBTRACT, ACTION_SUBTRACT_D}, {ACTION_MULTIPLY, ACTION_MULTIPLY_D},
    {ACTION_DIVIDE, ACTION_DIVIDE_D},
};

template <size_t N> int fusedCode(const Fusion (&table)[N], int second) {
    for (const Fusion &f : table)
        if (f.second == second) return f.fused;
    return -1;
}

// The three-op stores: push N; push V; SetVariable / SetMember / DefineLocal.
int storeFusion(int third) {
    switch (third) {
    case ACTION_SETVARIABLE:
        return ACTION_SETVARIABLE_NC;
    case ACTION_SETMEMBER:
        return ACTION_SETMEMBER_NC;
    case ACTION_DEFINELOCAL:
        return ACTION_DEFINELOCAL_NC;
    default:
        return -1;
    }
}

// The recoded block under construction, with each op's raw branch target.
struct Recoder {
    yxAction *action;
    // Raw op index, or -1 for none (32 bits: a block's raw ops, 56 bytes each in memory, are far
    // fewer than 2^31).
    std::vector<int32_t> targets;
    std::vector<size_t> tryOps; // the raw Try ops, in the order of the block's regions
    std::vector<std::array<int64_t, 3>> tryEnds; // and their regions' ends (raw op indices)
};

yxActionOp &emit(Recoder &out, int code, int64_t target = -1) {
    // The list grows by a quarter at a time: while the raw ops are freed chunk by chunk behind
    // the recoding, a doubling list would hold most of the block twice over at its last growth.
    std::vector<yxActionOp> &ops = out.action->ops;
    if (ops.size() == ops.capacity())
        ops.reserve(ops.size() + std::max<size_t>(ops.size() / 4, 64));
    yxActionOp &op = ops.emplace_back();
    op.code = code;
    out.targets.push_back(static_cast<int32_t>(target));
    return op;
}

// The text of a pushed string that a fused op takes as its name; the push's own copy is freed at
// once, so the block's texts are not held twice until the raw ops go (the load peak of long
// scripts).
std::string takeText(yxRawActionOp &push) {
    std::string text(push.operand.string);
    push.operand = yxActionValue_undefined();
    return text;
}

// Fuses the push at raw[i] with what follows when a row of the table applies; the number of raw
// ops consumed, or 0. The op after the push is known not to be a branch target.
int fuse(yxRawOpList &raw, size_t i, Recoder &out) {
    yxRawActionOp &push = raw[i];
    yxRawActionOp &second = raw[i + 1];
    if (i + 2 < raw.size() && !raw[i + 2].isBranchTarget) {
        const int third = raw[i + 2].code;
        const int store = storeFusion(third);
        if (store >= 0 && isPush(push, VALUE_STRING) && isStorable(second)) {
            yxActionOp &op = emit(out, store);
            op.name = takeText(push);
            op.operand = std::move(second.operand);
            return 3;
        }
        if (third == ACTION_CALLFUNCTION && isPush(push, VALUE_INTEGER) &&
            isPush(second, VALUE_STRING)) {
            yxActionOp &op = emit(out, ACTION_CALLFUNCTION_NI);
            op.name = takeText(second);
            op.operand = std::move(push.operand);
            return 3;
        }
    }
    int code = -1;
    switch (push.operand.type) {
    case VALUE_STRING:
        code = fusedCode(NAME_FUSIONS, second.code);
        if (code >= 0) {
            emit(out, code).name = takeText(push);
            return 2;
        }
        code = fusedCode(STRING_FUSIONS, second.code);
        break;
    case VALUE_INTEGER:
        code = fusedCode(INTEGER_FUSIONS, second.code);
        break;
    case VALUE_DOUBLE:
        code = fusedCode(DOUBLE_FUSIONS, second.code);
        break;
    default:
        break;
    }
    if (code < 0) return 0;
    emit(out, code).operand = std::move(push.operand);
    return 2;
}

void copyOp(yxRawActionOp &raw, Recoder &out) {
    yxActionOp &op = emit(out, raw.code, raw.target);
    op.byteArg = raw.byteArg;
    op.name = std::move(raw.name);
    op.operand = std::move(raw.operand);
}

// A Try op: its region joins the block's table (the lengths are filled in once every raw op
// has its place) and the op holds the region's index.
void emitTry(yxRawActionOp &raw, size_t rawIndex, Recoder &out) {
    yxTryRegion &region = out.action->tries.emplace_back();
    region.flags = raw.byteArg;
    if (raw.byteArg & TRY_CATCH_IN_REGISTER)
        region.catchRegister = static_cast<uint8_t>(raw.operand.integer);
    else if (raw.name)
        region.catchName = *raw.name;
    yxActionOp &op = emit(out, ACTION_TRY);
    op.byteArg = raw.byteArg;
    op.operand = yxActionValue_integer(static_cast<int32_t>(out.action->tries.size() - 1));
    out.tryOps.push_back(rawIndex);
    out.tryEnds.push_back(raw.regionEnds ? *raw.regionEnds : std::array<int64_t, 3>{-1, -1, -1});
}

// The first op from lo (below hi) whose offset is at least the one given, or hi: offsets grow
// strictly from op to op.
size_t firstAtOrAfter(yxRawOpList &ops, size_t lo, size_t hi, int64_t offset) {
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (ops[mid].offset < offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

void resolveBranchTargets(yxActionReader *reader) {
    yxRawOpList &ops = reader->ops;
    const size_t n = ops.size();
    // The op at an offset is found by bisection, in the half the branch points into.
    for (size_t i = 0; i < n; ++i) {
        yxRawActionOp &op = ops[i];
        if (op.code == ACTION_TRY && op.regionEnds) {
            // Each body's end becomes the first op at or after it (the block's end when none
            // is), marked so that no fused sequence runs across it.
            for (int64_t &at : *op.regionEnds) {
                const size_t found = firstAtOrAfter(ops, i + 1, n, at);
                at = static_cast<int64_t>(found);
                if (found != n) ops[found].isBranchTarget = true;
            }
            continue;
        }
        if (op.code != ACTION_JUMP && op.code != ACTION_IF && op.code != ACTION_WITH) continue;
        const int64_t delta = op.operand.integer;
        const int64_t next = i + 1 < n ? ops[i + 1].offset : reader->length;
        const int64_t target = delta + next;
        const size_t first = delta < 0 ? 0 : i;
        const size_t last = delta < 0 ? i + 1 : n;
        const size_t found = firstAtOrAfter(ops, first, last, target);
        if (found != last && ops[found].offset == target) {
            op.target = static_cast<int64_t>(found);
            ops[found].isBranchTarget = true;
        } else {
            // The branch then goes to the op that follows it.
            yx_warning("Couldn't find branch target!");
            op.target = -1;
        }
    }
}

yxActionRef recodeActions(yxActionReader *reader) {
    auto action = std::make_shared<yxAction>();
    action->constantPool = reader->constantPool;
    yxRawOpList &raw = reader->ops;
    const size_t n = raw.size();
    // A Not on the empty stack at block start always gives true.
    if (n > 0 && raw[0].code == ACTION_NOT) {
        raw[0].code = ACTION_PUSHVALUE;
        raw[0].operand = yxActionValue_boolean(1);
    }

    Recoder out{action.get(), {}, {}, {}};
    // Raw index -> recoded index; -1 when consumed (32 bits, as the targets).
    std::vector<int32_t> map(n, -1);
    for (size_t i = 0; i < n;) {
        // Nothing before op i is read again (branches keep raw indices, mapped through map).
        raw.releaseBefore(i);
        map[i] = static_cast<int32_t>(action->ops.size());
        yxRawActionOp &op = raw[i];
        if (op.code == ACTION_CONSTANTPOOL) {
            ++i;
            continue;
        }
        if (op.code == ACTION_NOT && i + 1 < n) {
            if (raw[i + 1].code == ACTION_NOT && !raw[i + 1].isBranchTarget) {
                i += 2;
                continue;
            }
            // Not with an If that a branch lands on stays two ops: fused, the branch had no
            // op to land on and fell through (an `a && !b` test then took the wrong path).
            if (raw[i + 1].code == ACTION_IF && !raw[i + 1].isBranchTarget) {
                emit(out, ACTION_IFNOT, raw[i + 1].target).operand = std::move(raw[i + 1].operand);
                i += 2;
                continue;
            }
        }
        if (op.code == ACTION_PUSHVALUE && i + 1 < n && !raw[i + 1].isBranchTarget) {
            const int consumed = fuse(raw, i, out);
            if (consumed > 0) {
                i += consumed;
                continue;
            }
        }
        if (op.code == ACTION_TRY) {
            emitTry(op, i, out);
            ++i;
            continue;
        }
        copyOp(op, out);
        ++i;
    }

    // Try regions: their ends as op counts, now that every raw op has its place.
    auto placeOf = [&](int64_t rawIndex) {
        return rawIndex >= 0 && static_cast<size_t>(rawIndex) < n
                   ? map[static_cast<size_t>(rawIndex)]
                   : static_cast<int64_t>(action->ops.size());
    };
    for (size_t k = 0; k < out.tryOps.size(); ++k) {
        yxTryRegion &region = action->tries[k];
        int64_t previous = map[out.tryOps[k]] + 1;
        int *lengths[3] = {&region.tryLength, &region.catchLength, &region.finallyLength};
        for (int j = 0; j < 3; ++j) {
            const int64_t end = out.tryEnds[k][static_cast<size_t>(j)];
            const int64_t at = std::max(end < 0 ? previous : placeOf(end), previous);
            *lengths[j] = static_cast<int>(at - previous);
            previous = at;
        }
    }

    std::vector<yxActionOp> &ops = action->ops;
    for (size_t k = 0; k < ops.size(); ++k) {
        if (!isBranch(ops[k].code)) continue;
        int64_t distance = 0; // an unfound target was reported when it was resolved
        const int64_t target = out.targets[k];
        if (target >= 0) {
            if (map[target] < 0)
                yx_warning("Couldn't find recoded offset!");
            else
                distance = map[target] - static_cast<int64_t>(k) - 1;
        }
        ops[k].operand = yxActionValue_integer(static_cast<int32_t>(distance));
    }
    // Fused sequences leave room for more ops than the block has; the reader cuts the list to
    // its size once the raw ops are gone (every block stays alive while the movie plays).
    return action;
}

yxOpName &yxOpName::operator=(std::string text) {
    auto data = std::make_unique<yxOpNameData>();
    data->text = std::move(text);
    // Worked out on the text as the run-time lookups read it: up to its first NUL.
    data->hash = yxProperty_hash(data->text.c_str());
    data->isPath = std::strpbrk(data->text.c_str(), "/:") != nullptr;
    data_ = std::move(data);
    return *this;
}

yxOpName &yxOpName::operator=(std::optional<std::string> &&text) {
    if (text)
        *this = std::move(*text);
    else
        data_.reset();
    return *this;
}
