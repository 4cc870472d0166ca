// Helpers for the loading tests: streams over bytes made with the SWF writer, captured engine
// messages, and readable vertex lists.
#pragma once

#include "swf_writer.h"
#include "yx_action.h"
#include "yx_input_stream.h"
#include "yx_shape_character.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A memory stream that keeps its bytes alive.
struct TestStream {
    explicit TestStream(std::vector<uint8_t> data);
    explicit TestStream(const SwfWriter &writer) : TestStream(writer.bytes()) {}
    ~TestStream();
    TestStream(const TestStream &) = delete;
    TestStream &operator=(const TestStream &) = delete;
    yxInputStream *operator->() const { return stream; }
    operator yxInputStream *() const { return stream; }

    std::vector<uint8_t> bytes;
    yxInputStream *stream;
};

// Records every warning and fatal message while it lives; fatal messages return.
struct MessageCapture {
    MessageCapture();
    ~MessageCapture();
    std::vector<std::string> warnings;
    std::vector<std::string> fatals;
};

// A parsed movie: readMovie over the bytes, with messages captured.
struct ParsedMovie {
    explicit ParsedMovie(std::vector<uint8_t> data);
    MessageCapture messages;
    TestStream stream;
    int result;
    yxMovie *movie() const;
};

// A whole movie: the header and blocks, then an End block.
std::vector<uint8_t> movieWith(const SwfWriter &blocks, const SwfHeader &header = SwfHeader{});

bool operator==(const yxVertex &a, const yxVertex &b);
void PrintTo(const yxVertex &v, std::ostream *os);

// Short vertex constructors for expected lists.
yxVertex vEnd();
yxVertex vMove(int32_t x, int32_t y);
yxVertex vLine(int32_t x, int32_t y);
yxVertex vCurve(int32_t cx, int32_t cy, int32_t ax, int32_t ay);
yxVertex vFill0(int32_t index);
yxVertex vFill1(int32_t index);
yxVertex vLineStyle(int32_t width, uint32_t colour);
yxVertex vNewLayer();

// The shape stored under the id, or null.
yxShape *shapeAt(yxMovie *movie, int id);

// One block the block observer reported, and an observer that appends them to the
// std::vector<SeenBlock> given as its context.
struct SeenBlock {
    int64_t position;
    int code;
    int64_t length;
    int depth;
};
void recordBlock(void *context, int64_t position, int code, int64_t length, int depth);
