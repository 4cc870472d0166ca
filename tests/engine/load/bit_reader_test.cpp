// Bit fields: unsigned and signed, across byte boundaries, mixed with byte reads, and at the
// end of the source.
#include "load_test_support.h"

#include <gtest/gtest.h>

#include <random>

TEST(BitReader, ByteReadDiscardsPendingBitsAndNextBitReadStartsFresh) {
    SwfWriter w;
    // Packed most significant bit first, these fields make three bytes: 0xBF, 0x5C and 0x7F.
    w.ub(1, 1).ub(1, 0).ub(1, 1).ub(5, 0b11111).u8(0x5C).ub(3, 0b011).ub(5, 0b11111);
    TestStream s(w);
    EXPECT_EQ(yxInputStream_readBits(s, 1), 1u);
    EXPECT_EQ(yxInputStream_readBits(s, 1), 0u);
    EXPECT_EQ(yxInputStream_readBits(s, 1), 1u);
    EXPECT_EQ(yxInputStream_readUInt8(s), 0x5C); // the five pending one bits are dropped
    EXPECT_EQ(yxInputStream_readBits(s, 3), 0b011u);
    // The position counts whole bytes fetched, so it is already 3 although five bits of the third
    // byte are still unread.
    EXPECT_EQ(yxInputStream_getPosition(s), 3);
}

TEST(BitReader, TwelveBitsOverTwoBytesLeaveFourPending) {
    TestStream s(std::vector<uint8_t>{0xAB, 0xCD});
    EXPECT_EQ(yxInputStream_readBits(s, 12), 0xABCu);
    // The second byte is fetched whole for its top four bits. Its low four wait in the buffer,
    // with the bits already used cleared, so the buffer holds 0xD and not 0xCD.
    EXPECT_EQ(s->bitsLeft, 4);
    EXPECT_EQ(s->bitBuffer, 0xD);
    EXPECT_EQ(yxInputStream_readBits(s, 4), 0xDu);
    EXPECT_EQ(s->bitsLeft, 0);
}

TEST(BitReader, ZeroBitsReadNothing) {
    TestStream s(std::vector<uint8_t>{0x80});
    EXPECT_EQ(yxInputStream_readBits(s, 0), 0u);
    // A field of no bits must not fetch a byte, even with nothing pending.
    EXPECT_EQ(yxInputStream_getPosition(s), 0);
    EXPECT_EQ(yxInputStream_readBits(s, 1), 1u);
    EXPECT_EQ(yxInputStream_readBits(s, 0), 0u);
    EXPECT_EQ(s->bitsLeft, 7);
    // At width 0 there is no sign bit to extend from, so the result is plain 0.
    EXPECT_EQ(yxInputStream_readSBits(s, 0), 0);
}

struct SignedCase {
    int n;
    uint32_t bits;
    int32_t expected;
};

class SignedBits : public ::testing::TestWithParam<SignedCase> {};

// A set top bit takes 2^n off the value: 0b10000 in 5 bits is 16 - 32 = -16, while 0b0111 in 4
// bits has its top bit clear and stays 7.
TEST_P(SignedBits, SignExtendsFromBitNMinusOne) {
    const SignedCase &c = GetParam();
    SwfWriter w;
    w.ub(c.n, c.bits);
    TestStream s(w);
    EXPECT_EQ(yxInputStream_readSBits(s, c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SignedBits,
                         ::testing::Values(SignedCase{4, 0b1111, -1}, SignedCase{5, 0b10000, -16},
                                           SignedCase{4, 0b0111, 7}, SignedCase{1, 1, -1},
                                           SignedCase{1, 0, 0}, SignedCase{17, 0x10000, -65536},
                                           SignedCase{17, 0x0FFFF, 65535},
                                           SignedCase{31, 0x40000000, -1073741824},
                                           SignedCase{32, 0xFFFFFFFF, -1},
                                           SignedCase{32, 0x80000000, INT32_MIN},
                                           SignedCase{32, 0x7FFFFFFF, INT32_MAX}));

// Any sequence of field widths reads back what the writer packed, across byte boundaries.
TEST(BitReader, RandomFieldWidthsRoundTrip) {
    // The fixed seed gives the same fields on every run, so a failure can be repeated.
    std::mt19937 random(20240601);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<int, uint32_t>> fields;
        SwfWriter w;
        for (int i = 0; i < 40; ++i) {
            int n = static_cast<int>(random() % 33);
            // Width 32 is handled apart because shifting a 32-bit 1 by 32 is undefined. Width 0
            // gives the mask 0, hence the value 0.
            uint32_t value = n == 32 ? random() : random() & ((1u << n) - 1);
            fields.emplace_back(n, value);
            w.ub(n, value);
        }
        TestStream s(w);
        for (auto [n, value] : fields)
            ASSERT_EQ(yxInputStream_readBits(s, n), value) << n;
    }
}

TEST(BitReader, ByteAlignDropsPendingBitsOnly) {
    TestStream s(std::vector<uint8_t>{0xF0, 0xAA});
    yxInputStream_byteAlign(s); // nothing pending: nothing happens
    EXPECT_EQ(yxInputStream_readBits(s, 3), 0b111u);
    yxInputStream_byteAlign(s);
    EXPECT_EQ(s->bitsLeft, 0);
    // Without the alignment the five bits left of 0xF0 would come first and this would read 0x85.
    EXPECT_EQ(yxInputStream_readBits(s, 8), 0xAAu);
}

// A missing byte reads as zero bits.
TEST(BitReader, BitsPastTheEndReadAsZero) {
    TestStream s(std::vector<uint8_t>{0xFF});
    // The missing bits still take their places at the low end: eight ones, then four zeros.
    EXPECT_EQ(yxInputStream_readBits(s, 12), 0xFF0u);
    EXPECT_EQ(yxInputStream_readBits(s, 32), 0u);
    EXPECT_EQ(yxInputStream_readSBits(s, 7), 0);
}

TEST(BitReader, WiderThan32BitsKeepsTheLowBits) {
    SwfWriter w;
    w.ub(8, 0xAB).ub(32, 0x12345678).ub(8, 0xCD);
    TestStream s(w);
    // The leading 0xAB is shifted out at the top, but all 40 bits are consumed. Had only 32 been,
    // the next read would give 0x78.
    EXPECT_EQ(yxInputStream_readBits(s, 40), 0x12345678u);
    EXPECT_EQ(yxInputStream_readBits(s, 8), 0xCDu);
}
