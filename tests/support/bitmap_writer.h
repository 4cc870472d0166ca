// Bitmap blocks for tests, fuzzer inputs and benchmarks: JPEG datastreams encoded with libjpeg
// (whole, or as the tables-only and abbreviated pair that JPEGTables and DefineBits hold), the
// JPEG blocks around them, lossless bitmaps in both formats with their zlib data, and a rectangle
// shape with a bitmap fill. Like the SWF writer, no dependency on the engine.
#pragma once

#include "swf_writer.h"

#include <cstdint>
#include <vector>

// Bitmap block codes.
enum {
    SWF_DEFINEBITS = 6,
    SWF_JPEGTABLES = 8,
    SWF_DEFINEBITSLOSSLESS = 20,
    SWF_DEFINEBITSJPEG2 = 21,
    SWF_DEFINEBITSJPEG3 = 35,
    SWF_DEFINEBITSLOSSLESS2 = 36,
};

// An image to encode: width x height colours 0xRRGGBB, row by row, top first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// An image of the size whose pixel (x, y) is colour(x, y).
template <typename F> RgbImage rgbImage(int width, int height, F colour) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(colour(x, y));
    return image;
}

// The colours a JPEG is encoded in: YCbCr from the RGB colours (subsampled 2x2), one grey
// sample (the colour's low byte), or four CMYK samples (the colour's three bytes and 0x40).
enum JpegColours { JPEG_COLOUR, JPEG_GREY, JPEG_CMYK };
// A whole baseline JPEG datastream (SOI, tables, image, EOI).
std::vector<uint8_t> jpegEncode(const RgbImage &image, int quality = 90,
                                JpegColours colours = JPEG_COLOUR);
// The same encoding split as a tables-only datastream (SOI, tables, EOI) and an abbreviated
// one without tables (SOI, frame, scan, EOI).
struct JpegParts {
    std::vector<uint8_t> tables;
    std::vector<uint8_t> image;
};
JpegParts jpegEncodeAbbreviated(const RgbImage &image, int quality = 90);

// Whole blocks (header and body).
SwfWriter jpegTablesBlock(const std::vector<uint8_t> &tables);
SwfWriter defineBitsBlock(int id, const std::vector<uint8_t> &image);
SwfWriter defineBitsJPEG2Block(int id, const std::vector<uint8_t> &jpeg);
// The alpha plane (width x height bytes) is compressed here; alphaData, when given, replaces
// the compressed plane as it is (for damaged data).
SwfWriter defineBitsJPEG3Block(int id, const std::vector<uint8_t> &jpeg,
                               const std::vector<uint8_t> &alpha);
SwfWriter defineBitsJPEG3RawBlock(int id, const std::vector<uint8_t> &jpeg,
                                  const std::vector<uint8_t> &alphaData);

// A lossless bitmap as the file holds it. Colour-mapped (format 3): table entries 0xRRGGBBAA
// (the alpha byte written only by code 36) and one index a pixel, row by row (the writer pads
// the rows). True colour (format 5): pixels 0xRRGGBBAA (the alpha byte written first by code
// 36, a zero byte in its place by code 20).
struct LosslessBitmap {
    int format = 5;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> table;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> pixels;
};
// The uncompressed data of the bitmap for the code (20 or 36).
std::vector<uint8_t> losslessData(int code, const LosslessBitmap &bitmap);
SwfWriter defineBitsLosslessBlock(int code, int id, const LosslessBitmap &bitmap);
// The block with the fields given and compressedData as its zlib data (for damaged data).
SwfWriter defineBitsLosslessRawBlock(int code, int id, int format, int width, int height,
                                     int tableSize, const std::vector<uint8_t> &compressedData);

// DefineShape3 of the rectangle (twips) filled with the bitmap (fillType SWF_FILL_BITMAP_CLIPPED
// or SWF_FILL_BITMAP_REPEAT) through the fill matrix.
SwfWriter bitmapRectShape(int id, int bitmapId, int fillType, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, const SwfMatrix &fillMatrix);
