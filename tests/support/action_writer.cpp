/*
 * Builds sequences of binary action records in memory for tests. Each call appends to one byte
 * vector and returns the writer, so calls can be chained. Records with a payload collect it first
 * and then go through one function that writes code, 16-bit length and payload; function and try
 * bodies follow their record outside that length. Multi-byte numbers are little-endian, and
 * strings end with a zero byte. Offsets, sizes and indexes given by the caller are written
 * unchecked, and the free functions at the end build small writers that can be joined.
 */
#include "action_writer.h"

#include <cstring>

namespace {

// Writes the low byte first and drops everything above 16 bits: 0x1234 becomes 34 12.
void putU16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void putU32(std::vector<uint8_t> &out, uint32_t v) {
    putU16(out, v & 0xffff);
    putU16(out, v >> 16);
}

// The string is copied as it is, so a zero byte inside it would look like its end.
void putString(std::vector<uint8_t> &out, const std::string &s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

} // namespace

// Appends the bare code without a length field, for actions that carry no payload.
ActionWriter &ActionWriter::op(uint8_t code) {
    data_.push_back(code);
    return *this;
}

// The length field has 16 bits, so the payload must not exceed 65535 bytes.
ActionWriter &ActionWriter::op(uint8_t code, const std::vector<uint8_t> &data) {
    return opWithLength(code, static_cast<uint16_t>(data.size()), data);
}

// Writes the given length even where it differs from data.size(), which lets a test build a record
// whose length does not match its contents.
ActionWriter &ActionWriter::opWithLength(uint8_t code, uint16_t length,
                                         const std::vector<uint8_t> &data) {
    data_.push_back(code);
    putU16(data_, length);
    data_.insert(data_.end(), data.begin(), data.end());
    return *this;
}

// A push entry is a type byte followed by its value, here 0 and the terminated string: "ab" gives
// 00 61 62 00.
std::vector<uint8_t> ActionWriter::stringEntry(const std::string &s) {
    std::vector<uint8_t> e{0};
    putString(e, s);
    return e;
}

// The cast keeps the bit pattern of negative numbers, so -1 gives 07 ff ff ff ff.
std::vector<uint8_t> ActionWriter::intEntry(int32_t i) {
    std::vector<uint8_t> e{7};
    putU32(e, static_cast<uint32_t>(i));
    return e;
}

std::vector<uint8_t> ActionWriter::doubleEntry(double d) {
    // The high 32-bit word first, each word little-endian.
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    std::vector<uint8_t> e{6};
    // For 1.0 the bits are 0x3FF0000000000000, so the entry is 06, then 00 00 f0 3f, then four
    // zero bytes.
    putU32(e, static_cast<uint32_t>(bits >> 32));
    putU32(e, static_cast<uint32_t>(bits));
    return e;
}

std::vector<uint8_t> ActionWriter::constantEntry(uint8_t index) { return {8, index}; }

// Puts all entries into a single record. An intEntry(1) and a constantEntry(2) take 5 + 2 bytes,
// giving 96 07 00, then 07 01 00 00 00 and 08 02.
ActionWriter &ActionWriter::push(const std::vector<std::vector<uint8_t>> &entries) {
    std::vector<uint8_t> data;
    for (const auto &e : entries)
        data.insert(data.end(), e.begin(), e.end());
    return op(0x96, data);
}

ActionWriter &ActionWriter::pushString(const std::string &s) { return push({stringEntry(s)}); }

ActionWriter &ActionWriter::pushFloat(float f) {
    uint32_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&bits, &f, sizeof bits);
    std::vector<uint8_t> e{1};
    putU32(e, bits);
    return push({e});
}

// Null and undefined consist of the type byte alone.
ActionWriter &ActionWriter::pushNull() { return push({{2}}); }
ActionWriter &ActionWriter::pushUndefined() { return push({{3}}); }
ActionWriter &ActionWriter::pushRegister(uint8_t r) { return push({{4, r}}); }
ActionWriter &ActionWriter::pushBool(bool b) { return push({{5, static_cast<uint8_t>(b)}}); }
ActionWriter &ActionWriter::pushDouble(double d) { return push({doubleEntry(d)}); }
ActionWriter &ActionWriter::pushInt(int32_t i) { return push({intEntry(i)}); }
ActionWriter &ActionWriter::pushConstant(uint8_t index) { return push({constantEntry(index)}); }

// The count comes first, then the strings; their order decides the index that constant entries
// refer to.
ActionWriter &ActionWriter::constantPool(const std::vector<std::string> &strings) {
    std::vector<uint8_t> data;
    putU16(data, static_cast<uint32_t>(strings.size()));
    for (const auto &s : strings)
        putString(data, s);
    return op(0x88, data);
}

// The offset is in bytes and is not worked out here, so the caller must know the size of what is
// jumped over. Negative values keep their two's complement form: -5 gives 99 02 00 fb ff.
ActionWriter &ActionWriter::jump(int16_t offset) {
    std::vector<uint8_t> data;
    putU16(data, static_cast<uint16_t>(offset));
    return op(0x99, data);
}

ActionWriter &ActionWriter::ifTrue(int16_t offset) {
    std::vector<uint8_t> data;
    putU16(data, static_cast<uint16_t>(offset));
    return op(0x9D, data);
}

// Writes only the size of the block; the caller appends the block itself and must make sure that
// it has that many bytes.
ActionWriter &ActionWriter::with(uint16_t size) {
    std::vector<uint8_t> data;
    putU16(data, size);
    return op(0x94, data);
}

ActionWriter &ActionWriter::gotoFrame(uint16_t frame) {
    std::vector<uint8_t> data;
    putU16(data, frame);
    return op(0x81, data);
}

ActionWriter &ActionWriter::gotoLabel(const std::string &label) {
    std::vector<uint8_t> data;
    putString(data, label);
    return op(0x8C, data);
}

ActionWriter &ActionWriter::setTarget(const std::string &name) {
    std::vector<uint8_t> data;
    putString(data, name);
    return op(0x8B, data);
}

ActionWriter &ActionWriter::storeRegister(uint8_t r) { return op(0x87, {r}); }

ActionWriter &ActionWriter::waitForFrame(uint16_t frame, uint8_t skip) {
    std::vector<uint8_t> data;
    putU16(data, frame);
    data.push_back(skip);
    return op(0x8A, data);
}

ActionWriter &ActionWriter::getUrl(const std::string &url, const std::string &target) {
    std::vector<uint8_t> data;
    putString(data, url);
    putString(data, target);
    return op(0x83, data);
}

ActionWriter &ActionWriter::gotoFrame2(bool play) { return op(0x9F, {static_cast<uint8_t>(play)}); }

// Takes the size from the real body, so header and body agree as long as the body stays below
// 65536 bytes.
ActionWriter &ActionWriter::defineFunction(const std::string &name,
                                           const std::vector<std::string> &params,
                                           const ActionWriter &body) {
    defineFunctionHeader(name, params, static_cast<uint16_t>(body.size()));
    return raw(body);
}

// Writes no body, so bodySize may differ from what the caller appends. With name "f", one
// parameter "a" and size 3 the payload is 66 00, 01 00, 61 00, 03 00, and the length field says 8.
ActionWriter &ActionWriter::defineFunctionHeader(const std::string &name,
                                                 const std::vector<std::string> &params,
                                                 uint16_t bodySize) {
    // The record's length covers the header fields; the body follows it.
    std::vector<uint8_t> data;
    putString(data, name);
    putU16(data, static_cast<uint32_t>(params.size()));
    for (const auto &p : params)
        putString(data, p);
    putU16(data, bodySize);
    return op(0x9B, data);
}

ActionWriter &ActionWriter::pushConstant16(uint16_t index) {
    return push({constant16Entry(index)});
}

// The wide form of constantEntry, low byte first: index 0x0102 gives 09 02 01.
std::vector<uint8_t> ActionWriter::constant16Entry(uint16_t index) {
    return {9, static_cast<uint8_t>(index & 0xff), static_cast<uint8_t>(index >> 8)};
}

ActionWriter &ActionWriter::defineFunction2(const std::string &name, uint8_t registerCount,
                                            uint16_t flags, const std::vector<Parameter> &params,
                                            const ActionWriter &body) {
    std::vector<uint8_t> data;
    putString(data, name);
    putU16(data, static_cast<uint32_t>(params.size()));
    data.push_back(registerCount);
    putU16(data, flags);
    // Each parameter is its register number followed by its name, the register first.
    for (const auto &p : params) {
        data.push_back(p.reg);
        putString(data, p.name);
    }
    putU16(data, static_cast<uint32_t>(body.size()));
    op(0x8E, data);
    return raw(body);
}

ActionWriter &ActionWriter::tryBlock(uint8_t flags, const ActionWriter &tryBody,
                                     const ActionWriter &catchBody, const ActionWriter &finallyBody,
                                     const std::string &catchName, uint8_t catchRegister) {
    std::vector<uint8_t> data;
    // Without a name the caught value goes to a register, and this bit says so. The caller has to
    // set the other flags; none are derived from whether a body is empty.
    if (catchName.empty()) flags |= 4;
    data.push_back(flags);
    // All three sizes are written even when a body is empty. Their order must match that of the
    // bodies appended at the end, because the sizes alone mark where one body stops and the next
    // begins.
    putU16(data, static_cast<uint32_t>(tryBody.size()));
    putU16(data, static_cast<uint32_t>(catchBody.size()));
    putU16(data, static_cast<uint32_t>(finallyBody.size()));
    if (catchName.empty())
        data.push_back(catchRegister);
    else
        putString(data, catchName);
    op(0x8F, data);
    return raw(tryBody).raw(catchBody).raw(finallyBody);
}

ActionWriter &ActionWriter::end() { return op(0); }

// Appends the bytes without code or length. They must not come from data_ itself, since a vector
// cannot insert a range of its own elements.
ActionWriter &ActionWriter::raw(const std::vector<uint8_t> &bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

ActionWriter &ActionWriter::raw(const ActionWriter &other) { return raw(other.bytes()); }

namespace actions {

// Joins the parts in the order given. The size() of the result can then serve as the offset of a
// jump across it: num(1) alone is 8 bytes, a 3-byte record head and a 5-byte entry.
ActionWriter seq(std::initializer_list<ActionWriter> parts) {
    ActionWriter w;
    for (const ActionWriter &part : parts)
        w.raw(part);
    return w;
}

ActionWriter op(uint8_t code) { return ActionWriter().op(code); }
ActionWriter str(const std::string &s) { return ActionWriter().pushString(s); }
ActionWriter num(int32_t i) { return ActionWriter().pushInt(i); }
ActionWriter dbl(double d) { return ActionWriter().pushDouble(d); }

} // namespace actions
