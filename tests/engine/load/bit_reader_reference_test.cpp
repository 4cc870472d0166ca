// The bit reader against a plain reference reader that takes one bit at a time: every width
// 0..40 at every bit offset, over data whose end (or the end of the block) falls before, inside
// and after the field, so both the word-at-a-time reading and the byte-at-a-time reading near
// the end are covered. Value, signed value, position, pending bits and the end-of-source flag
// must agree after every field.
#include "load_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Reads bits most significant first from bytes[0, limit), a byte at a time as the field needs
// it; a byte at or past the limit reads as 0 and leaves the position where it is (a memory
// source). Past the end of the data inside the block, the source counts as ended.
struct ReferenceReader {
    const std::vector<uint8_t> &bytes;
    int64_t blockEnd;
    int64_t position = 0;
    int bitsLeft = 0;
    uint32_t bitBuffer = 0;
    bool sourceEnded = false;

    int64_t limit() const { return std::min<int64_t>(int64_t(bytes.size()), blockEnd); }

    uint32_t bit() {
        if (bitsLeft == 0) {
            if (position < limit()) {
                bitBuffer = bytes[size_t(position++)];
            } else {
                bitBuffer = 0;
                if (position < blockEnd) sourceEnded = true;
            }
            bitsLeft = 8;
        }
        --bitsLeft;
        const uint32_t b = (bitBuffer >> bitsLeft) & 1u;
        bitBuffer &= (1u << bitsLeft) - 1;
        return b;
    }

    uint32_t bits(int n) {
        uint32_t value = 0;
        for (int i = 0; i < n; ++i)
            value = value << 1 | bit(); // a field over 32 bits keeps its low 32
        return value;
    }

    int32_t signedBits(int n) {
        const uint32_t v = bits(n);
        const int width = std::min(n, 32);
        if (width <= 0) return 0;
        int64_t value = v;
        if ((v >> (width - 1)) & 1u) value -= int64_t{1} << width;
        return int32_t(value);
    }

    int byte() {
        bitsLeft = 0;
        bitBuffer = 0;
        if (position < limit()) return bytes[size_t(position++)];
        if (position < blockEnd) sourceEnded = true;
        return -1;
    }
};

std::vector<uint8_t> randomBytes(size_t count, uint32_t start) {
    std::mt19937 random(start);
    std::vector<uint8_t> bytes(count);
    for (uint8_t &b : bytes)
        b = uint8_t(random());
    return bytes;
}

// Skips offset bits in both readers, in fields of up to 32 bits.
void skipBits(yxInputStream *s, ReferenceReader &r, int offset) {
    for (int left = offset; left > 0; left -= 32) {
        const int n = std::min(left, 32);
        ASSERT_EQ(yxInputStream_readBits(s, n), r.bits(n));
    }
}

void expectSameState(yxInputStream *s, const ReferenceReader &r) {
    EXPECT_EQ(s->position, r.position);
    EXPECT_EQ(s->bitsLeft, r.bitsLeft);
    EXPECT_EQ(uint32_t(s->bitBuffer), r.bitBuffer);
    EXPECT_EQ(s->sourceEnded, r.sourceEnded);
}

struct EndCase {
    const char *name;
    size_t dataBytes;
    int64_t blockEnd; // INT64_MAX: no block
};

class BitReaderEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(BitReaderEnds, EveryWidthAtEveryOffsetReadsAsTheReference) {
    const EndCase &c = GetParam();
    const std::vector<uint8_t> data = randomBytes(c.dataBytes, uint32_t(c.dataBytes * 31 + 7));
    const int64_t end = std::min<int64_t>(int64_t(c.dataBytes), c.blockEnd);
    // Offsets up to a byte beyond the end, so fields start inside, at and past it.
    const int lastOffset = int(std::min<int64_t>(end, 20)) * 8 + 8;
    for (bool isSigned : {false, true}) {
        for (int offset = 0; offset <= lastOffset; ++offset) {
            for (int n = 0; n <= 40; ++n) {
                SCOPED_TRACE(testing::Message() << c.name << " offset " << offset << " width " << n
                                                << (isSigned ? " signed" : " unsigned"));
                TestStream s(data);
                if (c.blockEnd != INT64_MAX) yxInputStream_beginBlock(s, c.blockEnd);
                ReferenceReader r{data, c.blockEnd};
                skipBits(s, r, offset);
                if (isSigned)
                    ASSERT_EQ(yxInputStream_readSBits(s, n), r.signedBits(n));
                else
                    ASSERT_EQ(yxInputStream_readBits(s, n), r.bits(n));
                expectSameState(s, r);
                // What follows the field starts where the reference's does.
                ASSERT_EQ(yxInputStream_readBits(s, 13), r.bits(13));
                ASSERT_EQ(yxInputStream_readUInt8(s), r.byte());
                expectSameState(s, r);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BitReaderEnds,
    ::testing::Values(EndCase{"empty", 0, INT64_MAX}, EndCase{"one byte", 1, INT64_MAX},
                      EndCase{"five bytes", 5, INT64_MAX}, EndCase{"eight bytes", 8, INT64_MAX},
                      EndCase{"nine bytes", 9, INT64_MAX}, EndCase{"long data", 40, INT64_MAX},
                      EndCase{"block of 0 in long data", 40, 0},
                      EndCase{"block of 3 in long data", 40, 3},
                      EndCase{"block of 11 in long data", 40, 11},
                      EndCase{"block past the data", 6, 10}),
    [](const testing::TestParamInfo<EndCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Long runs of fields of random widths with byte reads and alignment between them, over data
// that ends part way, compared field by field.
TEST(BitReaderReference, RandomFieldsBytesAndAlignmentAgree) {
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        const std::vector<uint8_t> data = randomBytes(random() % 64, uint32_t(round));
        TestStream s(data);
        ReferenceReader r{data, INT64_MAX};
        for (int step = 0; step < 80; ++step) {
            const uint32_t what = random() % 10;
            if (what == 0) {
                ASSERT_EQ(yxInputStream_readUInt8(s), r.byte());
            } else if (what == 1) {
                yxInputStream_byteAlign(s);
                r.bitsLeft = 0;
                r.bitBuffer = 0;
            } else {
                const int n = int(random() % 34);
                if (what & 1)
                    ASSERT_EQ(yxInputStream_readSBits(s, n), r.signedBits(n)) << round;
                else
                    ASSERT_EQ(yxInputStream_readBits(s, n), r.bits(n)) << round;
            }
            ASSERT_EQ(s->position, r.position) << round << " step " << step;
            ASSERT_EQ(s->bitsLeft, r.bitsLeft);
            ASSERT_EQ(s->sourceEnded, r.sourceEnded);
        }
    }
}

} // namespace
