// A small builder of exact action byte code for tests, fuzzer inputs and benchmarks: SWF action
// records with their length fields, push records of every value type, constant pools, branches
// and function definitions. Like the SWF writer it writes what it is told, so tests can build
// malformed code on purpose.
//
//     // trace("hi" + 1);
//     ActionWriter a;
//     a.pushString("hi").pushInt(1).op(ACTION_ADD2).op(ACTION_TRACE).end();
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class ActionWriter {
public:
    // A one-byte action (codes below 0x80).
    ActionWriter &op(uint8_t code);
    // An action with a data block (codes 0x80 and up); the length field is the data's size.
    ActionWriter &op(uint8_t code, const std::vector<uint8_t> &data);
    // The same with any length field (for damaged code).
    ActionWriter &opWithLength(uint8_t code, uint16_t length, const std::vector<uint8_t> &data);

    // One ActionPush record per call, holding one value.
    ActionWriter &pushString(const std::string &s);
    ActionWriter &pushFloat(float f);
    ActionWriter &pushNull();
    ActionWriter &pushUndefined();
    ActionWriter &pushRegister(uint8_t r);
    ActionWriter &pushBool(bool b);
    ActionWriter &pushDouble(double d);
    ActionWriter &pushInt(int32_t i);
    ActionWriter &pushConstant(uint8_t index);
    // One ActionPush record holding several values, given as the raw typed entries (a type
    // byte followed by its data) built with the entry helpers below.
    ActionWriter &push(const std::vector<std::vector<uint8_t>> &entries);
    static std::vector<uint8_t> stringEntry(const std::string &s);
    static std::vector<uint8_t> intEntry(int32_t i);
    static std::vector<uint8_t> doubleEntry(double d);
    static std::vector<uint8_t> constantEntry(uint8_t index);

    ActionWriter &constantPool(const std::vector<std::string> &strings);
    // Branches: the offset is in bytes from the end of the branch action.
    ActionWriter &jump(int16_t offset);
    ActionWriter &ifTrue(int16_t offset);
    ActionWriter &with(uint16_t size);
    ActionWriter &gotoFrame(uint16_t frame);
    ActionWriter &gotoLabel(const std::string &label);
    ActionWriter &setTarget(const std::string &name);
    ActionWriter &storeRegister(uint8_t r);
    ActionWriter &waitForFrame(uint16_t frame, uint8_t skip);
    ActionWriter &getUrl(const std::string &url, const std::string &target);
    ActionWriter &gotoFrame2(bool play);
    // DefineFunction with its body (the body's size is taken from it).
    ActionWriter &defineFunction(const std::string &name, const std::vector<std::string> &params,
                                 const ActionWriter &body);
    // The DefineFunction record alone, with any body size; the body's bytes are for the caller
    // to append (or to leave out, for damaged code).
    ActionWriter &defineFunctionHeader(const std::string &name,
                                       const std::vector<std::string> &params, uint16_t bodySize);
    // A push of the 16-bit constant index (push type 9).
    ActionWriter &pushConstant16(uint16_t index);
    static std::vector<uint8_t> constant16Entry(uint16_t index);
    // DefineFunction2 with its body: each parameter is (register, name), register 0 meaning a
    // local variable; flags are the record's 16 bits.
    struct Parameter {
        uint8_t reg;
        std::string name;
    };
    ActionWriter &defineFunction2(const std::string &name, uint8_t registerCount, uint16_t flags,
                                  const std::vector<Parameter> &params, const ActionWriter &body);
    // ActionTry followed by its bodies (sizes taken from them). The caught value goes into the
    // variable catchName, or into register catchRegister when catchName is empty. flags are the
    // record's (catch block 1, finally block 2, catch in register 4); the register flag is set
    // by the writer when catchName is empty.
    ActionWriter &tryBlock(uint8_t flags, const ActionWriter &tryBody,
                           const ActionWriter &catchBody, const ActionWriter &finallyBody,
                           const std::string &catchName, uint8_t catchRegister = 0);
    // The end code (0).
    ActionWriter &end();
    ActionWriter &raw(const std::vector<uint8_t> &bytes);
    ActionWriter &raw(const ActionWriter &other);

    const std::vector<uint8_t> &bytes() const { return data_; }
    size_t size() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
};

// Pieces that compose scripts by value, for programs written as expressions:
//     seq({str("x"), num(1), op(ACTION_SETVARIABLE)})
namespace actions {
ActionWriter seq(std::initializer_list<ActionWriter> parts);
ActionWriter op(uint8_t code);
ActionWriter str(const std::string &s); // push of a string
ActionWriter num(int32_t i);            // push of an integer
ActionWriter dbl(double d);             // push of a double
} // namespace actions
