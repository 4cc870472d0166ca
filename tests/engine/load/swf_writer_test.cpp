// The test writer makes the exact bytes the tests rely on.
#include "swf_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

using Bytes = std::vector<uint8_t>;

TEST(SwfWriter, PacksBitsMostSignificantFirstAndPadsBeforeBytes) {
    SwfWriter w;
    // The bit fields join up as 1 010 1111 11, which is AF and then C0 once the last two bits are
    // padded with zeros. The byte writes start on the next whole byte, with the low byte first.
    w.ub(1, 1).ub(3, 0b010).sb(4, -1).ub(2, 0b11).u8(0xAB).u16(0x1234).u32(0x01020304);
    EXPECT_EQ(w.bytes(), (Bytes{0xAF, 0xC0, 0xAB, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01}));
}

TEST(SwfWriter, BitCounts) {
    EXPECT_EQ(swfUnsignedBits(0), 0);
    EXPECT_EQ(swfUnsignedBits(255), 8);
    // Signed counts include the sign bit: 1 is 01, -16 is 10000, but 16 needs 010000.
    EXPECT_EQ(swfSignedBits(0), 1);
    EXPECT_EQ(swfSignedBits(-1), 1);
    EXPECT_EQ(swfSignedBits(1), 2);
    EXPECT_EQ(swfSignedBits(-16), 5);
    EXPECT_EQ(swfSignedBits(16), 6);
    EXPECT_EQ(swfSignedBits(INT32_MIN), 32);
}

TEST(SwfWriter, RectAndIdentityMatrix) {
    SwfWriter w;
    w.rect(0, 10, 0, 10); // 5 bits each: 00101 00000 01010 00000 01010
    EXPECT_EQ(w.bytes(), (Bytes{0x28, 0x14, 0x05, 0x00}));
    SwfWriter m;
    // Two clear flags and a 5-bit translation size of 0 make 7 bits, padded to one byte.
    m.matrix(SwfMatrix{});
    EXPECT_EQ(m.bytes(), (Bytes{0x00}));
}

TEST(SwfWriter, BlockHeadersShortAndLong) {
    SwfWriter w;
    // The header is code * 64 + length: 9 * 64 + 3 is 0x0243, stored low byte first. The long form
    // puts 63 in the length bits and a 32-bit length behind them.
    w.block(9, SwfWriter().rgb(0x010203)).block(9, SwfWriter().rgb(0x010203), true);
    EXPECT_EQ(w.bytes(), (Bytes{0x43, 0x02, 1, 2, 3, 0x7F, 0x02, 3, 0, 0, 0, 1, 2, 3}));
    SwfWriter big;
    big.block(2, SwfWriter().raw(Bytes(63, 0)));
    EXPECT_EQ(big.bytes()[0], 0xBF); // 63 bytes need the long form
}

TEST(SwfWriter, CompressedMovieInflatesToThePlainBody) {
    SwfHeader h;
    SwfWriter blocks;
    blocks.block(1, SwfWriter{}).block(0, SwfWriter{});
    Bytes plain = swfMovie(h, blocks);
    h.signature = "CWS";
    Bytes packed = swfMovie(h, blocks);
    // The first 8 bytes stay uncompressed, and the length field still gives the unpacked size.
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 8),
              (Bytes{'C', 'W', 'S', 6, plain[4], plain[5], plain[6], plain[7]}));
    Bytes body(plain.size() - 8);
    uLongf size = body.size();
    ASSERT_EQ(uncompress(body.data(), &size, packed.data() + 8, packed.size() - 8), Z_OK);
    EXPECT_EQ(body, Bytes(plain.begin() + 8, plain.end()));
}
