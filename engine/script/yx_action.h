// Decoded action blocks. Every script of a movie (a frame's DoAction, a clip event handler, a
// sprite's init actions, a function body) is decoded once, at load time, into an array of
// fixed-size operations that the interpreter walks by index: each pushed value is an op of its
// own with constant-pool strings resolved, branch offsets are distances in ops, and frequent
// short sequences are fused into single ops carrying their constant.
#pragma once

#include "yx_action_ref.h"
#include "yx_action_value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct yxActionState;
struct yxInputStream;

// SWF action codes used by the reader and the interpreter.
enum {
    ACTION_END = 0x00,
    ACTION_NEXTFRAME = 0x04,
    ACTION_PREVFRAME = 0x05,
    ACTION_PLAY = 0x06,
    ACTION_STOP = 0x07,
    ACTION_TOGGLEQUALITY = 0x08,
    ACTION_STOPSOUNDS = 0x09,
    ACTION_ADD = 0x0A,
    ACTION_SUBTRACT = 0x0B,
    ACTION_MULTIPLY = 0x0C,
    ACTION_DIVIDE = 0x0D,
    ACTION_EQUALS = 0x0E,
    ACTION_LESS = 0x0F,
    ACTION_AND = 0x10,
    ACTION_OR = 0x11,
    ACTION_NOT = 0x12,
    ACTION_STRINGEQUALS = 0x13,
    ACTION_STRINGLENGTH = 0x14,
    ACTION_STRINGEXTRACT = 0x15,
    ACTION_POP = 0x17,
    ACTION_TOINTEGER = 0x18,
    ACTION_GETVARIABLE = 0x1C,
    ACTION_SETVARIABLE = 0x1D,
    ACTION_SETTARGET2 = 0x20,
    ACTION_STRINGADD = 0x21,
    ACTION_GETPROPERTY = 0x22,
    ACTION_SETPROPERTY = 0x23,
    ACTION_CLONESPRITE = 0x24,
    ACTION_REMOVESPRITE = 0x25,
    ACTION_TRACE = 0x26,
    ACTION_STARTDRAG = 0x27,
    ACTION_ENDDRAG = 0x28,
    ACTION_STRINGLESS = 0x29,
    ACTION_THROW = 0x2A,
    ACTION_CAST = 0x2B,
    ACTION_IMPLEMENTS = 0x2C,
    ACTION_RANDOMNUMBER = 0x30,
    ACTION_MBSTRINGLENGTH = 0x31,
    ACTION_CHARTOASCII = 0x32,
    ACTION_ASCIITOCHAR = 0x33,
    ACTION_GETTIME = 0x34,
    ACTION_MBSTRINGEXTRACT = 0x35,
    ACTION_MBCHARTOASCII = 0x36,
    ACTION_MBASCIITOCHAR = 0x37,
    ACTION_DELETE = 0x3A,
    ACTION_DELETE2 = 0x3B,
    ACTION_DEFINELOCAL = 0x3C,
    ACTION_CALLFUNCTION = 0x3D,
    ACTION_RETURN = 0x3E,
    ACTION_MODULO = 0x3F,
    ACTION_NEWOBJECT = 0x40,
    ACTION_DEFINELOCAL2 = 0x41,
    ACTION_INITARRAY = 0x42,
    ACTION_INITOBJECT = 0x43,
    ACTION_TYPEOF = 0x44,
    ACTION_TARGETPATH = 0x45,
    ACTION_ENUMERATE = 0x46,
    ACTION_ADD2 = 0x47,
    ACTION_LESS2 = 0x48,
    ACTION_EQUALS2 = 0x49,
    ACTION_TONUMBER = 0x4A,
    ACTION_TOSTRING = 0x4B,
    ACTION_PUSHDUPLICATE = 0x4C,
    ACTION_STACKSWAP = 0x4D,
    ACTION_GETMEMBER = 0x4E,
    ACTION_SETMEMBER = 0x4F,
    ACTION_INCREMENT = 0x50,
    ACTION_DECREMENT = 0x51,
    ACTION_CALLMETHOD = 0x52,
    ACTION_NEWMETHOD = 0x53,
    ACTION_INSTANCEOF = 0x54,
    ACTION_ENUMERATE2 = 0x55,
    ACTION_BITAND = 0x60,
    ACTION_BITOR = 0x61,
    ACTION_BITXOR = 0x62,
    ACTION_BITLSHIFT = 0x63,
    ACTION_BITRSHIFT = 0x64,
    ACTION_BITURSHIFT = 0x65,
    ACTION_STRICTEQUALS = 0x66,
    ACTION_GREATER = 0x67,
    ACTION_STRINGGREATER = 0x68,
    ACTION_EXTENDS = 0x69,
    ACTION_GOTOFRAME = 0x81,
    ACTION_GETURL = 0x83,
    ACTION_STOREREGISTER = 0x87,
    ACTION_CONSTANTPOOL = 0x88,
    ACTION_WAITFORFRAME = 0x8A,
    ACTION_SETTARGET = 0x8B,
    ACTION_GOTOLABEL = 0x8C,
    ACTION_WAITFORFRAME2 = 0x8D,
    ACTION_DEFINEFUNCTION2 = 0x8E,
    ACTION_TRY = 0x8F,
    ACTION_WITH = 0x94,
    ACTION_PUSHDATA = 0x96,
    ACTION_JUMP = 0x99,
    ACTION_GETURL2 = 0x9A,
    ACTION_DEFINEFUNCTION = 0x9B,
    ACTION_IF = 0x9D,
    ACTION_CALL = 0x9E,
    ACTION_GOTOFRAME2 = 0x9F,

    // Ops of the decoded form.
    ACTION_GETVARIABLE_N = 160,
    ACTION_SETVARIABLE_NC = 161,
    ACTION_GETMEMBER_N = 162,
    ACTION_SETMEMBER_NC = 163,
    ACTION_DELETE2_N = 164,
    ACTION_DEFINELOCAL2_N = 165,
    ACTION_DEFINELOCAL_NC = 166,
    ACTION_NEWOBJECT_N = 167,
    ACTION_EQUALS2_I = 168,
    ACTION_EQUALS2_D = 169,
    ACTION_EQUALS2_S = 170,
    ACTION_LESS2_I = 171,
    ACTION_LESS2_D = 172,
    ACTION_LESS2_S = 173,
    ACTION_GREATER_I = 174,
    ACTION_GREATER_D = 175,
    ACTION_GREATER_S = 176,
    ACTION_ADD2_I = 177,
    ACTION_ADD2_D = 178,
    ACTION_ADD2_S = 179,
    ACTION_SUBTRACT_I = 180,
    ACTION_SUBTRACT_D = 181,
    ACTION_MULTIPLY_I = 182,
    ACTION_MULTIPLY_D = 183,
    ACTION_DIVIDE_I = 184,
    ACTION_DIVIDE_D = 185,
    ACTION_MODULO_I = 186,
    ACTION_BITLSHIFT_I = 187,
    ACTION_BITRSHIFT_I = 188,
    ACTION_CALL_N = 189,
    ACTION_CALLFUNCTION_N = 190,
    ACTION_CALLFUNCTION_NI = 191,
    ACTION_CALLMETHOD_N = 192,
    ACTION_PUSHVALUE = 193,
    ACTION_PUSHREGISTER = 194,
    ACTION_IFNOT = 195,
};

// The name an op carries, held out of line (most ops have none): its text with what the
// interpreter asks of it on every run worked out once, when the name is set at decode time.
struct yxOpNameData {
    std::string text;
    uint32_t hash = 0;   // yxProperty_hash of the text (case folded)
    bool isPath = false; // the text holds '/' or ':', so variable access walks a slash path
};

// An optional name with the interface of std::optional<std::string>.
class yxOpName {
public:
    yxOpName() = default;
    yxOpName(const yxOpName &other) { *this = other; }
    yxOpName(yxOpName &&) noexcept = default;
    yxOpName &operator=(const yxOpName &other) {
        if (this != &other)
            data_ = other.data_ ? std::make_unique<yxOpNameData>(*other.data_) : nullptr;
        return *this;
    }
    yxOpName &operator=(yxOpName &&) noexcept = default;
    yxOpName &operator=(std::string text);
    yxOpName &operator=(const char *text) { return *this = std::string(text); }
    yxOpName &operator=(std::optional<std::string> &&text);

    explicit operator bool() const { return data_ != nullptr; }
    bool has_value() const { return data_ != nullptr; }
    const std::string &operator*() const { return data_->text; }
    const std::string *operator->() const { return &data_->text; }
    std::string value_or(const char *fallback) const { return data_ ? data_->text : fallback; }
    // The decoded facts; null without a name.
    const yxOpNameData *data() const { return data_.get(); }

private:
    std::unique_ptr<yxOpNameData> data_;
};

// One executable operation.
struct yxActionOp {
    int code = ACTION_END;
    uint8_t byteArg = 0;   // register, skip count, play flag or GetURL2 method, by code
    yxOpName name;         // variable, function, label or target name, or a URL
    yxActionValue operand; // pushed value, frame, branch distance, function object
};

// The flags of an ActionTry record.
enum {
    TRY_HAS_CATCH = 0x01,
    TRY_HAS_FINALLY = 0x02,
    TRY_CATCH_IN_REGISTER = 0x04,
};

// What an ActionTry op of the block holds: its flags, where the caught value goes, and the
// lengths in ops of the bodies that follow the op (try, then catch, then finally).
struct yxTryRegion {
    int flags = 0;
    uint8_t catchRegister = 0;
    std::string catchName;
    int tryLength = 0;
    int catchLength = 0;
    int finallyLength = 0;
};

// One decoded block.
struct yxAction {
    std::vector<yxActionOp> ops;
    // The Try ops' regions; a Try op's operand is the integer index of its own.
    std::vector<yxTryRegion> tries;
    // The pool in force at the end, for reference (ops hold their own copies); never null.
    // A function body shares its block's pool unless it defines one of its own.
    std::shared_ptr<const std::vector<std::string>> constantPool;
};

// Reads length bytes of action code from the stream (fewer when the block or the data ends
// first) and decodes them. Always gives a block (possibly without ops). The functions the code
// defines are made in the state (null: they join no heap and have no prototype), which is
// active while the block is decoded.
yxActionRef readAction(yxActionState *state, yxInputStream *stream, int64_t length);
// readAction in the form of loading's decoder hook (yx_action_ref.h): state is the player's
// yxActionState, in which the movie's functions are made.
yxActionRef yx_readActionHook(void *state, yxInputStream *stream, int64_t length);
// Decodes the bytes. The stream (may be null) is only told about constant pools.
yxActionRef decodeAction(yxActionState *state, yxInputStream *stream, const uint8_t *bytes,
                         int64_t length);
