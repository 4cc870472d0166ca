// The one value type of the script engine: stack slots, registers, properties, operands and
// native results are all yxActionValue. A value owns what it holds: a string its bytes, an object
// or function one reference. Copying a value copies the string or takes another reference;
// destroying it frees the string or releases the reference; moving hands the payload over and
// leaves null behind. Strings are byte strings: lengths, indices and codes are bytes.
#pragma once

#include <cstdint>
#include <string>

struct yxActionContext;
struct yxActionObject;
struct yxActionState;
struct yxDrawable;

enum {
    VALUE_NULL = 0,
    VALUE_UNDEFINED = 1,
    VALUE_INTEGER = 2,
    VALUE_DOUBLE = 3,
    VALUE_BOOLEAN = 4,
    VALUE_STRING = 5,
    VALUE_OBJECT = 6,
    VALUE_FUNCTION = 7,
    VALUE_TEXTFIELD = 8, // an edit-text drawable bound to a variable; not owned
};

struct yxActionValue {
    int type = VALUE_NULL;
    union {
        int32_t integer;
        double number;
        int boolean;
        char *string; // NUL-terminated, owned (malloc)
        yxActionObject *object;
        yxDrawable *textField;
    };

    yxActionValue() : integer(0) {}
    // Values that own nothing (numbers, booleans, null, undefined, text fields) are copied,
    // moved and dropped here; strings and objects take the out-of-line paths.
    yxActionValue(const yxActionValue &other) : integer(0) {
        if (other.ownsPayload())
            copyOwned(other);
        else
            takeBits(other);
    }
    yxActionValue(yxActionValue &&other) noexcept : integer(0) {
        takeBits(other);
        other.type = VALUE_NULL;
        other.integer = 0;
    }
    yxActionValue &operator=(const yxActionValue &other) {
        if (!ownsPayload() && !other.ownsPayload()) {
            takeBits(other);
            return *this;
        }
        return assignOwned(other);
    }
    yxActionValue &operator=(yxActionValue &&other) noexcept {
        if (!ownsPayload()) {
            if (this != &other) {
                takeBits(other);
                other.type = VALUE_NULL;
                other.integer = 0;
            }
            return *this;
        }
        return moveAssignOwned(other);
    }
    ~yxActionValue() {
        if (ownsPayload()) releaseOwned();
    }

    bool isNumeric() const { return type == VALUE_INTEGER || type == VALUE_DOUBLE; }
    bool isObjectLike() const { return type == VALUE_OBJECT || type == VALUE_FUNCTION; }
    bool ownsPayload() const { return type == VALUE_STRING || isObjectLike(); }

private:
    // The type and the payload's bits, whichever member is in use.
    void takeBits(const yxActionValue &other) {
        type = other.type;
        __builtin_memcpy(static_cast<void *>(&number), &other.number, sizeof number);
    }
    void copyOwned(const yxActionValue &other);
    yxActionValue &assignOwned(const yxActionValue &other);
    yxActionValue &moveAssignOwned(yxActionValue &other) noexcept;
    void releaseOwned();
};

// Constructors.
yxActionValue yxActionValue_null();
yxActionValue yxActionValue_undefined();
yxActionValue yxActionValue_integer(int32_t i);
yxActionValue yxActionValue_double(double d);
yxActionValue yxActionValue_boolean(int b); // any nonzero becomes 1
// Takes over a malloc'ed NUL-terminated buffer.
yxActionValue yxActionValue_takeBuffer(char *buffer);
yxActionValue yxActionValue_string(const char *text);
yxActionValue yxActionValue_string(const std::string &text);
// Takes a new reference; a null object gives null. The kind follows the object: a function
// object always makes a function value and any other object an object value, so a function
// value always holds a function object.
yxActionValue yxActionValue_object(yxActionObject *object);
yxActionValue yxActionValue_function(yxActionObject *function);
// Takes over the caller's reference (no retain); a null object gives null.
yxActionValue yxActionValue_adoptObject(yxActionObject *object);
yxActionValue yxActionValue_textField(yxDrawable *field);

// A copy (the string duplicated, one more reference) and a release (back to null).
yxActionValue yxActionValue_copy(const yxActionValue &v);
void yxActionValue_release(yxActionValue &v);

// Bytes held by the state's live string values now (0 for a null state; for tests).
size_t yx_liveStringBytes(const yxActionState *state);
// Work inside one op that grows with what a script controls (copying long strings, walking long
// arrays) is charged to the running script as ops: the run loop takes the charge out of its
// budget, so a loop of cheap-looking ops cannot spend minutes in one frame. A string copy costs
// one op per STRING_BYTES_PER_OP bytes (charged to the active state). A null state is charged
// nothing.
constexpr size_t STRING_BYTES_PER_OP = 128;
void yx_chargeWork(yxActionState *state, size_t ops);
size_t yx_takeChargedWork(yxActionState *state);
// Warnings about cut strings are said once per frame and state (a loop may cut thousands); true
// for the first one since yx_resetCutWarning (always, for a null state).
bool yx_claimCutWarning(yxActionState *state);
void yx_resetCutWarning(yxActionState *state);
// The string value of left followed by right, cut to MAX_STRING_LENGTH with a warning; the
// work is charged to the state.
yxActionValue yxActionValue_concat(yxActionState *state, std::string left,
                                   const std::string &right);

// Conversions.
// strtod over the text in the C locale; NaN when no character could be read.
double yx_parseNumber(const char *text);
// floor, then to 32 bits: NaN gives 0, values beyond the range the nearest limit.
int32_t yx_doubleToInteger(double d);
double yxActionValue_toNumber(const yxActionValue &v);
int32_t yxActionValue_toInteger(const yxActionValue &v);
// The text of the value; an object's own toString is called when a context is given.
std::string yxActionValue_toString(yxActionContext *context, const yxActionValue &v);
// The same, consuming the value (it is left null).
std::string yxActionValue_takeString(yxActionContext *context, yxActionValue &v);
int yxActionValue_toBoolean(const yxActionValue &v);
const char *yxActionValue_typeName(int type);
// An object value with a new reference (the caller releases it), or null: object and function
// values give their object, a string a new String object (made in the state) holding a copy
// of its text.
yxActionObject *yxActionValue_asObject(yxActionState *state, const yxActionValue &v);
yxActionObject *yxActionValue_asFunction(const yxActionValue &v);
yxActionValue yxActionValue_increment(const yxActionValue &v);
yxActionValue yxActionValue_decrement(const yxActionValue &v);

// Formats a double the way scripts print numbers ("%f" with trailing zeros and point cut).
std::string yx_formatNumber(double d);
