// Decoding bitmaps at load time, each next to the work no decoder can avoid:
// - a 2048 x 1536 JPEG (made here with libjpeg) read by readDefineBitsJPEG2 into a premultiplied
//   image, next to libjpeg decoding the same bytes straight into an RGB buffer;
// - a 2048 x 1536 DefineBitsLossless2 bitmap (true colour with varying alpha, and colour-mapped)
//   inflated and converted by readDefineBitsLossless, next to zlib's uncompress of its data.
// The reader cases also time their comparison in every iteration (outside their own timing) and
// report both and their ratio as counters.
#include "bench_reporter.h"
#include "bitmap_writer.h"

#include "yx_bitmap_character.h"
#include "yx_bitmap_reader.h"
#include "yx_diagnostics.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_movie.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int WIDTH = 2048;
const int HEIGHT = 1536;
const int BITMAP_ID = 1;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ignoreMessage(const char *) {}

// A photo-like picture: smooth gradients with some fine detail, so the JPEG has the entropy
// data of a real image rather than flat blocks.
uint32_t pictureColour(int x, int y) {
    const uint32_t r = uint32_t(x * 255 / WIDTH);
    const uint32_t g = uint32_t(y * 255 / HEIGHT);
    const uint32_t b = uint32_t((x ^ y) & 0x3f) + uint32_t((x + y) * 128 / (WIDTH + HEIGHT));
    return r << 16 | g << 8 | (b & 0xff);
}

// The body of a bitmap block (what its reader reads) and its block code.
struct BitmapBlock {
    std::vector<uint8_t> body;
    std::vector<uint8_t> payload; // the JPEG datastream, or the lossless zlib data
    size_t rawBytes = 0;          // the lossless data uncompressed
};

const BitmapBlock &jpegBlock() {
    static const BitmapBlock block = [] {
        BitmapBlock b;
        b.payload = jpegEncode(rgbImage(WIDTH, HEIGHT, pictureColour), 85);
        b.body = SwfWriter().u16(BITMAP_ID).raw(b.payload).bytes();
        return b;
    }();
    return block;
}

LosslessBitmap losslessBitmap(int format) {
    LosslessBitmap bitmap;
    bitmap.format = format;
    bitmap.width = WIDTH;
    bitmap.height = HEIGHT;
    if (format == 3) {
        for (int i = 0; i < 256; ++i)
            bitmap.table.push_back(uint32_t(i) << 24 | uint32_t(255 - i) << 16 |
                                   uint32_t(i * 3 % 256) << 8 | uint32_t(i < 128 ? 255 : i));
        bitmap.indices.resize(size_t(WIDTH) * HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                bitmap.indices[size_t(y) * WIDTH + size_t(x)] = uint8_t((x / 8 + y / 8) & 0xff);
    } else {
        bitmap.pixels.resize(size_t(WIDTH) * HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                // Opaque mostly, with translucent and clear bands as a sprite sheet has.
                const uint32_t alpha = (y / 64) % 4 == 0 ? uint32_t(x * 255 / WIDTH) : 255;
                bitmap.pixels[size_t(y) * WIDTH + size_t(x)] = pictureColour(x, y) << 8 | alpha;
            }
    }
    return bitmap;
}

const BitmapBlock &losslessBlock(int format) {
    static BitmapBlock blocks[2];
    BitmapBlock &b = blocks[format == 3 ? 0 : 1];
    if (b.body.empty()) {
        const LosslessBitmap bitmap = losslessBitmap(format);
        const std::vector<uint8_t> raw = losslessData(SWF_DEFINEBITSLOSSLESS2, bitmap);
        b.rawBytes = raw.size();
        b.payload = swfCompress(raw);
        SwfWriter body;
        body.u16(BITMAP_ID).u8(format).u16(WIDTH).u16(HEIGHT);
        if (format == 3) body.u8(255);
        b.body = body.raw(b.payload).bytes();
    }
    return b;
}

// libjpeg alone: the datastream from memory into a new RGB buffer (new, as the reader's image
// is: both pay for fresh memory).
double libjpegSeconds(const std::vector<uint8_t> &jpeg) {
    const auto start = std::chrono::steady_clock::now();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) abort();
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t rowBytes = size_t(cinfo.output_width) * cinfo.output_components;
    std::unique_ptr<JSAMPLE[]> out(new JSAMPLE[rowBytes * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.get() + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.get());
    const double seconds = secondsSince(start);
    return seconds;
}

// zlib alone: the data into a new buffer (new, as the reader's image is).
double uncompressSeconds(const BitmapBlock &block) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<uint8_t[]> out(new uint8_t[block.rawBytes]);
    uLongf length = block.rawBytes;
    const int result =
        uncompress(out.get(), &length, block.payload.data(), uLong(block.payload.size()));
    benchmark::DoNotOptimize(out.get());
    const double seconds = secondsSince(start);
    if (result != Z_OK || length != block.rawBytes) abort();
    return seconds;
}

// Reads the block with the reader and checks that it stored a bitmap of the size.
template <typename Read>
double readerSeconds(benchmark::State &state, const BitmapBlock &block, Read read) {
    state.PauseTiming();
    yxInputStream *stream = yxInputStream_newMemory(block.body.data(), int(block.body.size()));
    yxMovie *movie = yxInputStream_getMovie(stream);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    read(movie, stream, int(block.body.size()));
    const double seconds = secondsSince(start);
    state.PauseTiming();
    const yxCharacter *c = yxMovie_getCharacter(movie, BITMAP_ID);
    if (!c || c->type != CHARACTER_BITMAP) {
        state.SkipWithError("the reader defined no bitmap");
    } else {
        const yxImage *image = static_cast<const yxBitmapCharacter *>(c)->image;
        if (yxImage_getWidth(image) != WIDTH || yxImage_getHeight(image) != HEIGHT)
            state.SkipWithError("the bitmap has the wrong size");
    }
    yxInputStream_destroy(stream);
    state.ResumeTiming();
    return seconds;
}

void setPixels(benchmark::State &state) {
    state.counters["pixels"] = double(WIDTH) * HEIGHT;
    state.SetItemsProcessed(int64_t(state.iterations()) * WIDTH * HEIGHT);
}

void BM_LibjpegDecode(benchmark::State &state) {
    const BitmapBlock &block = jpegBlock();
    for (auto _ : state)
        libjpegSeconds(block.payload);
    state.counters["jpeg_bytes"] = double(block.payload.size());
    setPixels(state);
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_ReadDefineBitsJPEG2(benchmark::State &state) {
    const BitmapBlock &block = jpegBlock();
    yx_setWarningHandler(ignoreMessage);
    double libjpegTotal = 0, readerTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        libjpegTotal += libjpegSeconds(block.payload);
        state.ResumeTiming();
        readerTotal += readerSeconds(state, block, readDefineBitsJPEG2);
    }
    const double n = double(state.iterations());
    state.counters["libjpeg_ms"] = libjpegTotal / n * 1e3;
    state.counters["reader_ms"] = readerTotal / n * 1e3;
    state.counters["reader_per_libjpeg"] = libjpegTotal > 0 ? readerTotal / libjpegTotal : 0;
    state.counters["jpeg_bytes"] = double(block.payload.size());
    setPixels(state);
    yx_setWarningHandler(nullptr);
}
BENCHMARK(BM_ReadDefineBitsJPEG2)->Unit(benchmark::kMillisecond);

// Argument: the lossless format (5 true colour, 3 colour-mapped).
void BM_Uncompress(benchmark::State &state) {
    const BitmapBlock &block = losslessBlock(int(state.range(0)));
    for (auto _ : state)
        uncompressSeconds(block);
    state.counters["data_bytes"] = double(block.rawBytes);
    setPixels(state);
}
BENCHMARK(BM_Uncompress)->Arg(5)->Arg(3)->Unit(benchmark::kMillisecond);

void readLossless2(yxMovie *movie, yxInputStream *stream, int length) {
    readDefineBitsLossless(movie, stream, length, 36);
}

void BM_ReadDefineBitsLossless2(benchmark::State &state) {
    const BitmapBlock &block = losslessBlock(int(state.range(0)));
    yx_setWarningHandler(ignoreMessage);
    yx_setFatalHandler(ignoreMessage);
    double uncompressTotal = 0, readerTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        uncompressTotal += uncompressSeconds(block);
        state.ResumeTiming();
        readerTotal += readerSeconds(state, block, readLossless2);
    }
    const double n = double(state.iterations());
    state.counters["uncompress_ms"] = uncompressTotal / n * 1e3;
    state.counters["reader_ms"] = readerTotal / n * 1e3;
    state.counters["reader_per_uncompress"] =
        uncompressTotal > 0 ? readerTotal / uncompressTotal : 0;
    state.counters["data_bytes"] = double(block.rawBytes);
    setPixels(state);
    yx_setWarningHandler(nullptr);
    yx_setFatalHandler(nullptr);
}
BENCHMARK(BM_ReadDefineBitsLossless2)->Arg(5)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.finish("bitmap_bench");
}
