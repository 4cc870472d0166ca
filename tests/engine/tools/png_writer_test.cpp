// tansy-swf's PNG writer: the file read back by an independent reader (chunk CRCs, IHDR fields,
// the inflated filter-0 rows), the conversion of premultiplied pixels to straight colour, and
// failures to write.
#include "png_reader.h"
#include "png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// The filter byte that starts each row of the file's joined and inflated IDAT data; empty when
// the data does not inflate to exactly the rows of an 8-bit RGBA image.
std::vector<uint8_t> rowFilters(const PngImage &png) {
    std::vector<uint8_t> joined;
    for (const PngChunk &chunk : png.chunks)
        if (chunk.type == "IDAT") joined.insert(joined.end(), chunk.data.begin(), chunk.data.end());
    const size_t rowBytes = 1 + static_cast<size_t>(png.width) * 4;
    std::vector<uint8_t> rows(rowBytes * png.height + 1); // one spare byte shows excess data
    uLongf size = static_cast<uLongf>(rows.size());
    if (uncompress(rows.data(), &size, joined.data(), static_cast<uLong>(joined.size())) != Z_OK ||
        size != rowBytes * png.height)
        return {};
    std::vector<uint8_t> filters;
    for (uint32_t y = 0; y < png.height; ++y)
        filters.push_back(rows[y * rowBytes]);
    return filters;
}

std::string hex(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%08X", value);
    return text;
}

uint32_t straight(uint32_t premultiplied) {
    uint8_t rgba[4];
    unpremultiply(premultiplied, rgba);
    return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
}

TEST(PngWriter, PremultipliedPixelsBecomeStraightColour) {
    struct Case {
        uint32_t premultiplied;
        uint32_t expected;
        const char *what;
    };
    const Case cases[] = {
        {0x336699FF, 0x336699FF, "opaque: unchanged"},
        {0x80402080, 0xFF804080, "half transparent: channels times 255/128, rounded"},
        {0x01010102, 0x80808002, "nearly transparent: 1 * 255 / 2 rounds up"},
        {0x12345600, 0x00000000, "transparent: colour bytes dropped"},
        {0xFF000010, 0xFF000010, "colour above alpha: clamped to 255"},
        {0x00000000, 0x00000000, "transparent black"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(straight(c.premultiplied)), hex(c.expected)) << c.what;
}

TEST(PngWriter, WritesRgbaRowsThroughTheStrideWithFilterZero) {
    // Three pixels a row, a stride of five: the two padding words must not reach the file.
    const int width = 3, height = 2, strideWords = 5;
    const uint32_t P = 0xDEADBEEF; // padding
    const std::vector<uint32_t> pixels = {
        0xFF0000FF, 0x00FF00FF, 0x0000FFFF, P, P, //
        0x80402080, 0x12345600, 0xFFFFFFFF, P, P,
    };
    const std::vector<uint8_t> bytes = encodePng(pixels.data(), width, height, strideWords * 4);

    PngImage png;
    ASSERT_EQ(readPng(bytes, png), "");
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 6);
    EXPECT_EQ(png.interlace, 0);
    ASSERT_GE(png.chunks.size(), 3u);
    EXPECT_EQ(png.chunks.front().type, "IHDR");
    EXPECT_EQ(png.chunks.back().type, "IEND");
    const uint32_t expected[2][3] = {{0xFF0000FF, 0x00FF00FF, 0x0000FFFF},
                                     {0xFF804080, 0x00000000, 0xFFFFFFFF}};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(hex(png.pixel(x, y)), hex(expected[y][x])) << x << "," << y;
    // libpng decodes every filter type, so the writer's promise of filter 0 is checked here.
    EXPECT_EQ(rowFilters(png), std::vector<uint8_t>(2, 0));
}

TEST(PngWriter, LargeImageIsSplitOverSeveralIdatChunks) {
    // Noise does not compress, so 4 MiB of pixels need several chunks; the reader joins them.
    const int side = 1024;
    std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
    std::mt19937 random(5);
    for (uint32_t &p : pixels)
        p = random() | 0xFF; // opaque, so the colour comes back unchanged
    const std::vector<uint8_t> bytes = encodePng(pixels.data(), side, side, side * 4);

    PngImage png;
    ASSERT_EQ(readPng(bytes, png), "");
    int idats = 0;
    for (const PngChunk &chunk : png.chunks)
        idats += chunk.type == "IDAT";
    EXPECT_GT(idats, 1);
    ASSERT_EQ(png.rgba.size(), pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); i += 4099)
        ASSERT_EQ(hex(png.pixel(i % side, i / side)), hex(pixels[i])) << i;
}

TEST(PngWriter, NoImageWithoutPixels) {
    const uint32_t pixel = 0xFFFFFFFF;
    EXPECT_TRUE(encodePng(&pixel, 0, 1, 4).empty());
    EXPECT_TRUE(encodePng(&pixel, 1, 0, 4).empty());
    EXPECT_TRUE(encodePng(nullptr, 1, 1, 4).empty());
}

TEST(PngWriter, FileIsWrittenAndFailuresAreReported) {
    const uint32_t pixels[2] = {0x000000FF, 0xFFFFFFFF};
    const std::string path =
        testing::TempDir() + "png_writer_test_" + std::to_string(getpid()) + ".png";
    std::string error;
    ASSERT_TRUE(writePngFile(path, pixels, 2, 1, 8, error)) << error;
    PngImage png;
    EXPECT_EQ(readPngFile(path, png), "");
    EXPECT_EQ(hex(png.pixel(1, 0)), "FFFFFFFF");
    std::remove(path.c_str());

    EXPECT_FALSE(writePngFile(path + ".missing/out.png", pixels, 2, 1, 8, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(writePngFile(testing::TempDir(), pixels, 2, 1, 8, error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

} // namespace
