// The two sources: memory (clamped to its buffer and to the current block) and FILE.
#include "load_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

// Exercises the byte, bit and block readers of yxInputStream, first over a memory buffer and then
// over a FILE. In memory a read moves the position by the bytes delivered, and a block limit hides
// what follows until endBlock lifts it. A FILE source has no known length (sourceLength is -1), so
// its position moves by the count asked for, even past the end. In both cases a byte read that
// finds nothing returns -1 and block reads deliver only what exists.
TEST(MemorySource, ReadClampsToTheBufferAndThenDeliversNothing) {
    TestStream s(std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    yxInputStream_seek(s, 8);
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(s->read(s, buffer, 4), 2);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(buffer[2], 0xEE);
    EXPECT_EQ(yxInputStream_getPosition(s), 10);
    EXPECT_EQ(s->read(s, buffer, 4), 0);
    EXPECT_EQ(yxInputStream_getPosition(s), 10);
    EXPECT_EQ(yxInputStream_readUInt8(s), -1);
    EXPECT_TRUE(yxInputStream_atEnd(s));
}

TEST(MemorySource, PositionsOutsideTheBufferReadNothing) {
    TestStream s(std::vector<uint8_t>{1, 2, 3});
    // 1 << 40 has only zeros in its low 32 bits, so a position cut to 32 bits would look like 0
    // and deliver the first byte.
    for (int64_t at : {int64_t{-1}, int64_t{INT32_MIN}, int64_t{3}, int64_t{1} << 40}) {
        yxInputStream_seek(s, at);
        EXPECT_EQ(yxInputStream_readUInt8(s), -1) << at;
        EXPECT_TRUE(yxInputStream_atEnd(s)) << at;
        EXPECT_TRUE(yxInputStream_readBlock(s, 10).empty()) << at;
    }
}

TEST(MemorySource, PositionReportsItsLow32Bits) {
    TestStream s(std::vector<uint8_t>{1});
    yxInputStream_seek(s, (int64_t{1} << 32) + 5);
    EXPECT_EQ(yxInputStream_getPosition(s), 5);
}

TEST(MemorySource, SeekKeepsTheBitState) {
    TestStream s(std::vector<uint8_t>{0xF0, 0x0F});
    yxInputStream_readBits(s, 2);
    // Only the byte position moves. 0xF0 still has the bits 110000 pending after two were read,
    // and those come next; dropping them would give 000011 from 0x0F instead.
    yxInputStream_seek(s, 1);
    EXPECT_EQ(s->bitsLeft, 6);
    EXPECT_EQ(yxInputStream_readBits(s, 6), 0b110000u);
}

TEST(MemorySource, ReadBlockDeliversOnlyTheBytesPresent) {
    TestStream s(std::vector<uint8_t>{1, 2, 3, 4, 5});
    yxInputStream_readUInt8(s);
    // 2^31 does not fit in a signed 32-bit count; the result is cut to the four bytes left after
    // the first read.
    std::vector<uint8_t> block = yxInputStream_readBlock(s, int64_t{1} << 31);
    EXPECT_EQ(block, (std::vector<uint8_t>{2, 3, 4, 5}));
    EXPECT_TRUE(yxInputStream_readBlock(s, 0).empty());
    EXPECT_TRUE(yxInputStream_readBlock(s, -5).empty());
}

TEST(MemorySource, SkipBytesStopsAtTheEnd) {
    TestStream s(std::vector<uint8_t>{1, 2, 3});
    yxInputStream_skipBytes(s, 2);
    EXPECT_EQ(yxInputStream_readUInt8(s), 3);
    // Position 3 plus INT64_MAX would overflow 64 bits, yet the position must stay at 3.
    yxInputStream_skipBytes(s, INT64_MAX); // returns at once
    EXPECT_EQ(yxInputStream_getPosition(s), 3);
    yxInputStream_skipBytes(s, -1);
}

TEST(MemorySource, ReadsStopAtTheBlockEnd) {
    TestStream s(std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
    int64_t outer = yxInputStream_beginBlock(s, 4);
    int64_t inner = yxInputStream_beginBlock(s, 100); // never beyond the outer limit
    EXPECT_EQ(yxInputStream_readBlock(s, 10), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(yxInputStream_readUInt8(s), -1);
    // At the block end bit reads give 0, where byte reads give -1.
    EXPECT_EQ(yxInputStream_readBits(s, 8), 0u);
    EXPECT_FALSE(yxInputStream_inBlock(s));
    // Blocks are ended in reverse order, each with the value its own beginBlock returned. After
    // the outer one, byte 5 at position 4 is readable again.
    yxInputStream_endBlock(s, inner);
    yxInputStream_endBlock(s, outer);
    EXPECT_EQ(yxInputStream_readUInt8(s), 5);
    EXPECT_TRUE(yxInputStream_inBlock(s));
}

TEST(MemorySource, SwitchingTheSourceKeepsMovieAndHeaderValues) {
    TestStream s(std::vector<uint8_t>{1, 2});
    yxMovie *movie = yxInputStream_getMovie(s);
    s->version = 6;
    yxInputStream_readUInt8(s);
    static const uint8_t other[] = {9, 8, 7};
    yxInputStream_setMemorySource(s, other, 3);
    EXPECT_EQ(yxInputStream_getPosition(s), 0);
    EXPECT_EQ(yxInputStream_readUInt8(s), 9);
    EXPECT_EQ(yxInputStream_getMovie(s), movie);
    EXPECT_EQ(yxInputStream_getVersion(s), 6);
}

TEST(StreamStrings, OwnedArraysKeepTheirAddresses) {
    TestStream s(std::vector<uint8_t>{});
    const std::vector<std::string> *first = yxInputStream_addStringArray(s, {"a", "b"});
    for (int i = 0; i < 100; ++i)
        yxInputStream_addStringArray(s, {"x"});
    // The pointer must survive 100 further additions; arrays stored by value in a growing vector
    // would move.
    EXPECT_EQ(*first, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s->ownedArrays.size(), 101u);
}

// Owns the temporary file and rewinds it so that reading starts at byte 0. The destructor closes
// it, so a stream over it must leave it open.
struct TempFile {
    explicit TempFile(const std::vector<uint8_t> &bytes) : file(tmpfile()) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        rewind(file);
    }
    ~TempFile() { fclose(file); }
    FILE *file;
};

TEST(FileSource, ReadsBytesAndAdvancesByTheRequestedCount) {
    TempFile f({0x34, 0x12, 0xAB});
    yxInputStream *s = yxInputStream_newFile(f.file);
    EXPECT_EQ(s->sourceLength, -1);
    EXPECT_EQ(yxInputStream_readUInt16(s), 0x1234);
    EXPECT_EQ(yxInputStream_readBits(s, 4), 0xAu);
    // The last byte has been taken, but atEnd stays false until a read comes back empty.
    EXPECT_FALSE(yxInputStream_atEnd(s));
    EXPECT_EQ(yxInputStream_readUInt8(s), -1);
    EXPECT_TRUE(yxInputStream_atEnd(s));
    // The file position follows the requested counts, also past the end.
    EXPECT_EQ(yxInputStream_getPosition(s), 4);
    yxInputStream_skipBytes(s, 10);
    EXPECT_EQ(yxInputStream_getPosition(s), 14);
    yxInputStream_seek(s, 1);
    EXPECT_EQ(yxInputStream_readUInt8(s), 0x12);
    yxInputStream_seek(s, -1);
    EXPECT_EQ(yxInputStream_readUInt8(s), -1);
    yxInputStream_destroy(s); // leaves the file open
    EXPECT_EQ(fseek(f.file, 0, SEEK_SET), 0);
}

TEST(FileSource, ReadBlockReturnsWhatTheFileHolds) {
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    TempFile f(bytes);
    yxInputStream *s = yxInputStream_newFile(f.file);
    // Asks for ten times what the file holds, so the block has to shrink to the 100000 bytes
    // actually delivered.
    EXPECT_EQ(yxInputStream_readBlock(s, 1000000), bytes);
    yxInputStream_destroy(s);
}
