/*
 * Encodes test images to JPEG in memory with libjpeg and lays out SWF bitmap blocks around JPEG or
 * lossless data. An encode builds one Compressor, points it at a memory buffer, feeds it rows and
 * copies the bytes out before the buffer is freed. The block builders write their fields into a
 * SwfWriter body and wrap it with its block code. The JPEG3 and lossless builders compress their
 * plain data and hand it to the raw variants, so sound and damaged blocks share one layout.
 */
#include "bitmap_writer.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The compressor writes into one growing memory buffer (jpeg_mem_dest). The images are made by
// the tests themselves, so a libjpeg error is a broken test: it is printed and the program ends.
struct Compressor {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    const int components;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;

    // The order of the calls matters. The error manager is set first because jpeg_create_compress
    // can already report an error through it. The input colour space is set before
    // jpeg_set_defaults, which derives the JPEG's own colour space from it, and the quality comes
    // last because the defaults would overwrite it.
    Compressor(const RgbImage &image, int quality, JpegColours colours = JPEG_COLOUR)
        : components(colours == JPEG_GREY   ? 1
                     : colours == JPEG_CMYK ? 4
                                            : 3) {
        cinfo.err = jpeg_std_error(&error);
        // libjpeg does not expect error_exit to return, so the handler has to end the program.
        error.error_exit = [](j_common_ptr c) {
            char text[JMSG_LENGTH_MAX];
            (*c->err->format_message)(c, text);
            fprintf(stderr, "bitmap_writer: libjpeg: %s\n", text);
            abort();
        };
        jpeg_create_compress(&cinfo);
        cinfo.image_width = static_cast<JDIMENSION>(image.width);
        cinfo.image_height = static_cast<JDIMENSION>(image.height);
        cinfo.input_components = components;
        cinfo.in_color_space = colours == JPEG_GREY   ? JCS_GRAYSCALE
                               : colours == JPEG_CMYK ? JCS_CMYK
                                                      : JCS_RGB;
        jpeg_set_defaults(&cinfo);
        // TRUE keeps the quantisation values within 255, as baseline JPEG requires.
        jpeg_set_quality(&cinfo, quality, TRUE);
    }
    ~Compressor() {
        jpeg_destroy_compress(&cinfo);
        // jpeg_destroy_compress does not release the buffer that jpeg_mem_dest allocated; it
        // belongs to the caller.
        free(buffer);
    }
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;

    // Starts a new output datastream and drops the previous one, so copy that out with bytes()
    // first. The null pointer and zero size make libjpeg allocate a buffer of its own.
    void toMemory() {
        free(buffer);
        buffer = nullptr;
        size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
    }
    // Valid once a datastream is finished, since libjpeg stores the final pointer and size at that
    // point.
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(buffer, buffer + size); }

    void writeImage(const RgbImage &image, bool writeTables) {
        jpeg_start_compress(&cinfo, writeTables ? TRUE : FALSE);
        std::vector<JSAMPLE> row(size_t(image.width) * size_t(components));
        // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
        while (cinfo.next_scanline < cinfo.image_height) {
            const int y = static_cast<int>(cinfo.next_scanline);
            for (int x = 0; x < image.width; ++x) {
                const uint32_t c = image.at(x, y);
                JSAMPLE *p = &row[size_t(x) * size_t(components)];
                if (components == 1) {
                    // The cast keeps the low byte: 0x123456 gives the grey sample 0x56.
                    p[0] = JSAMPLE(c);
                    continue;
                }
                p[0] = JSAMPLE(c >> 16);
                p[1] = JSAMPLE(c >> 8);
                p[2] = JSAMPLE(c);
                if (components == 4) p[3] = 0x40;
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
    }
};

SwfWriter block(int code, const SwfWriter &body) { return SwfWriter().block(code, body, true); }

} // namespace

std::vector<uint8_t> jpegEncode(const RgbImage &image, int quality, JpegColours colours) {
    Compressor c(image, quality, colours);
    c.toMemory();
    c.writeImage(image, true);
    return c.bytes();
}

// Both parts must come from the same Compressor: jpeg_write_tables marks the tables as sent, and
// writeImage with false then leaves them out of the image.
JpegParts jpegEncodeAbbreviated(const RgbImage &image, int quality) {
    Compressor c(image, quality);
    JpegParts parts;
    c.toMemory();
    jpeg_write_tables(&c.cinfo);
    parts.tables = c.bytes();
    c.toMemory();
    c.writeImage(image, false); // the tables are marked written: left out
    parts.image = c.bytes();
    return parts;
}

SwfWriter jpegTablesBlock(const std::vector<uint8_t> &tables) {
    return block(SWF_JPEGTABLES, SwfWriter().raw(tables));
}

SwfWriter defineBitsBlock(int id, const std::vector<uint8_t> &image) {
    return block(SWF_DEFINEBITS, SwfWriter().u16(id).raw(image));
}

SwfWriter defineBitsJPEG2Block(int id, const std::vector<uint8_t> &jpeg) {
    return block(SWF_DEFINEBITSJPEG2, SwfWriter().u16(id).raw(jpeg));
}

SwfWriter defineBitsJPEG3RawBlock(int id, const std::vector<uint8_t> &jpeg,
                                  const std::vector<uint8_t> &alphaData) {
    SwfWriter body;
    // The JPEG's length comes before it because the alpha data follows with no marker between
    // them.
    body.u16(id).u32(static_cast<uint32_t>(jpeg.size())).raw(jpeg).raw(alphaData);
    return block(SWF_DEFINEBITSJPEG3, body);
}

SwfWriter defineBitsJPEG3Block(int id, const std::vector<uint8_t> &jpeg,
                               const std::vector<uint8_t> &alpha) {
    return defineBitsJPEG3RawBlock(id, jpeg, swfCompress(alpha));
}

// Format 3 writes the colour table and then the indices; other formats write the pixels. The bytes
// are not compressed yet.
std::vector<uint8_t> losslessData(int code, const LosslessBitmap &b) {
    const bool withAlpha = code == SWF_DEFINEBITSLOSSLESS2;
    SwfWriter data;
    if (b.format == 3) {
        for (uint32_t c : b.table) {
            data.u8(c >> 24).u8((c >> 16) & 0xff).u8((c >> 8) & 0xff);
            if (withAlpha) data.u8(c & 0xff);
        }
        // Rounds the row up to a multiple of four: width 5 gives 8, so three zero bytes follow
        // each row, while width 4 stays 4. The indices themselves are unpadded and must number
        // width x height.
        const int padded = (b.width + 3) & ~3;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < padded; ++x)
                data.u8(x < b.width ? b.indices[size_t(y) * size_t(b.width) + size_t(x)] : 0);
    } else {
        // Four bytes a pixel need no row padding. 0x11223344 becomes 44 11 22 33 with alpha and 00
        // 11 22 33 without.
        for (uint32_t c : b.pixels)
            data.u8(withAlpha ? c & 0xff : 0).u8(c >> 24).u8((c >> 16) & 0xff).u8((c >> 8) & 0xff);
    }
    return data.bytes();
}

SwfWriter defineBitsLosslessRawBlock(int code, int id, int format, int width, int height,
                                     int tableSize, const std::vector<uint8_t> &compressedData) {
    SwfWriter body;
    body.u16(id).u8(format).u16(width).u16(height);
    // The table size byte exists in format 3 alone; for other formats tableSize is ignored.
    if (format == 3) body.u8(tableSize);
    body.raw(compressedData);
    return block(code, body);
}

SwfWriter defineBitsLosslessBlock(int code, int id, const LosslessBitmap &b) {
    // The field holds the entry count less one, so a table of 256 colours is written as 255 and
    // fits the byte.
    const int tableSize = b.format == 3 ? static_cast<int>(b.table.size()) - 1 : 0;
    return defineBitsLosslessRawBlock(code, id, b.format, b.width, b.height, tableSize,
                                      swfCompress(losslessData(code, b)));
}

SwfWriter bitmapRectShape(int id, int bitmapId, int fillType, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, const SwfMatrix &fillMatrix) {
    SwfWriter body;
    body.u16(id).rect(x0, x1, y0, y1);
    body.styleCount(1).bitmapFill(fillType, bitmapId, fillMatrix).styleCount(0);
    // Index widths for the shape records: one bit for fills, none for lines. The styleChange call
    // below must pass the same widths.
    body.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = x0;
    start.moveY = y0;
    // Fill indices start at 1. The edges run right, down, left and up, which keeps the inside on
    // the fill1 side, and they end where they began.
    start.fill1 = 1;
    body.styleChange(start, 1, 0);
    body.straightEdge(x1 - x0, 0).straightEdge(0, y1 - y0).straightEdge(x0 - x1, 0);
    body.straightEdge(0, y0 - y1).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, body);
}
