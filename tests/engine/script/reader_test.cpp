// The byte-code reader: push values, constant pools, fixed-field actions, branch resolution,
// the fusions, function definitions, and damaged or hostile code. Each script is written with
// the action writer and read back as one line per decoded op ("CODE byte:n name:x value").
#include "action_writer.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_action_reader.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Ops = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Collects warnings and fatal errors (which then return) while alive.
class Messages {
public:
    // The lists are static and outlive each instance, so they are emptied here; otherwise a test
    // would see the messages of the one before. At most one instance should be alive at a time,
    // because a second would clear the lists of the first and, when it ends, remove the handlers
    // for both.
    Messages() {
        warnings().clear();
        fatals().clear();
        // The handlers are lambdas without captures and cannot reach an instance, which is why the
        // lists sit behind static functions.
        yx_setWarningHandler([](const char *m) { warnings().push_back(m); });
        yx_setFatalHandler([](const char *m) { fatals().push_back(m); });
    }
    ~Messages() {
        yx_setWarningHandler(nullptr);
        yx_setFatalHandler(nullptr);
    }
    // A copy's destructor would take the handlers away while the first object still relied on
    // them.
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;
    static std::vector<std::string> &warnings() {
        static std::vector<std::string> list;
        return list;
    }
    static std::vector<std::string> &fatals() {
        static std::vector<std::string> list;
        return list;
    }
};

// Gives null for a code that is not in the table, and describe then prints the number in hex. That
// is why the trace action shows as "0x26" in the try test. A new op needs a line here before tests
// can name it.
const char *codeName(int code) {
#define NAME(c)                                                                                    \
    { ACTION_##c, #c }
    // NAME(PLAY) expands to the pair { ACTION_PLAY, "PLAY" }, so the text compared in the tests is
    // the constant's name without its prefix.
    static const std::map<int, const char *> names = {
        NAME(END),
        NAME(NEXTFRAME),
        NAME(PREVFRAME),
        NAME(PLAY),
        NAME(STOP),
        NAME(ADD2),
        NAME(SUBTRACT),
        NAME(MULTIPLY),
        NAME(DIVIDE),
        NAME(NOT),
        NAME(POP),
        NAME(GETVARIABLE),
        NAME(SETVARIABLE),
        NAME(SETMEMBER),
        NAME(DEFINELOCAL),
        NAME(DEFINELOCAL2),
        NAME(CALLFUNCTION),
        NAME(CALLMETHOD),
        NAME(RETURN),
        NAME(MODULO),
        NAME(EQUALS2),
        NAME(LESS2),
        NAME(GREATER),
        NAME(BITLSHIFT),
        NAME(GETMEMBER),
        NAME(GOTOFRAME),
        NAME(GETURL),
        NAME(STOREREGISTER),
        NAME(WAITFORFRAME),
        NAME(SETTARGET),
        NAME(GOTOLABEL),
        NAME(WAITFORFRAME2),
        NAME(DEFINEFUNCTION2),
        NAME(TRY),
        NAME(WITH),
        NAME(JUMP),
        NAME(GETURL2),
        NAME(DEFINEFUNCTION),
        NAME(IF),
        NAME(CALL),
        NAME(GOTOFRAME2),
        NAME(GETVARIABLE_N),
        NAME(SETVARIABLE_NC),
        NAME(GETMEMBER_N),
        NAME(SETMEMBER_NC),
        NAME(DELETE2_N),
        NAME(DEFINELOCAL2_N),
        NAME(DEFINELOCAL_NC),
        NAME(NEWOBJECT_N),
        NAME(EQUALS2_I),
        NAME(EQUALS2_D),
        NAME(EQUALS2_S),
        NAME(LESS2_I),
        NAME(LESS2_D),
        NAME(LESS2_S),
        NAME(GREATER_I),
        NAME(GREATER_D),
        NAME(GREATER_S),
        NAME(ADD2_I),
        NAME(ADD2_D),
        NAME(ADD2_S),
        NAME(SUBTRACT_I),
        NAME(SUBTRACT_D),
        NAME(MULTIPLY_I),
        NAME(MULTIPLY_D),
        NAME(DIVIDE_I),
        NAME(DIVIDE_D),
        NAME(MODULO_I),
        NAME(BITLSHIFT_I),
        NAME(BITRSHIFT_I),
        NAME(CALL_N),
        NAME(CALLFUNCTION_N),
        NAME(CALLFUNCTION_NI),
        NAME(CALLMETHOD_N),
        NAME(PUSHVALUE),
        NAME(PUSHREGISTER),
        NAME(IFNOT),
    };
#undef NAME
    auto it = names.find(code);
    return it == names.end() ? nullptr : it->second;
}

// The kind is part of the text, so a test can see that a pushed double 0.0 was turned into an
// integer: "int:0" is not "double:0".
std::string show(const yxActionValue &v) {
    char text[64];
    switch (v.type) {
    case VALUE_NULL:
        return "null";
    case VALUE_UNDEFINED:
        return "undefined";
    case VALUE_INTEGER:
        return "int:" + std::to_string(v.integer);
    case VALUE_DOUBLE:
        snprintf(text, sizeof text, "double:%.17g", v.number);
        return text;
    case VALUE_BOOLEAN:
        return "bool:" + std::to_string(v.boolean);
    case VALUE_STRING:
        return std::string("string:") + v.string;
    case VALUE_FUNCTION:
        return "function";
    default:
        return "type:" + std::to_string(v.type);
    }
}

// Lists the codes whose byteArg is printed. A byteArg on another op does not show in the text, so
// these tests would not notice it; a code that starts to use the field must be added here.
bool usesByteArg(int code) {
    return code == ACTION_PUSHREGISTER || code == ACTION_STOREREGISTER ||
           code == ACTION_WAITFORFRAME || code == ACTION_GETURL2 || code == ACTION_GOTOFRAME2;
}

// Prints the parts in a fixed order: code, byte, name, operand. WaitForFrame 7 with skip count 2
// therefore reads "WAITFORFRAME byte:2 int:7", although the frame comes first in the record.
std::string describe(const yxActionOp &op) {
    std::string s;
    if (const char *name = codeName(op.code)) {
        s = name;
    } else {
        char hex[16];
        snprintf(hex, sizeof hex, "0x%x", op.code);
        s = hex;
    }
    if (usesByteArg(op.code)) s += " byte:" + std::to_string(op.byteArg);
    if (op.name) s += " name:" + *op.name;
    // A null operand normally means that the op carries none, so it is left out. PUSHVALUE is the
    // exception, since null may be the very value it pushes: "PUSHVALUE null", but plain "STOP".
    if (op.code == ACTION_PUSHVALUE || op.operand.type != VALUE_NULL) s += " " + show(op.operand);
    return s;
}

Ops summary(const yxAction &action) {
    Ops out;
    for (const yxActionOp &op : action.ops)
        out.push_back(describe(op));
    return out;
}

// Decodes with a null stream, so the block shares no constant budget with other blocks. The
// returned reference has to be kept while its ops, or functions found in them, are looked at.
yxActionRef decode(const ActionWriter &code) {
    return decodeAction(nullptr, nullptr, code.bytes().data(), static_cast<int64_t>(code.size()));
}

yxActionRef decodeBytes(const Bytes &bytes) {
    return decodeAction(nullptr, nullptr, bytes.data(), static_cast<int64_t>(bytes.size()));
}

Ops decoded(const ActionWriter &code) { return summary(*decode(code)); }

// Branches written by target: the byte offset from the end of the 5-byte branch action.
int16_t toTarget(const ActionWriter &a, size_t target) {
    // The 5 is one code byte, two length bytes and two offset bytes. The writer must stand exactly
    // where the branch will go: with 13 bytes written and target 1 the offset is 1 - (13 + 5) =
    // -17.
    return static_cast<int16_t>(static_cast<int64_t>(target) - static_cast<int64_t>(a.size() + 5));
}
// The offset is worked out before jump appends anything, so size() is still the position of the
// branch itself.
ActionWriter &jumpTo(ActionWriter &a, size_t target) { return a.jump(toTarget(a, target)); }

// The type is checked before the cast, because other values may hold an object that is not a
// function, or none at all. The pointer is borrowed from the op and is good only while the action
// lives.
const yxFunctionObject *functionOf(const yxActionOp &op) {
    if (op.operand.type != VALUE_FUNCTION) return nullptr;
    return static_cast<const yxFunctionObject *>(op.operand.object);
}

// --- Push values ---------------------------------------------------------------------------

struct PushCase {
    const char *what;
    Bytes entry; // one typed push entry: the type byte and its data
    const char *op;
};

TEST(ReaderPushValues, EachTypeBecomesAnOpOfItsOwn) {
    // The double 1.5 is the words 0x3FF80000 and 0x00000000, written high word first. The row with
    // a low word of 1 is 1 + 2^-52 and would come out as a different number if the words were
    // swapped. The integer bytes F9 FF FF FF are 0xFFFFFFF9, which is -7 when signed.
    const PushCase cases[] = {
        {"string", {0, 'h', 'i', 0}, "PUSHVALUE string:hi"},
        {"float 1.5", {1, 0x00, 0x00, 0xC0, 0x3F}, "PUSHVALUE double:1.5"},
        {"null", {2}, "PUSHVALUE null"},
        {"undefined", {3}, "PUSHVALUE undefined"},
        {"register", {4, 7}, "PUSHREGISTER byte:7"},
        {"false", {5, 0}, "PUSHVALUE bool:0"},
        {"any nonzero byte is true", {5, 2}, "PUSHVALUE bool:1"},
        // Doubles: the high word first, each word little-endian.
        {"double 1.5", {6, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00}, "PUSHVALUE double:1.5"},
        {"double whose low word is 1",
         {6, 0x00, 0x00, 0xF0, 0x3F, 0x01, 0x00, 0x00, 0x00},
         "PUSHVALUE double:1.0000000000000002"},
        {"double 0.0 is the integer 0", {6, 0, 0, 0, 0, 0, 0, 0, 0}, "PUSHVALUE int:0"},
        {"double -0.0 is the integer 0", {6, 0, 0, 0, 0x80, 0, 0, 0, 0}, "PUSHVALUE int:0"},
        {"integer", {7, 0xF9, 0xFF, 0xFF, 0xFF}, "PUSHVALUE int:-7"},
    };
    for (const PushCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decoded(ActionWriter().push({c.entry})), (Ops{c.op}));
    }
}

TEST(ReaderPushValues, OneRecordOfSeveralValuesGivesOneOpPerValueInOrder) {
    // push "a", 1, null, register 2
    ActionWriter a;
    // Only the first entry is preceded by an action code and a length; the other three follow
    // directly. Each must therefore consume exactly its own bytes, or every value after it would
    // be misread.
    a.push({ActionWriter::stringEntry("a"), ActionWriter::intEntry(1), {2}, {4, 2}});
    EXPECT_EQ(decoded(a), (Ops{"PUSHVALUE string:a", "PUSHVALUE int:1", "PUSHVALUE null",
                               "PUSHREGISTER byte:2"}));
}

TEST(ReaderPushValues, TheKthValueSitsAtThePushOffsetPlusKForBranches) {
    // push 1, 2; jump back to the second value (byte offset 1, inside the push record)
    ActionWriter a;
    a.push({ActionWriter::intEntry(1), ActionWriter::intEntry(2)});
    jumpTo(a, 1);
    // The Jump is op 2 and distances count from the op after it, so 3 - 2 = 1 is the second push.
    EXPECT_EQ(decoded(a), (Ops{"PUSHVALUE int:1", "PUSHVALUE int:2", "JUMP int:-2"}));
}

TEST(ReaderPushValues, AnUnexpectedTypeIsFatalLeavesAnEndAndReadingGoesOnWithTheNextByte) {
    for (uint8_t type : {10, 255}) {
        SCOPED_TRACE(type);
        // Must exist before the decode: its fatal handler returns, and that is what lets the
        // reader go on to the second entry.
        Messages messages;
        // push <type>, null: the byte after the bad type is read as the next type
        EXPECT_EQ(decoded(ActionWriter().push({{type}, {2}})), (Ops{"END", "PUSHVALUE null"}));
        EXPECT_EQ(Messages::fatals(),
                  (std::vector<std::string>{"unexpected pushdata type: " + std::to_string(type)}));
    }
}

// --- Constant pools ------------------------------------------------------------------------

TEST(ReaderConstantPool, PushesOfConstantsCopyThePoolStrings) {
    // pool "a", "b"; push c1, c0; pool "z"; push c0
    ActionWriter a;
    // Constants are looked up while decoding, so c0 means "a" in the first push and "z" once the
    // second pool has replaced the first. The ops carry the strings themselves and do not depend
    // on which pool is kept at the end.
    a.constantPool({"a", "b"})
        .push({ActionWriter::constantEntry(1), ActionWriter::constantEntry(0)});
    a.constantPool({"z"}).pushConstant(0);
    yxActionRef action = decode(a);
    EXPECT_EQ(summary(*action),
              (Ops{"PUSHVALUE string:b", "PUSHVALUE string:a", "PUSHVALUE string:z"}));
    // The pool in force at the end is kept with the block.
    EXPECT_EQ(*action->constantPool, (std::vector<std::string>{"z"}));
}

TEST(ReaderConstantPool, CountZeroIsTwoBytesLongWhateverTheLengthSays) {
    // A pool of no strings with a length field of 9, then eight one-byte actions: all of them
    // are read, from right after the count.
    ActionWriter a;
    // The actions begin at byte 5, after the code, the length and the count. Believing the length
    // would move on to byte 12 and lose seven of the eight, leaving just the last PLAY.
    a.opWithLength(ACTION_CONSTANTPOOL, 9, {0, 0});
    for (uint8_t code : {0x07, 0x06, 0x04, 0x05, 0x07, 0x06, 0x04, 0x06})
        a.op(code);
    EXPECT_EQ(decoded(a),
              (Ops{"STOP", "PLAY", "NEXTFRAME", "PREVFRAME", "STOP", "PLAY", "NEXTFRAME", "PLAY"}));
}

TEST(ReaderConstantPool, MoreThan255EntriesAreAllKeptAndHandedToTheStream) {
    std::vector<std::string> pool;
    // 300 does not fit in a byte: a count kept in eight bits would come out as 44, and constant
    // 255 would then be refused.
    for (int i = 0; i < 300; i++)
        pool.push_back("s" + std::to_string(i));
    ActionWriter a;
    a.constantPool(pool).pushConstant(255).op(ACTION_END);
    Bytes bytes = a.bytes();
    bytes.push_back(0xAB); // the byte after the block
    yxInputStream *stream = yxInputStream_newMemory(bytes.data(), static_cast<int>(bytes.size()));
    // The length passed is the block's and not the stream's, which is one byte longer. The read of
    // 0xAB below shows that the stream was left exactly at the block's end.
    yxActionRef action = readAction(nullptr, stream, static_cast<int64_t>(a.size()));
    EXPECT_EQ(summary(*action), (Ops{"PUSHVALUE string:s255", "END"}));
    EXPECT_EQ(action->constantPool->size(), 300u);
    ASSERT_EQ(stream->ownedArrays.size(), 1u);
    EXPECT_EQ(*stream->ownedArrays[0], pool);
    // Exactly the block was read.
    EXPECT_EQ(yxInputStream_readUInt8(stream), 0xAB);
    yxInputStream_destroy(stream);
}

TEST(ReaderConstantPool, AnIndexAtOrPastTheCountLeavesAnEndAndWarns) {
    // Index 2 in a pool of two is the first one out of range. The END takes the place of the
    // refused value, so the push after it keeps its position among the ops. Without a pool the
    // count is zero and even index 0 is refused.
    struct Case {
        const char *what;
        ActionWriter code;
        Ops ops;
    } cases[] = {
        {"index equal to the count",
         ActionWriter()
             .constantPool({"a", "b"})
             .push({ActionWriter::constantEntry(0), ActionWriter::constantEntry(2),
                    ActionWriter::constantEntry(1)}),
         {"PUSHVALUE string:a", "END", "PUSHVALUE string:b"}},
        {"no pool yet", ActionWriter().pushConstant(0).op(ACTION_PLAY), {"END", "PLAY"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Messages messages;
        EXPECT_EQ(decoded(c.code), c.ops);
        EXPECT_EQ(Messages::warnings(),
                  (std::vector<std::string>{"n >= dictionarySize in push constant"}));
    }
}

TEST(ReaderConstantPool, StringsAreReadOnlyInsideTheRecord) {
    // A count of 65535 over a record holding one string: the pool holds that one string, and
    // a push of the second constant is refused.
    Messages messages;
    ActionWriter a;
    // The length of 4 covers the count and one string with its NUL. A reader that trusted the
    // count would go on into the push record and take its bytes for more strings, and the second
    // constant would then be found.
    a.opWithLength(ACTION_CONSTANTPOOL, 4, {0xFF, 0xFF, 'a', 0});
    a.push({ActionWriter::constantEntry(0), ActionWriter::constantEntry(1)});
    yxActionRef action = decode(a);
    EXPECT_EQ(summary(*action), (Ops{"PUSHVALUE string:a", "END"}));
    EXPECT_EQ(*action->constantPool, (std::vector<std::string>{"a"}));
}

TEST(ReaderConstantPool, CopiesStopAtTheMovieBudgetWithOneWarning) {
    // One pool string of 60000 bytes pushed more often than the budget allows.
    const std::string big(60000, 'x');
    // The NUL counts too, so each copy costs 60001 bytes. With the 67108864 bytes named in the
    // warning, 1118 copies fit and take 67081118. The string is still short enough for a pool
    // record, whose length field has 16 bits.
    const int64_t fits = MAX_ACTION_CONSTANT_BYTES / static_cast<int64_t>(big.size() + 1);
    // Two pushes beyond the limit: the first is refused with the warning, the second shows that
    // the warning is not repeated.
    std::vector<Bytes> pushes(static_cast<size_t>(fits) + 2, ActionWriter::constantEntry(0));
    ActionWriter a;
    a.constantPool({big}).push(pushes);
    Messages messages;
    // The running total belongs to this stream, so the later block must be decoded with the same
    // one to meet what is left of the budget.
    yxInputStream *stream = yxInputStream_newMemory(a.bytes().data(), static_cast<int>(a.size()));
    yxActionRef first =
        decodeAction(nullptr, stream, a.bytes().data(), static_cast<int64_t>(a.size()));
    ASSERT_EQ(first->ops.size(), pushes.size());
    for (int64_t i = 0; i < fits; i++)
        ASSERT_EQ(first->ops[i].code, ACTION_PUSHVALUE) << i;
    EXPECT_EQ(first->ops[fits].code, ACTION_END);
    EXPECT_EQ(first->ops[fits + 1].code, ACTION_END);
    EXPECT_EQ(Messages::warnings(),
              (std::vector<std::string>{"Action constants would copy more than 67108864 bytes; "
                                        "later constant pushes are dropped"}));
    // The budget is the movie's: a later block of the same stream gets no copy larger than what
    // is left, while the same block decoded on its own does.
    const int64_t left = MAX_ACTION_CONSTANT_BYTES - fits * static_cast<int64_t>(big.size() + 1);
    ActionWriter one;
    // A string of exactly the remaining length is one byte too long once its NUL is counted: 27746
    // bytes are left and the copy needs 27747.
    one.constantPool({std::string(static_cast<size_t>(left), 'y')}).pushConstant(0);
    yxActionRef later =
        decodeAction(nullptr, stream, one.bytes().data(), static_cast<int64_t>(one.size()));
    ASSERT_EQ(later->ops.size(), 1u);
    EXPECT_EQ(later->ops[0].code, ACTION_END);
    yxActionRef alone = decode(one);
    ASSERT_EQ(alone->ops.size(), 1u);
    EXPECT_EQ(alone->ops[0].code, ACTION_PUSHVALUE);
    // Still the one warning from the first block: the refusal in the later block adds none, and
    // the block decoded alone stays within its budget.
    EXPECT_EQ(Messages::warnings().size(), 1u);
    yxInputStream_destroy(stream);
}

// --- Actions with fields -------------------------------------------------------------------

TEST(ReaderFields, EachActionKeepsWhatItNeeds) {
    // Frame numbers go to the operand (0x1234 is 4660) and one-byte fields to byteArg (0x42 is
    // 66). GetURL has two strings: the address becomes the name and the window the operand.
    struct Case {
        ActionWriter code;
        const char *op;
    } cases[] = {
        {ActionWriter().gotoFrame(0x1234), "GOTOFRAME int:4660"},
        {ActionWriter().getUrl("http://a", "_blank"), "GETURL name:http://a string:_blank"},
        {ActionWriter().storeRegister(3), "STOREREGISTER byte:3"},
        {ActionWriter().waitForFrame(7, 2), "WAITFORFRAME byte:2 int:7"},
        {ActionWriter().setTarget("a/b"), "SETTARGET name:a/b"},
        {ActionWriter().gotoLabel("intro"), "GOTOLABEL name:intro"},
        {ActionWriter().op(ACTION_GETURL2, {0x42}), "GETURL2 byte:66"},
        {ActionWriter().gotoFrame2(true), "GOTOFRAME2 byte:1"},
        // A scene bias after the play flag is not read.
        {ActionWriter().op(ACTION_GOTOFRAME2, {0x03, 0x10, 0x00}), "GOTOFRAME2 byte:3"},
        {ActionWriter().op(ACTION_CALL, {}), "CALL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(decoded(c.code), (Ops{c.op}));
    }
}

TEST(ReaderFields, TheNextActionStartsWhereTheLengthSaysNotWhereTheFieldsEnd) {
    // GotoFrame 1 with two extra data bytes that look like Play actions, then Stop.
    ActionWriter a;
    // The frame number fills two of the four data bytes. Going on from there would put two PLAY
    // ops between the expected ones.
    a.op(ACTION_GOTOFRAME, {0x01, 0x00, 0x06, 0x06}).op(ACTION_STOP);
    EXPECT_EQ(decoded(a), (Ops{"GOTOFRAME int:1", "STOP"}));
}

TEST(ReaderFields, UnhandledCodesWarnAndStayForTheInterpreter) {
    // Code 0xA1 in a movie must not be run as the decoded form's own op 0xA1, so it is stored with
    // 0x100 added, as 0x1A1. 0x80 and 0xFF collide with nothing and keep their value.
    struct Case {
        uint8_t code;
        const char *op;
    } cases[] = {
        {0x8D, "WAITFORFRAME2"},
        {0x80, "0x80"},
        {0xFF, "0xff"},
        // Codes the decoded form uses for its own ops are kept apart from them.
        {0xA1, "0x1a1"},
        {0xC3, "0x1c3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        Messages messages;
        // The data bytes look like Play actions; they are skipped with the record.
        ActionWriter a;
        a.op(c.code, {0x06, 0x06, 0x06}).op(ACTION_STOP);
        EXPECT_EQ(decoded(a), (Ops{c.op, "STOP"}));
        char warning[64];
        // The warning prints the code as it stands in the movie, without the 0x100 added to some
        // decoded ops.
        snprintf(warning, sizeof warning, "unhandled opcode 0x%x in readActionOp()", c.code);
        EXPECT_EQ(Messages::warnings(), (std::vector<std::string>{warning}));
    }
}

// --- Damaged code: every read stays inside the block ---------------------------------------

TEST(ReaderDamaged, LengthsRunningPastTheBlockEndStopThere) {
    // Bytes past the end count as zero. The frame number 05 without its high byte is 5, the
    // integer 01 without its other three is 1, and a missing constant index becomes 0 and selects
    // "a". A string without its NUL ends at the block's end.
    struct Case {
        const char *what;
        Bytes bytes;
        Ops ops;
    } cases[] = {
        {"goto frame with a long length", {0x81, 0xFF, 0xFF, 0x05}, {"GOTOFRAME int:5"}},
        {"action cut in its length field", {0x07, 0x81, 0x02}, {"STOP", "GOTOFRAME int:0"}},
        {"push cut after its code", {0x96}, {}},
        {"string without its NUL", {0x96, 0x05, 0x00, 0x00, 'a', 'b'}, {"PUSHVALUE string:ab"}},
        {"integer cut short", {0x96, 0x05, 0x00, 0x07, 0x01}, {"PUSHVALUE int:1"}},
        {"double cut short", {0x96, 0x09, 0x00, 0x06, 0x00, 0x00}, {"PUSHVALUE int:0"}},
        {"constant index missing",
         {0x88, 0x04, 0x00, 0x01, 0x00, 'a', 0x00, 0x96, 0x01, 0x00, 0x08},
         {"PUSHVALUE string:a"}},
        {"pool string without its NUL", {0x88, 0x09, 0x00, 0x01, 0x00, 'a', 'b'}, {}},
        {"url cut in its first string", {0x83, 0x09, 0x00, 'h', 't'}, {"GETURL name:ht string:"}},
        {"function header cut",
         {0x9B, 0x20, 0x00, 'f', 0x00, 0x05},
         {"DEFINEFUNCTION name:f function"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps messages away from the default handlers. This test does not compare them, only the
        // ops.
        Messages messages;
        EXPECT_EQ(summary(*decodeBytes(c.bytes)), c.ops);
    }
}

TEST(ReaderDamaged, AnEmptyBlockHasNoOps) {
    EXPECT_TRUE(decodeAction(nullptr, nullptr, nullptr, 0)->ops.empty());
    // Null data gives an empty action whatever the length says, and so does a negative length with
    // real data.
    EXPECT_TRUE(decodeAction(nullptr, nullptr, nullptr, 10)->ops.empty());
    const uint8_t one = 0x07;
    EXPECT_TRUE(decodeAction(nullptr, nullptr, &one, -1)->ops.empty());
    // Even an empty action has a pool object, so the pointer can be followed without a test, as
    // these tests do.
    EXPECT_NE(decodeAction(nullptr, nullptr, nullptr, 0)->constantPool, nullptr);
}

// --- Branches ------------------------------------------------------------------------------

struct BranchCase {
    const char *what;
    ActionWriter code;
    Ops ops;
    // An empty list is a check as well: a branch that finds its action must not warn.
    std::vector<std::string> warnings;
};

// A branch at op index i with distance d goes to op i + 1 + d. The expected distances are those
// left after fusion, when several actions may have become one op, so they cannot be worked out by
// counting the actions written.
std::vector<BranchCase> branchCases() {
    std::vector<BranchCase> cases;
    {
        // jump over "push 1; pop" to Stop
        ActionWriter skipped;
        skipped.pushInt(1).op(ACTION_POP);
        ActionWriter a;
        // The part jumped over is 9 bytes, 8 for the push and 1 for Pop, and becomes a distance of
        // 2 ops.
        a.jump(static_cast<int16_t>(skipped.size())).raw(skipped).op(ACTION_STOP).end();
        cases.push_back(
            {"forward", a, {"JUMP int:2", "PUSHVALUE int:1", "POP", "STOP", "END"}, {}});
    }
    {
        // play; stop; jump back to play (index 2: distance -(2 + 1))
        ActionWriter a;
        a.op(ACTION_PLAY).op(ACTION_STOP);
        jumpTo(a, 0);
        cases.push_back({"backward to the first action", a, {"PLAY", "STOP", "JUMP int:-3"}, {}});
    }
    {
        // a jump to itself
        ActionWriter a;
        a.op(ACTION_PLAY);
        // The byte offset is -5, the length of the branch action. In ops it is -1: the Jump is op
        // 1, and 1 + 1 - 1 = 1.
        jumpTo(a, a.size());
        cases.push_back({"to itself", a, {"PLAY", "JUMP int:-1"}, {}});
    }
    {
        // if (x) over stop, to the End at the end of the block
        ActionWriter a;
        a.pushString("x").op(ACTION_GETVARIABLE).ifTrue(1).op(ACTION_STOP).end();
        cases.push_back({"to the End", a, {"GETVARIABLE_N name:x", "IF int:1", "STOP", "END"}, {}});
    }
    {
        // with (o) { x; } stop: the body's size in bytes becomes its number of ops
        ActionWriter body;
        body.pushString("x").op(ACTION_GETVARIABLE).op(ACTION_POP);
        ActionWriter a;
        // The body is 8 bytes: 6 for the push of "x" and one each for GetVariable and Pop. The
        // push and GetVariable fuse, so the length in ops is 2 and not 3.
        a.pushString("o").op(ACTION_GETVARIABLE).with(static_cast<uint16_t>(body.size()));
        a.raw(body).op(ACTION_STOP);
        cases.push_back(
            {"with body",
             a,
             {"GETVARIABLE_N name:o", "WITH int:2", "GETVARIABLE_N name:x", "POP", "STOP"},
             {}});
    }
    {
        // a jump past the block end, one into a record's data and one backward into the
        // middle of a record: each behaves as a jump to the op that follows it
        ActionWriter a;
        // The first jump fills bytes 0 to 4 and GotoFrame bytes 5 to 9, so neither target 7 nor
        // target 1 is the start of an action. Each of the three distances becomes 0, which means
        // going on with the next op, and each gives a warning of its own.
        a.jump(100).gotoFrame(3);
        a.jump(toTarget(a, 7));
        a.jump(toTarget(a, 1)).op(ACTION_STOP);
        cases.push_back({"no action at the target",
                         a,
                         {"JUMP int:0", "GOTOFRAME int:3", "JUMP int:0", "JUMP int:0", "STOP"},
                         {"Couldn't find branch target!", "Couldn't find branch target!",
                          "Couldn't find branch target!"}});
    }
    {
        // A jump to the end of a block that has no End there finds no action.
        ActionWriter a;
        // The offset 0 points at byte 6, just past the block. A function body may branch to its
        // own end without an End there, but an outer block may not.
        a.op(ACTION_PLAY).jump(0);
        cases.push_back({"to the end of a block without End",
                         a,
                         {"PLAY", "JUMP int:0"},
                         {"Couldn't find branch target!"}});
    }
    {
        // play; if (!c) goto L; stop; L: jump back to the If: the If is a branch target, so Not
        // and If stay apart and the jump lands on the If
        ActionWriter a;
        a.op(ACTION_PLAY).pushString("c").op(ACTION_GETVARIABLE).op(ACTION_NOT);
        // Taken before the If is written, since the jump back needs the byte where that action
        // starts. In ops the Jump has index 5, and 6 - 3 = 3 is the IF. With NOT and IF fused, the
        // jump would also run the negation again.
        const size_t ifAt = a.size();
        a.ifTrue(1).op(ACTION_STOP);
        jumpTo(a, ifAt).end();
        cases.push_back(
            {"to the If after a Not",
             a,
             {"PLAY", "GETVARIABLE_N name:c", "NOT", "IF int:1", "STOP", "JUMP int:-3", "END"},
             {}});
    }
    return cases;
}

TEST(ReaderBranches, OffsetsInBytesBecomeDistancesInOps) {
    for (const BranchCase &c : branchCases()) {
        SCOPED_TRACE(c.what);
        Messages messages;
        EXPECT_EQ(decoded(c.code), c.ops);
        // Compares the full list, so both a missing warning and one too many make the case fail.
        EXPECT_EQ(Messages::warnings(), c.warnings);
    }
}

// --- Not ----------------------------------------------------------------------------------

TEST(ReaderNot, PairsVanishAndAtTheStartANotPushesTrue) {
    // At the start of a block there is no op before the Not, and it becomes a push of true. In the
    // third case the second Not then follows a push and not another Not, so the pair is not
    // removed. The PLAY in the other rows keeps their Not away from the start.
    struct Case {
        const char *what;
        ActionWriter code;
        Ops ops;
    } cases[] = {
        {"not, not removed",
         ActionWriter().op(ACTION_PLAY).op(ACTION_NOT).op(ACTION_NOT).op(ACTION_STOP),
         {"PLAY", "STOP"}},
        {"a block starting with not pushes true",
         ActionWriter().op(ACTION_NOT).op(ACTION_STOP),
         {"PUSHVALUE bool:1", "STOP"}},
        {"the first not of a pair at the start is the push",
         ActionWriter().op(ACTION_NOT).op(ACTION_NOT).op(ACTION_STOP),
         {"PUSHVALUE bool:1", "NOT", "STOP"}},
        {"not, if fused",
         ActionWriter().op(ACTION_PLAY).op(ACTION_NOT).ifTrue(1).op(ACTION_STOP).end(),
         {"PLAY", "IFNOT int:1", "STOP", "END"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decoded(c.code), c.ops);
    }
}

TEST(ReaderNot, APairWhoseSecondNotIsABranchTargetStays) {
    // play; not; L: not; stop; jump back to L
    ActionWriter a;
    a.op(ACTION_PLAY).op(ACTION_NOT).op(ACTION_NOT).op(ACTION_STOP);
    // These actions are one byte long, so byte 2 is also op 2, the second NOT. The Jump is op 4
    // and 5 - 3 = 2. If the pair were dropped, a jump that should negate once would not negate at
    // all.
    jumpTo(a, 2);
    EXPECT_EQ(decoded(a), (Ops{"PLAY", "NOT", "NOT", "STOP", "JUMP int:-3"}));
}

// --- Fusions -------------------------------------------------------------------------------

struct FusionCase {
    // The script text the bytes stand for; it labels a failure and is not parsed.
    const char *script;
    ActionWriter code;
    Ops ops;
};

// The three helpers write the shortest fusible sequence: one pushed constant and the action that
// uses it. They differ in the constant's type, which decides between the _N or _S, _I and _D
// forms.
ActionWriter pushThen(const std::string &s, uint8_t code) {
    return ActionWriter().pushString(s).op(code);
}
ActionWriter intThen(int32_t k, uint8_t code) { return ActionWriter().pushInt(k).op(code); }
ActionWriter doubleThen(double d, uint8_t code) { return ActionWriter().pushDouble(d).op(code); }

// A store fuses three ops when the name is a string and the value a string, an integer or a
// double. If that fails, a push right before the action may still fuse with it, as in "x", 1 +
// becoming a push of "x" and ADD2_I. Booleans, null, registers and functions stay as pushes. The
// _D and _S forms exist for fewer actions than the _I forms, and the rows near the end pin those
// gaps.
std::vector<FusionCase> fusionCases() {
    // In a call the order is the reverse of a store: the argument count is pushed first and the
    // name second. For f(a, b) the name becomes "f" and the operand the count 2; the arguments
    // themselves are not part of the fusion.
    return {
        // Three ops.
        {"x = 1",
         ActionWriter().pushString("x").pushInt(1).op(ACTION_SETVARIABLE),
         {"SETVARIABLE_NC name:x int:1"}},
        {"x = 1 from one push record",
         ActionWriter()
             .push({ActionWriter::stringEntry("x"), ActionWriter::intEntry(1)})
             .op(ACTION_SETVARIABLE),
         {"SETVARIABLE_NC name:x int:1"}},
        {"o.x = \"v\"",
         ActionWriter().pushString("x").pushString("v").op(ACTION_SETMEMBER),
         {"SETMEMBER_NC name:x string:v"}},
        {"var x = 2.5",
         ActionWriter().pushString("x").pushDouble(2.5).op(ACTION_DEFINELOCAL),
         {"DEFINELOCAL_NC name:x double:2.5"}},
        {"f(a, b)",
         ActionWriter().pushInt(2).pushString("f").op(ACTION_CALLFUNCTION),
         {"CALLFUNCTION_NI name:f int:2"}},
        // A pushed string used as a name.
        {"x", pushThen("x", ACTION_GETVARIABLE), {"GETVARIABLE_N name:x"}},
        {"o.x", pushThen("x", ACTION_GETMEMBER), {"GETMEMBER_N name:x"}},
        {"delete x", pushThen("x", ACTION_DELETE2), {"DELETE2_N name:x"}},
        {"var x", pushThen("x", ACTION_DEFINELOCAL2), {"DEFINELOCAL2_N name:x"}},
        {"new C", pushThen("C", ACTION_NEWOBJECT), {"NEWOBJECT_N name:C"}},
        {"call(\"f\")", pushThen("f", ACTION_CALL), {"CALL_N name:f"}},
        {"f(...)", pushThen("f", ACTION_CALLFUNCTION), {"CALLFUNCTION_N name:f"}},
        {"o.m(...)", pushThen("m", ACTION_CALLMETHOD), {"CALLMETHOD_N name:m"}},
        // A pushed string as an operand.
        {"== \"s\"", pushThen("s", ACTION_EQUALS2), {"EQUALS2_S string:s"}},
        {"< \"s\"", pushThen("s", ACTION_LESS2), {"LESS2_S string:s"}},
        {"> \"s\"", pushThen("s", ACTION_GREATER), {"GREATER_S string:s"}},
        {"+ \"s\"", pushThen("s", ACTION_ADD2), {"ADD2_S string:s"}},
        // A pushed integer.
        {"== 3", intThen(3, ACTION_EQUALS2), {"EQUALS2_I int:3"}},
        {"< 3", intThen(3, ACTION_LESS2), {"LESS2_I int:3"}},
        {"> 3", intThen(3, ACTION_GREATER), {"GREATER_I int:3"}},
        {"+ 3", intThen(3, ACTION_ADD2), {"ADD2_I int:3"}},
        {"- 3", intThen(3, ACTION_SUBTRACT), {"SUBTRACT_I int:3"}},
        {"* 3", intThen(3, ACTION_MULTIPLY), {"MULTIPLY_I int:3"}},
        {"/ 3", intThen(3, ACTION_DIVIDE), {"DIVIDE_I int:3"}},
        {"% 3", intThen(3, ACTION_MODULO), {"MODULO_I int:3"}},
        {"<< 3", intThen(3, ACTION_BITLSHIFT), {"BITLSHIFT_I int:3"}},
        {">> 3", intThen(3, ACTION_BITRSHIFT), {"BITRSHIFT_I int:3"}},
        // A pushed double.
        {"== 0.5", doubleThen(0.5, ACTION_EQUALS2), {"EQUALS2_D double:0.5"}},
        {"< 0.5", doubleThen(0.5, ACTION_LESS2), {"LESS2_D double:0.5"}},
        {"> 0.5", doubleThen(0.5, ACTION_GREATER), {"GREATER_D double:0.5"}},
        {"+ 0.5", doubleThen(0.5, ACTION_ADD2), {"ADD2_D double:0.5"}},
        {"- 0.5", doubleThen(0.5, ACTION_SUBTRACT), {"SUBTRACT_D double:0.5"}},
        {"* 0.5", doubleThen(0.5, ACTION_MULTIPLY), {"MULTIPLY_D double:0.5"}},
        {"/ 0.5", doubleThen(0.5, ACTION_DIVIDE), {"DIVIDE_D double:0.5"}},
        {"< 1.5 as a float",
         ActionWriter().pushFloat(1.5f).op(ACTION_LESS2),
         {"LESS2_D double:1.5"}},
        {"+ 0.0, which was pushed as the integer 0",
         doubleThen(0.0, ACTION_ADD2),
         {"ADD2_I int:0"}},
        // Sequences that are not fused, or fused only in part.
        {"x = true: a boolean is no storable constant",
         ActionWriter().pushString("x").pushBool(true).op(ACTION_SETVARIABLE),
         {"PUSHVALUE string:x", "PUSHVALUE bool:1", "SETVARIABLE"}},
        {"x = null",
         ActionWriter().pushString("x").pushNull().op(ACTION_SETVARIABLE),
         {"PUSHVALUE string:x", "PUSHVALUE null", "SETVARIABLE"}},
        {"x = r1",
         ActionWriter().pushString("x").pushRegister(1).op(ACTION_SETVARIABLE),
         {"PUSHVALUE string:x", "PUSHREGISTER byte:1", "SETVARIABLE"}},
        {"1 = 2: the name must be a string",
         ActionWriter().pushInt(1).pushInt(2).op(ACTION_SETVARIABLE),
         {"PUSHVALUE int:1", "PUSHVALUE int:2", "SETVARIABLE"}},
        {"\"x\", 1 + : the second push fuses on its own",
         ActionWriter().pushString("x").pushInt(1).op(ACTION_ADD2),
         {"PUSHVALUE string:x", "ADD2_I int:1"}},
        {"1, f: a name read, not a call",
         ActionWriter().pushInt(1).pushString("f").op(ACTION_GETVARIABLE),
         {"PUSHVALUE int:1", "GETVARIABLE_N name:f"}},
        {"1, m: a method call fuses only the name",
         ActionWriter().pushInt(1).pushString("m").op(ACTION_CALLMETHOD),
         {"PUSHVALUE int:1", "CALLMETHOD_N name:m"}},
        {"0.5 % : no double form",
         doubleThen(0.5, ACTION_MODULO),
         {"PUSHVALUE double:0.5", "MODULO"}},
        {"0.5 << : no double form",
         doubleThen(0.5, ACTION_BITLSHIFT),
         {"PUSHVALUE double:0.5", "BITLSHIFT"}},
        {"\"s\" - : no string form",
         pushThen("s", ACTION_SUBTRACT),
         {"PUSHVALUE string:s", "SUBTRACT"}},
        {"3, x: an integer is no name",
         intThen(3, ACTION_GETVARIABLE),
         {"PUSHVALUE int:3", "GETVARIABLE"}},
        {"true ==",
         ActionWriter().pushBool(true).op(ACTION_EQUALS2),
         {"PUSHVALUE bool:1", "EQUALS2"}},
        {"null ==", ActionWriter().pushNull().op(ACTION_EQUALS2), {"PUSHVALUE null", "EQUALS2"}},
        {"r0 ==",
         ActionWriter().pushRegister(0).op(ACTION_EQUALS2),
         {"PUSHREGISTER byte:0", "EQUALS2"}},
    };
}

TEST(ReaderFusions, SequencesBecomeOneOpCarryingTheirConstant) {
    for (const FusionCase &c : fusionCases()) {
        SCOPED_TRACE(c.script);
        // Comparing the full list also proves that the pushes are gone, since one left behind
        // would be an extra op.
        EXPECT_EQ(decoded(c.code), c.ops);
    }
}

TEST(ReaderFusions, AreRefusedWhenAnInnerOpIsABranchTarget) {
    // push "x"; push 1; SetVariable; a jump back to the op given.
    ActionWriter store;
    store.pushString("x");
    // The positions are noted while writing: the value's push starts at byte 6 and SetVariable at
    // byte 14, the ops 1 and 2 of the unfused sequence.
    const size_t valueAt = store.size();
    store.pushInt(1);
    const size_t setAt = store.size();
    store.op(ACTION_SETVARIABLE);
    // push "x"; GetVariable; a jump back to GetVariable.
    ActionWriter read;
    read.pushString("x");
    const size_t getAt = read.size();
    read.op(ACTION_GETVARIABLE);

    struct Case {
        // The cases hold their own copies of the code, so the jump added to one does not show up
        // in the other that uses the same store.
        const char *what;
        ActionWriter code;
        size_t target;
        Ops ops;
    } cases[] = {
        {"the pushed value of a store",
         store,
         valueAt,
         {"PUSHVALUE string:x", "PUSHVALUE int:1", "SETVARIABLE", "JUMP int:-3"}},
        {"the set of a store",
         store,
         setAt,
         {"PUSHVALUE string:x", "PUSHVALUE int:1", "SETVARIABLE", "JUMP int:-2"}},
        {"the get of a name read",
         read,
         getAt,
         {"PUSHVALUE string:x", "GETVARIABLE", "JUMP int:-2"}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        jumpTo(c.code, c.target);
        // In the store cases the Jump is op 3, so -3 leads to op 1, the value, and -2 to op 2, the
        // set. Fused, neither would exist as a place to land, and the jump would push the name
        // again as well.
        EXPECT_EQ(decoded(c.code), c.ops);
    }
    // A branch to the first push of a sequence does not stop the fusion: it lands on the
    // fused op.
    ActionWriter first;
    first.pushString("x").pushInt(1).op(ACTION_SETVARIABLE);
    // Byte 0 is the start of the sequence, so running the fused op from there does the same as
    // running all three. The Jump is now op 1, and 2 - 2 = 0.
    jumpTo(first, 0);
    EXPECT_EQ(decoded(first), (Ops{"SETVARIABLE_NC name:x int:1", "JUMP int:-2"}));
}

TEST(ReaderFusions, AForwardBranchIntoASequenceAlsoRefusesIt) {
    // if (c) goto L; push "x"; L: GetVariable
    ActionWriter a;
    a.pushString("c").op(ACTION_GETVARIABLE);
    // Written apart so that its size is known when the If needs it: 6 bytes, which become a
    // distance of 1 op. Here the branch comes before the sequence and in the test above after it,
    // so a target has to be respected from either side.
    ActionWriter tail;
    tail.pushString("x");
    a.ifTrue(static_cast<int16_t>(tail.size())).raw(tail).op(ACTION_GETVARIABLE);
    EXPECT_EQ(decoded(a),
              (Ops{"GETVARIABLE_N name:c", "IF int:1", "PUSHVALUE string:x", "GETVARIABLE"}));
}

// --- Function definitions ------------------------------------------------------------------

TEST(ReaderDefineFunction, ANamedFunctionKeepsItsCodeNameParametersAndBody) {
    // function f(a, b) { return a; } stop
    ActionWriter body;
    body.pushString("a").op(ACTION_GETVARIABLE).op(ACTION_RETURN);
    ActionWriter a;
    a.defineFunction("f", {"a", "b"}, body).op(ACTION_STOP);
    yxActionRef action = decode(a);
    // The body's ops are absent from this list: they belong to the function object, and the STOP
    // after the definition follows directly.
    EXPECT_EQ(summary(*action), (Ops{"DEFINEFUNCTION name:f function", "STOP"}));
    const yxFunctionObject *f = functionOf(action->ops[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->functionKind, FUNCTION_SCRIPT);
    EXPECT_EQ(f->argCount, 2);
    EXPECT_EQ(f->parameterNames, (std::vector<std::string>{"a", "b"}));
    // Parameters do not count: the flag depends on a push of the word "arguments" in the body.
    EXPECT_EQ(f->usesArguments, 0);
    ASSERT_NE(f->body, nullptr);
    EXPECT_EQ(summary(*f->body), (Ops{"GETVARIABLE_N name:a", "RETURN"}));
}

TEST(ReaderDefineFunction, AnAnonymousFunctionIsPushedAndNotFusedIntoAStore) {
    // x = function () { stop(); };
    ActionWriter a;
    // The empty name is what makes it an expression: the definition decodes to a push of the
    // function instead of DEFINEFUNCTION. A function is not a constant a fused store can carry, so
    // SETVARIABLE still takes both values from the stack.
    a.pushString("x").defineFunction("", {}, ActionWriter().op(ACTION_STOP)).op(ACTION_SETVARIABLE);
    yxActionRef action = decode(a);
    EXPECT_EQ(summary(*action), (Ops{"PUSHVALUE string:x", "PUSHVALUE function", "SETVARIABLE"}));
    const yxFunctionObject *f = functionOf(action->ops[1]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->argCount, 0);
    EXPECT_EQ(summary(*f->body), (Ops{"STOP"}));
}

TEST(ReaderDefineFunction, ABranchToTheBodyEndLeavesTheBody) {
    // function f() { if (c) goto end; stop(); end: }
    ActionWriter body;
    // The If skips the one-byte Stop and so points just past the body's last action, at a place
    // where the body has no action of its own.
    body.pushString("c").op(ACTION_GETVARIABLE).ifTrue(1).op(ACTION_STOP);
    ActionWriter a;
    a.defineFunction("f", {}, body).op(ACTION_PLAY);
    yxActionRef action = decode(a);
    ASSERT_EQ(action->ops.size(), 2u);
    const yxFunctionObject *f = functionOf(action->ops[0]);
    ASSERT_NE(f, nullptr);
    // The End added at the body's end is gone again; the If lands one past the last op.
    EXPECT_EQ(summary(*f->body), (Ops{"GETVARIABLE_N name:c", "IF int:1", "STOP"}));
    // The index of the If, one for the op after it, and its distance: 1 + 1 + 1 = 3, the number of
    // ops in the body. Code that follows a branch must accept this index and treat it as the end.
    EXPECT_EQ(1 + 1 + f->body->ops[1].operand.integer, static_cast<int>(f->body->ops.size()));
}

TEST(ReaderDefineFunction, TheBodyStartsWithThePoolOfItsBlockAndKeepsItsOwnToItself) {
    // pool "a"; function f() { push c0; pool "b"; push c0 } push c0
    ActionWriter body;
    // The same index is pushed twice to show the change: c0 is "a" from the enclosing block until
    // the body's own pool takes over, and "b" after it.
    body.pushConstant(0).constantPool({"b"}).pushConstant(0);
    ActionWriter a;
    a.constantPool({"a"}).defineFunction("f", {}, body).pushConstant(0);
    yxActionRef action = decode(a);
    // The push after the definition still gives "a", so the body's pool did not replace the one in
    // force outside.
    EXPECT_EQ(summary(*action), (Ops{"DEFINEFUNCTION name:f function", "PUSHVALUE string:a"}));
    const yxFunctionObject *f = functionOf(action->ops[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(summary(*f->body), (Ops{"PUSHVALUE string:a", "PUSHVALUE string:b"}));
    EXPECT_EQ(*f->body->constantPool, (std::vector<std::string>{"b"}));
    EXPECT_EQ(*action->constantPool, (std::vector<std::string>{"a"}));
    // A body without a pool of its own shares its block's.
    ActionWriter plain;
    plain.constantPool({"a"}).defineFunction("g", {}, ActionWriter().pushConstant(0));
    yxActionRef shared = decode(plain);
    const yxFunctionObject *g = functionOf(shared->ops[0]);
    ASSERT_NE(g, nullptr);
    // Compares the pointers and not the strings: the body refers to the same pool object, so no
    // copy is made for each function.
    EXPECT_EQ(g->body->constantPool, shared->constantPool);
}

TEST(ReaderDefineFunction, UsesArgumentsWhenABodyPushesThatWordInAnyCase) {
    // The whole word has to match, so one letter more or less gives 0, and a word that merely
    // stands in the pool does not count until it is pushed. A nested function's push is that
    // function's concern and leaves the outer flag at 0.
    struct Case {
        const char *what;
        ActionWriter body;
        int uses;
    } cases[] = {
        {"literal", ActionWriter().pushString("arguments"), 1},
        {"other case", ActionWriter().pushString("ARGUMENTS"), 1},
        {"from the pool", ActionWriter().constantPool({"x", "Arguments"}).pushConstant(1), 1},
        {"in the pool but not pushed", ActionWriter().constantPool({"arguments"}), 0},
        {"a longer word", ActionWriter().pushString("argumentsx"), 0},
        {"a shorter word", ActionWriter().pushString("argument"), 0},
        {"only in a nested function",
         ActionWriter().defineFunction("", {}, ActionWriter().pushString("arguments")), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter a;
        a.defineFunction("f", {}, c.body);
        yxActionRef action = decode(a);
        ASSERT_EQ(action->ops.size(), 1u);
        const yxFunctionObject *f = functionOf(action->ops[0]);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->usesArguments, c.uses);
    }
}

TEST(ReaderDefineFunction, ABodyLongerThanItsBlockEndsWithTheBlock) {
    // function f(a) with a body size of 1000 over the two bytes left: Stop, Play
    ActionWriter a;
    // Writes just the header with its false size, so the actions added after it fall inside the
    // claimed body. The definition takes all that is left, and the block has one op.
    a.defineFunctionHeader("f", {"a"}, 1000).op(ACTION_STOP).op(ACTION_PLAY);
    yxActionRef action = decode(a);
    ASSERT_EQ(action->ops.size(), 1u);
    const yxFunctionObject *f = functionOf(action->ops[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(summary(*f->body), (Ops{"STOP", "PLAY"}));
    // A nested body is bounded by its parent's body, not by the block.
    ActionWriter inner;
    // The claimed 1000 bytes would reach past the end of f and take its neighbour Play along. The
    // limit handed down is the end of the enclosing body, so g gets the Stop and PLAY stays in the
    // outer block.
    inner.defineFunctionHeader("g", {}, 1000).op(ACTION_STOP);
    ActionWriter outer;
    outer.defineFunction("f", {}, inner).op(ACTION_PLAY);
    yxActionRef nested = decode(outer);
    EXPECT_EQ(summary(*nested), (Ops{"DEFINEFUNCTION name:f function", "PLAY"}));
    const yxFunctionObject *g = functionOf(functionOf(nested->ops[0])->body->ops[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(summary(*g->body), (Ops{"STOP"}));
}

TEST(ReaderDefineFunction, ParameterNamesStopWhereTheBlockEnds) {
    // A parameter count of 65535 with one name and then the block's end.
    const Bytes bytes = {0x9B, 0x08, 0x00, 'f', 0x00, 0xFF, 0xFF, 'a', 0x00};
    yxActionRef action = decodeBytes(bytes);
    ASSERT_EQ(action->ops.size(), 1u);
    const yxFunctionObject *f = functionOf(action->ops[0]);
    ASSERT_NE(f, nullptr);
    // The number of names actually read and not the 65535 claimed, so argCount and parameterNames
    // agree. The body size is missing as well and counts as zero, which leaves an empty body.
    EXPECT_EQ(f->argCount, 1);
    EXPECT_EQ(f->parameterNames, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(f->body->ops.empty());
}

TEST(ReaderDefineFunction, NestingDeeperThanTheBoundLeavesAnEndAndWarnsOnce) {
    // function () { function () { ... stop(); ... } } seventy deep.
    ActionWriter code;
    code.op(ACTION_STOP);
    // Wraps from the inside out: each round makes the code so far the body of a new anonymous
    // function, so the Stop ends up 70 levels down.
    for (int i = 0; i < 70; i++) {
        ActionWriter outer;
        outer.defineFunction("", {}, code);
        code = outer;
    }
    Messages messages;
    // The Play after the outermost definition shows that refusing a deep level does not stop the
    // reading of the levels around it.
    yxActionRef action = decode(code.op(ACTION_PLAY));
    // One warning although several levels lie beyond the bound: a refused definition is not
    // entered, so those inside it are never met.
    EXPECT_EQ(Messages::warnings(),
              (std::vector<std::string>{"function definitions nested too deeply"}));
    EXPECT_EQ(summary(*action), (Ops{"PUSHVALUE function", "PLAY"}));
    // Descend through the functions that were made.
    const yxAction *level = action.get();
    int depth = 0;
    // Goes down through the first op of each body while that op is a function, and stops at the
    // END left in place of the refused definition.
    while (!level->ops.empty() && functionOf(level->ops[0])) {
        level = functionOf(level->ops[0])->body.get();
        depth++;
    }
    EXPECT_EQ(depth, MAX_FUNCTION_NESTING);
    EXPECT_EQ(summary(*level), (Ops{"END"}));
}

} // namespace

// --- Later compilers' records --------------------------------------------------------------

namespace {

TEST(ReaderFunction2, TheHeaderGivesRegistersFlagsAndParameterRegistersAndTheBodyIsNotInline) {
    // function f(a in r2, b) { return b; } with 4 registers, this preloaded; stop
    ActionWriter body;
    body.pushString("b").op(ACTION_GETVARIABLE).op(ACTION_RETURN);
    ActionWriter a;
    // Each parameter is a register and a name. "a" is to arrive in register 2, while "b" has
    // register 0 and is read by name, as its body does. The registers are kept in a list parallel
    // to the names, so both must have the same order and length.
    a.defineFunction2("f", 4, FUNCTION2_PRELOAD_THIS, {{2, "a"}, {0, "b"}}, body);
    a.op(ACTION_STOP);
    yxActionRef action = decode(a);
    // The body of this kind of definition goes to the function object as well; were it inline, the
    // RETURN would stand between these two ops.
    EXPECT_EQ(summary(*action), (Ops{"DEFINEFUNCTION name:f function", "STOP"}));
    const yxFunctionObject *f = functionOf(action->ops[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isFunction2);
    EXPECT_EQ(f->registerCount, 4);
    EXPECT_EQ(f->function2Flags, FUNCTION2_PRELOAD_THIS);
    EXPECT_EQ(f->parameterNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(f->parameterRegisters, (std::vector<uint8_t>{2, 0}));
    ASSERT_NE(f->body, nullptr);
    EXPECT_EQ(summary(*f->body), (Ops{"GETVARIABLE_N name:b", "RETURN"}));
}

TEST(ReaderTry, TheBodiesStayInlineWithTheirLengthsInOpsAndNoFusionCrossesTheirEnds) {
    // try { push "a" } catch (e) { GetVariable; pop } finally { push 1; trace } stop
    // Unmarked, the push at the try body's end and the GetVariable after it would fuse.
    ActionWriter a;
    // A fusion across the end of the try body would make one op belong to two bodies, and neither
    // length could be right. The same pair, a push of a string and GetVariable, does fuse where no
    // boundary lies between them.
    a.tryBlock(TRY_HAS_CATCH | TRY_HAS_FINALLY, ActionWriter().pushString("a"),
               ActionWriter().op(ACTION_GETVARIABLE).op(ACTION_POP),
               ActionWriter().pushInt(1).op(ACTION_TRACE), "e");
    a.op(ACTION_STOP);
    yxActionRef action = decode(a);
    // The operand of TRY is an index into action->tries, not a length. After it come 1 op of the
    // try body, 2 of the catch and 2 of the finally, so STOP is op 6.
    EXPECT_EQ(summary(*action), (Ops{"TRY int:0", "PUSHVALUE string:a", "GETVARIABLE", "POP",
                                     "PUSHVALUE int:1", "0x26", "STOP"}));
    ASSERT_EQ(action->tries.size(), 1u);
    const yxTryRegion &r = action->tries[0];
    EXPECT_EQ(r.flags, TRY_HAS_CATCH | TRY_HAS_FINALLY);
    EXPECT_EQ(r.catchName, "e");
    EXPECT_EQ(r.tryLength, 1);
    EXPECT_EQ(r.catchLength, 2);
    EXPECT_EQ(r.finallyLength, 2);
}

TEST(ReaderTry, SizesRunningPastTheBlockEndStopThere) {
    // A try body said to be 300 bytes long, in a block of a few bytes; a catch register.
    ActionWriter a;
    // The bytes 2C 01 are 0x012C, which is 300. After them come the catch size 5, the finally size
    // 0 and the catch register 3, since the flag selects a register in place of a name.
    a.op(ACTION_TRY, {TRY_HAS_CATCH | TRY_CATCH_IN_REGISTER, 0x2C, 0x01, 5, 0, 0, 0, 3});
    a.op(ACTION_STOP).op(ACTION_PLAY);
    yxActionRef action = decode(a);
    EXPECT_EQ(summary(*action), (Ops{"TRY int:0", "STOP", "PLAY"}));
    ASSERT_EQ(action->tries.size(), 1u);
    EXPECT_EQ(action->tries[0].catchRegister, 3);
    // The try body takes the two ops left in the block. Nothing remains for the catch body, so its
    // claimed 5 bytes become a length of 0.
    EXPECT_EQ(action->tries[0].tryLength, 2);
    EXPECT_EQ(action->tries[0].catchLength, 0);
    EXPECT_EQ(action->tries[0].finallyLength, 0);
}

} // namespace
