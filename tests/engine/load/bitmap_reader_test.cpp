// The bitmap readers: lossless images in both formats and both codes, premultiplied alpha, JPEGs
// made with libjpeg through each of the three JPEG blocks, and damaged or hostile data (cut
// short, inflating too far, claiming huge sizes, a JPEG cut in the middle).
#include "bitmap_writer.h"
#include "load_test_support.h"

#include "yx_bitmap_character.h"
#include "yx_block_parser.h"
#include "yx_image.h"
#include "yx_limits.h"
#include "yx_movie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <jpeglib.h>

namespace {

constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t GREEN = 0x00FF00FF;
constexpr uint32_t BLUE = 0x0000FFFF;
constexpr uint32_t GREY = 0x808080FF;

const yxImage *bitmapAt(const ParsedMovie &parsed, int id) {
    const yxCharacter *c = yxMovie_getCharacter(parsed.movie(), id);
    if (!c || c->type != CHARACTER_BITMAP) return nullptr;
    return static_cast<const yxBitmapCharacter *>(c)->image;
}

uint32_t pixelAt(const yxImage *image, int x, int y) { return yxImage_getRow(image, y)[x]; }

bool anyContains(const std::vector<std::string> &texts, const std::string &part) {
    for (const std::string &t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// A 2 x 2 bitmap: red, green on top, blue, grey below.
LosslessBitmap quad(int format) {
    LosslessBitmap b;
    b.format = format;
    b.width = 2;
    b.height = 2;
    if (format == 3) {
        b.table = {RED, GREEN, BLUE, GREY};
        b.indices = {0, 1, 2, 3};
    } else {
        b.pixels = {RED, GREEN, BLUE, GREY};
    }
    return b;
}

// Each channel of the pixel within the tolerance of the expected colour (JPEG is lossy).
::testing::AssertionResult near(uint32_t pixel, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((pixel >> shift) & 0xff);
        const int b = int((expected >> shift) & 0xff);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << pixel << " is not within " << std::dec << tolerance << " of "
                   << std::hex << expected;
    }
    return ::testing::AssertionSuccess();
}

// 32 x 32 in four 16 x 16 quadrants: red, green / blue, white. Blocks of one colour survive the
// JPEG encoding almost exactly.
RgbImage quadrants() {
    return rgbImage(32, 32, [](int x, int y) -> uint32_t {
        if (y < 16) return x < 16 ? 0xFF0000 : 0x00FF00;
        return x < 16 ? 0x0000FF : 0xFFFFFF;
    });
}

void expectQuadrants(const yxImage *image) {
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(yxImage_getWidth(image), 32);
    ASSERT_EQ(yxImage_getHeight(image), 32);
    EXPECT_TRUE(near(pixelAt(image, 4, 4), RED, 8));
    EXPECT_TRUE(near(pixelAt(image, 27, 4), GREEN, 8));
    EXPECT_TRUE(near(pixelAt(image, 4, 27), BLUE, 8));
    EXPECT_TRUE(near(pixelAt(image, 27, 27), 0xFFFFFFFF, 8));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(pixelAt(image, x, y) & 0xff, 0xFFu) << x << "," << y;
}

// The ids a second bitmap after a damaged one gets, to show the parse went on past it.
constexpr int NEXT_ID = 50;
SwfWriter nextBitmap() { return defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS, NEXT_ID, quad(5)); }

} // namespace

struct LosslessCase {
    int code;
    int format;
};

class LosslessBitmaps : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessBitmaps, DecodeEveryPixelOfA2x2Image) {
    ParsedMovie parsed(
        movieWith(defineBitsLosslessBlock(GetParam().code, 7, quad(GetParam().format))));
    const yxImage *image = bitmapAt(parsed, 7);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(yxImage_getWidth(image), 2);
    ASSERT_EQ(yxImage_getHeight(image), 2);
    EXPECT_EQ(pixelAt(image, 0, 0), RED);
    EXPECT_EQ(pixelAt(image, 1, 0), GREEN);
    EXPECT_EQ(pixelAt(image, 0, 1), BLUE);
    EXPECT_EQ(pixelAt(image, 1, 1), GREY);
    EXPECT_TRUE(parsed.messages.warnings.empty());
    EXPECT_TRUE(parsed.messages.fatals.empty());
}

TEST_P(LosslessBitmaps, AlphaPremultipliesTheColourOnlyInCode36) {
    // A = 128, R = 255, G = 0, B = 0, then A = 0 (white): code 36 stores 0x7F00007F and 0; code
    // 20 has no alpha (its first byte of a true-colour pixel is reserved) and keeps both opaque.
    LosslessBitmap b;
    b.format = GetParam().format;
    b.width = 2;
    b.height = 1;
    if (b.format == 3) {
        b.table = {0xFF000080, 0xFFFFFF00};
        b.indices = {0, 1};
    } else {
        b.pixels = {0xFF000080, 0xFFFFFF00};
    }
    ParsedMovie parsed(movieWith(defineBitsLosslessBlock(GetParam().code, 3, b)));
    const yxImage *image = bitmapAt(parsed, 3);
    ASSERT_NE(image, nullptr);
    if (GetParam().code == SWF_DEFINEBITSLOSSLESS2) {
        EXPECT_EQ(pixelAt(image, 0, 0), 0x7F00007Fu);
        EXPECT_EQ(pixelAt(image, 1, 0), 0u);
    } else {
        EXPECT_EQ(pixelAt(image, 0, 0), RED);
        EXPECT_EQ(pixelAt(image, 1, 0), 0xFFFFFFFFu);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LosslessBitmaps,
                         ::testing::Values(LosslessCase{SWF_DEFINEBITSLOSSLESS, 3},
                                           LosslessCase{SWF_DEFINEBITSLOSSLESS, 5},
                                           LosslessCase{SWF_DEFINEBITSLOSSLESS2, 3},
                                           LosslessCase{SWF_DEFINEBITSLOSSLESS2, 5}),
                         [](const auto &info) {
                             return std::string(info.param.code == SWF_DEFINEBITSLOSSLESS
                                                    ? "Lossless"
                                                    : "Lossless2") +
                                    (info.param.format == 3 ? "ColourMapped" : "TrueColour");
                         });

TEST(LosslessBitmap, ColourMappedRowsArePaddedAndAnIndexPastTheTableTakesEntryZero) {
    // Width 3: each row holds 4 index bytes. The padding byte is 1 (blue), so a reader taking
    // rows of 3 bytes would shift the second row. Index 2 equals the entry count: entry 0.
    SwfWriter data;
    data.u8(0xFF).u8(0).u8(0); // entry 0 red
    data.u8(0).u8(0).u8(0xFF); // entry 1 blue
    data.u8(1).u8(0).u8(2).u8(1);
    data.u8(0).u8(1).u8(1).u8(1);
    ParsedMovie parsed(movieWith(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, 4, 3, 3, 2, 1,
                                                            swfCompress(data.bytes()))));
    const yxImage *image = bitmapAt(parsed, 4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 0, 0), BLUE);
    EXPECT_EQ(pixelAt(image, 1, 0), RED);
    EXPECT_EQ(pixelAt(image, 2, 0), RED);
    EXPECT_EQ(pixelAt(image, 0, 1), RED);
    EXPECT_EQ(pixelAt(image, 1, 1), BLUE);
    EXPECT_EQ(pixelAt(image, 2, 1), BLUE);
    EXPECT_TRUE(parsed.messages.warnings.empty());
}

TEST(LosslessBitmap, DataShorterThanTheRowsLeavesTheRestTransparent) {
    // 2 x 4 true colour whose data ends after one and a half rows: a whole zlib stream, so no
    // zlib error, only the warning.
    LosslessBitmap b;
    b.width = 2;
    b.height = 4;
    b.pixels.assign(8, GREEN);
    std::vector<uint8_t> data = losslessData(SWF_DEFINEBITSLOSSLESS, b);
    data.resize(12);
    ParsedMovie parsed(movieWith(
        defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, 2, 5, 2, 4, 0, swfCompress(data))
            .raw(nextBitmap())));
    const yxImage *image = bitmapAt(parsed, 2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 0, 0), GREEN);
    EXPECT_EQ(pixelAt(image, 1, 0), GREEN);
    EXPECT_EQ(pixelAt(image, 0, 1), GREEN);
    EXPECT_EQ(pixelAt(image, 1, 1), 0u);
    EXPECT_EQ(pixelAt(image, 0, 3), 0u);
    EXPECT_TRUE(anyContains(parsed.messages.warnings, "Bitmap 2: its data fills 1 of its 4 rows"));
    EXPECT_TRUE(parsed.messages.fatals.empty());
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

TEST(LosslessBitmap, CutZlibDataIsFatalAndTheImageKeepsWhatInflated) {
    // The compressed stream cut in half: zlib reports damaged data through yx_fatal; the handler
    // returns, the image holds the rows that inflated, the parse goes on.
    LosslessBitmap b;
    b.width = 64;
    b.height = 64;
    for (int i = 0; i < 64 * 64; ++i)
        b.pixels.push_back(0x01000000u * uint32_t(i * 7 % 251) | 0x3377FF);
    std::vector<uint8_t> compressed = swfCompress(losslessData(SWF_DEFINEBITSLOSSLESS, b));
    compressed.resize(compressed.size() / 2);
    ParsedMovie parsed(
        movieWith(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, 2, 5, 64, 64, 0, compressed)
                      .raw(nextBitmap())));
    ASSERT_EQ(parsed.messages.fatals.size(), 1u);
    EXPECT_EQ(parsed.messages.fatals[0], "Couldn't uncompress bits! (err: -3)\n");
    const yxImage *image = bitmapAt(parsed, 2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 0, 0), b.pixels[0] | 0xFF);
    EXPECT_EQ(pixelAt(image, 63, 63), 0u);
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

TEST(LosslessBitmap, DataInflatingPastTheBufferIsFatalNotAnOverflow) {
    // A 1 x 1 true-colour image (4 bytes, buffer 4 + 1272) whose data inflates to 64 KiB.
    std::vector<uint8_t> data(65536, 0x7F);
    ParsedMovie parsed(movieWith(
        defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS2, 2, 5, 1, 1, 0, swfCompress(data))));
    ASSERT_EQ(parsed.messages.fatals.size(), 1u);
    EXPECT_EQ(parsed.messages.fatals[0], "Couldn't uncompress bits! (err: -5)\n");
    const yxImage *image = bitmapAt(parsed, 2);
    ASSERT_NE(image, nullptr);
    // A = R = G = B = 0x7F, premultiplied: each byte (0x7F * 0x7F) >> 8 and alpha
    // (0xFF * 0x7F) >> 8.
    EXPECT_EQ(pixelAt(image, 0, 0), 0x3F3F3F7Eu);
}

struct HugeCase {
    int width;
    int height;
    const char *warning;
};

class HugeLossless : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeLossless, IsRefusedWithAWarningBeforeAnyAllocation) {
    ParsedMovie parsed(
        movieWith(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, 9, 5, GetParam().width,
                                             GetParam().height, 0, swfCompress({1, 2, 3}))
                      .raw(nextBitmap())));
    EXPECT_EQ(bitmapAt(parsed, 9), nullptr);
    EXPECT_TRUE(anyContains(parsed.messages.warnings, GetParam().warning));
    EXPECT_TRUE(parsed.messages.fatals.empty());
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HugeLossless,
    ::testing::Values(HugeCase{65535, 65535,
                               "Bitmap 9 is 65535 x 65535 pixels: an image is at most"},
                      HugeCase{16383, 65535, "more than the 16777216 a bitmap may have"},
                      HugeCase{4096, 4097, "more than the 16777216 a bitmap may have"}));

TEST(LosslessBitmap, TheMovieBitmapsTogetherHaveABound) {
    // Four bitmaps of the largest size fill the movie's allowance; the fifth is refused. Their
    // data is a stored zlib stream of nothing: a fatal error each, and transparent pixels.
    static_assert(MAX_MOVIE_BITMAP_PIXELS == 4 * MAX_BITMAP_PIXELS);
    SwfWriter blocks;
    for (int id = 1; id <= 5; ++id)
        blocks.raw(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, id, 5, 4096, 4096, 0,
                                              swfCompress({})));
    ParsedMovie parsed(movieWith(blocks));
    for (int id = 1; id <= 4; ++id)
        EXPECT_NE(bitmapAt(parsed, id), nullptr) << id;
    EXPECT_EQ(bitmapAt(parsed, 5), nullptr);
    EXPECT_TRUE(anyContains(parsed.messages.warnings, "Bitmap 5: the movie's bitmaps would pass"));
}

TEST(LosslessBitmap, AHeaderCutByTheBlockEndIsIgnored) {
    ParsedMovie parsed(movieWith(SwfWriter()
                                     .block(SWF_DEFINEBITSLOSSLESS, SwfWriter().u16(3).u8(5).u16(2))
                                     .raw(nextBitmap())));
    EXPECT_EQ(bitmapAt(parsed, 3), nullptr);
    EXPECT_TRUE(parsed.messages.warnings.empty());
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

TEST(JpegBitmap, DefineBitsJPEG2DecodesAJpegMadeWithLibjpeg) {
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, jpegEncode(quadrants()))));
    expectQuadrants(bitmapAt(parsed, 5));
    EXPECT_TRUE(parsed.messages.warnings.empty());
}

// libjpeg's own decode of the datastream as RGB samples, each pixel 0xRRGGBBFF.
std::vector<uint32_t> libjpegPixels(const std::vector<uint8_t> &jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> row(size_t(cinfo.output_width) * 3);
    std::vector<uint32_t> pixels;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (size_t x = 0; x < cinfo.output_width; ++x)
            pixels.push_back(uint32_t{row[3 * x]} << 24 | uint32_t{row[3 * x + 1]} << 16 |
                             uint32_t{row[3 * x + 2]} << 8 | 0xFF);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

class JpegColourSpaces : public ::testing::TestWithParam<JpegColours> {};

TEST_P(JpegColourSpaces, EveryPixelIsWhatLibjpegDecodesAsRgb) {
    // Noise, so that every sample differs; greyscale gives red, green and blue the one sample.
    const RgbImage noise = rgbImage(40, 24, [](int x, int y) {
        return (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) & 0xFFFFFFu;
    });
    const std::vector<uint8_t> jpeg = jpegEncode(noise, 90, GetParam());
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, jpeg)));
    const yxImage *image = bitmapAt(parsed, 5);
    ASSERT_NE(image, nullptr);
    const std::vector<uint32_t> expected = libjpegPixels(jpeg);
    ASSERT_EQ(expected.size(), 40u * 24u);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pixelAt(image, x, y), expected[size_t(y) * 40 + size_t(x)]) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Table, JpegColourSpaces, ::testing::Values(JPEG_COLOUR, JPEG_GREY));

TEST(JpegBitmap, ACmykJpegTakesItsFirstThreeSamples) {
    // No RGB conversion exists for CMYK: the first three samples stand for red, green and blue.
    const RgbImage flat = rgbImage(16, 16, [](int, int) { return 0xC08040u; });
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, jpegEncode(flat, 95, JPEG_CMYK))));
    const yxImage *image = bitmapAt(parsed, 5);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(near(pixelAt(image, 8, 8), 0xC08040FF, 4));
}

TEST(JpegBitmap, JPEGTablesAndDefineBitsShareOneDecompressor) {
    // Two DefineBits after one JPEGTables, with a DefineBitsJPEG2 between them that uses the
    // same input buffer.
    const JpegParts parts = jpegEncodeAbbreviated(quadrants());
    SwfWriter blocks;
    blocks.raw(jpegTablesBlock(parts.tables)).raw(defineBitsBlock(1, parts.image));
    blocks.raw(defineBitsJPEG2Block(2, jpegEncode(quadrants(), 50)));
    blocks.raw(defineBitsBlock(3, parts.image));
    ParsedMovie parsed(movieWith(blocks));
    expectQuadrants(bitmapAt(parsed, 1));
    expectQuadrants(bitmapAt(parsed, 2));
    expectQuadrants(bitmapAt(parsed, 3));
    EXPECT_TRUE(parsed.messages.warnings.empty());
}

TEST(JpegBitmap, DefineBitsWithoutJPEGTablesDefinesNothing) {
    const JpegParts parts = jpegEncodeAbbreviated(quadrants());
    ParsedMovie parsed(movieWith(defineBitsBlock(1, parts.image).raw(nextBitmap())));
    EXPECT_EQ(bitmapAt(parsed, 1), nullptr);
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

TEST(JpegBitmap, DataBeginningWithAnEndMarkerDecodesTheImageAfterIt) {
    std::vector<uint8_t> jpeg = {0xFF, 0xD9, 0xFF, 0xD8};
    const std::vector<uint8_t> image = jpegEncode(quadrants());
    jpeg.insert(jpeg.end(), image.begin(), image.end());
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, jpeg)));
    expectQuadrants(bitmapAt(parsed, 5));
}

TEST(JpegBitmap, JPEG2BlockWithTablesAheadOfTheImageDecodes) {
    // A tables-only datastream, then the abbreviated image: the JPEG2 form some writers use.
    const JpegParts parts = jpegEncodeAbbreviated(quadrants());
    std::vector<uint8_t> jpeg = parts.tables;
    jpeg.insert(jpeg.end(), parts.image.begin(), parts.image.end());
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, jpeg)));
    expectQuadrants(bitmapAt(parsed, 5));
}

TEST(JpegBitmap, JPEG3AlphaOf0And255) {
    // Left half alpha 0: transparent black exactly. Right half 255: the JPEG's own pixels.
    const std::vector<uint8_t> jpeg = jpegEncode(quadrants());
    std::vector<uint8_t> alpha(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            alpha[size_t(y) * 32 + size_t(x)] = x < 16 ? 0 : 255;
    ParsedMovie parsed(
        movieWith(defineBitsJPEG3Block(6, jpeg, alpha).raw(defineBitsJPEG2Block(7, jpeg))));
    const yxImage *withAlpha = bitmapAt(parsed, 6);
    const yxImage *opaque = bitmapAt(parsed, 7);
    ASSERT_NE(withAlpha, nullptr);
    ASSERT_NE(opaque, nullptr);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(pixelAt(withAlpha, x, y), x < 16 ? 0u : pixelAt(opaque, x, y))
                << x << "," << y;
    EXPECT_TRUE(parsed.messages.warnings.empty());
    EXPECT_TRUE(parsed.messages.fatals.empty());
}

TEST(JpegBitmap, JPEG3AlphaThatDoesNotInflateIsFatalAndTransparent) {
    const std::vector<uint8_t> jpeg = jpegEncode(quadrants());
    ParsedMovie parsed(
        movieWith(defineBitsJPEG3RawBlock(6, jpeg, {0x78, 0x9C, 0x01}).raw(nextBitmap())));
    ASSERT_EQ(parsed.messages.fatals.size(), 1u);
    EXPECT_EQ(parsed.messages.fatals[0].rfind("Couldn't uncompress bits! (err: ", 0), 0u);
    const yxImage *image = bitmapAt(parsed, 6);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelAt(image, 20, 20), 0u);
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

TEST(JpegBitmap, AJpegCutInTheMiddleKeepsItsTopRowsAndStopsAtTheBlockEnd) {
    // 64 x 256 of noise (so that the scan, not the tables, makes most of the data), cut at half:
    // the rows decoded before the data ran out are those of the whole JPEG, the rest is
    // transparent, and the decoder never reads the next block (a bitmap that is whole).
    const RgbImage noise = rgbImage(64, 256, [](int x, int y) {
        return (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) & 0xFFFFFFu;
    });
    const std::vector<uint8_t> whole = jpegEncode(noise);
    std::vector<uint8_t> cut = whole;
    cut.resize(cut.size() / 2);
    ParsedMovie parsed(movieWith(
        defineBitsJPEG2Block(4, whole).raw(defineBitsJPEG2Block(5, cut)).raw(nextBitmap())));
    const yxImage *full = bitmapAt(parsed, 4);
    const yxImage *image = bitmapAt(parsed, 5);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(image, nullptr);
    int opaqueRows = 0;
    while (opaqueRows < 256 && pixelAt(image, 0, opaqueRows) != 0)
        ++opaqueRows;
    EXPECT_GT(opaqueRows, 64);
    EXPECT_LT(opaqueRows, 192);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 64; ++x) {
            if (y < opaqueRows - 16) {
                ASSERT_EQ(pixelAt(image, x, y), pixelAt(full, x, y)) << x << "," << y;
            } else if (y >= opaqueRows) {
                ASSERT_EQ(pixelAt(image, x, y), 0u) << x << "," << y;
            }
        }
    EXPECT_TRUE(anyContains(parsed.messages.warnings, "Bitmap 5: the JPEG data ends at row " +
                                                          std::to_string(opaqueRows) +
                                                          " of 256; the rest is transparent"));
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
    EXPECT_EQ(pixelAt(bitmapAt(parsed, NEXT_ID), 0, 0), RED);
}

TEST(JpegBitmap, AJpegCutInsideItsHeaderDefinesNothing) {
    std::vector<uint8_t> jpeg = jpegEncode(quadrants());
    jpeg.resize(40);
    const JpegParts parts = jpegEncodeAbbreviated(quadrants());
    std::vector<uint8_t> image = parts.image;
    image.resize(12);
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, jpeg)
                                     .raw(jpegTablesBlock(parts.tables))
                                     .raw(defineBitsBlock(6, image))
                                     .raw(defineBitsBlock(7, parts.image))
                                     .raw(nextBitmap())));
    EXPECT_EQ(bitmapAt(parsed, 5), nullptr);
    EXPECT_EQ(bitmapAt(parsed, 6), nullptr);
    EXPECT_FALSE(parsed.messages.warnings.empty());
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

TEST(JpegBitmap, AnEmptyDatastreamIsAnEmptyImage) {
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, {0xFF, 0xD8, 0xFF, 0xD9})));
    EXPECT_EQ(bitmapAt(parsed, 5), nullptr);
    EXPECT_TRUE(anyContains(parsed.messages.warnings, "empty jpeg image"));
}

TEST(JpegBitmap, DataThatIsNoJpegGivesLibjpegsMessage) {
    ParsedMovie parsed(
        movieWith(defineBitsJPEG2Block(5, {1, 2, 3, 4, 5, 6, 7, 8}).raw(nextBitmap())));
    EXPECT_EQ(bitmapAt(parsed, 5), nullptr);
    EXPECT_TRUE(anyContains(parsed.messages.warnings, "Not a JPEG file"));
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}

TEST(JpegBitmap, AJpegClaimingMorePixelsThanTheBoundIsRefused) {
    // The frame header of a 16 x 16 JPEG rewritten to claim 8000 x 8000.
    std::vector<uint8_t> jpeg = jpegEncode(rgbImage(16, 16, [](int, int) { return 0xFFFFFFu; }));
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 8000 >> 8;
            jpeg[i + 6] = 8000 & 0xff;
            jpeg[i + 7] = 8000 >> 8;
            jpeg[i + 8] = 8000 & 0xff;
            break;
        }
    }
    ParsedMovie parsed(movieWith(defineBitsJPEG2Block(5, jpeg).raw(nextBitmap())));
    EXPECT_EQ(bitmapAt(parsed, 5), nullptr);
    EXPECT_TRUE(anyContains(parsed.messages.warnings,
                            "Bitmap 5 is 8000 x 8000 pixels: more than the 16777216"));
    EXPECT_NE(bitmapAt(parsed, NEXT_ID), nullptr);
}
