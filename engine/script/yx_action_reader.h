// The decoding state of the byte-code reader (yx_action.h): the raw ops one block is split into
// before branches are resolved and sequences fused, and the steps between them. Used only by the
// reader's own files and their tests.
#pragma once

#include "yx_action.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct yxActionState;
struct yxInputStream;

// A file's action code that would read as one of the decoded form's own codes (160..195) is
// kept with this bit added, so the interpreter reports it as unknown instead of running it.
constexpr int ACTION_FOREIGN_CODE = 0x100;

// One action record, or one value of an ActionPush, before recoding.
struct yxRawActionOp {
    yxOpName name; // out of line: most ops have none
    yxActionValue operand;
    int64_t offset = 0;  // from the start of the block; push values: push offset + k
    int64_t target = -1; // branches: the raw op they land on, -1 when none was found
    int code = ACTION_END;
    uint8_t byteArg = 0;
    bool isBranchTarget = false; // some branch lands here
    // Try only: the ends of its try, catch and finally bodies, as byte offsets until the
    // branches are resolved, then as the raw ops there (the op count: the block's end).
    std::unique_ptr<std::array<int64_t, 3>> regionEnds;
};

// The raw ops of one block, kept in chunks so that recoding can free the chunks it has passed:
// the raw and the recoded forms of a long script are never both whole in memory (that was the
// load peak of movies with long scripts).
class yxRawOpList {
public:
    static constexpr size_t CHUNK = 2048;
    // The number of ops expected: the first chunk is sized for it (a short function body does
    // not take a whole chunk).
    void expect(size_t count) { expected_ = count; }
    yxRawActionOp &emplace_back();
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    yxRawActionOp &operator[](size_t i) { return (*chunks_[i / CHUNK])[i % CHUNK]; }
    yxRawActionOp &back() { return (*this)[size_ - 1]; }
    // Frees the chunks that lie wholly before op i; no op before it is read afterwards.
    void releaseBefore(size_t i);
    void clear();

private:
    std::vector<std::unique_ptr<std::vector<yxRawActionOp>>> chunks_;
    size_t size_ = 0;
    size_t expected_ = 0;
    size_t released_ = 0; // chunks freed so far
};

// Decoding state of one block (or one function body).
struct yxActionReader {
    const uint8_t *bytes = nullptr; // the block; offsets count from here
    int64_t length = 0;
    int64_t cursor = 0;
    yxRawOpList ops;
    // The pool in force; a function body starts with its parent's and may replace its own.
    std::shared_ptr<const std::vector<std::string>> constantPool;
    bool usesArguments = false;     // a pushed string equals "arguments", ignoring case
    int functionDepth = 0;          // function definitions enclosing this reader
    yxActionState *state = nullptr; // where defined functions are made (may be null)
    // The movie's (or the decode's) count of constant bytes copied, and whether the limit
    // was reported.
    int64_t *constantBytes = nullptr;
    bool *constantLimitReported = nullptr;
};

// Decodes the action at the cursor and advances the cursor past it; the stream (may be null)
// only receives constant pools.
void readActionOp(yxInputStream *stream, yxActionReader *reader);
// Decodes the whole block of a reader set up over its bytes.
void readActionOps(yxInputStream *stream, yxActionReader *reader);
// Branch offsets in bytes become the index of the raw op they land on.
void resolveBranchTargets(yxActionReader *reader);
// The executable block: pools dropped, Not pairs folded, sequences fused, branch distances in
// ops. The raw ops' names and operands move into it.
yxActionRef recodeActions(yxActionReader *reader);
