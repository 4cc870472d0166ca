// The JPEG bitmaps: JPEGTables (code 8) and DefineBits (6), which share one decompressor for the
// whole parse, DefineBitsJPEG2 (21) and DefineBitsJPEG3 (35) with its zlib alpha plane, decoded
// through libjpeg with a source manager that reads the block from the input stream.
//
// libjpeg reports errors through an error exit that must not return; ours jumps back with
// longjmp to the function that called setjmp. A longjmp skips the destructors of every frame it
// leaves, so the functions between the setjmp and libjpeg (run*, decodeRows) and the source
// manager's operations hold no C++ object with a destructor: their state lives in plain records
// allocated before and freed after, by callers that own nothing across the jump.
//
// The source manager ends the decode when the block's bytes are used up: it then hands out an end
// of image marker, which makes libjpeg finish (libjpeg-turbo fills the rest of the entropy data
// with zeros); the reader stops reading rows at that point and leaves the rows from there on
// transparent. Asked again and again after that, it gives up with an error.
#include "yx_bitmap_reader.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_geometry.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_limits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr int INPUT_BUFFER_SIZE = 1024;
// Fills after the data was used up before the source gives up: libjpeg asks for at most a few
// (the entropy decoder stops at the marker, the marker reader takes the end of image).
constexpr int MAX_FILLS_AFTER_END = 16;

// Shared by every JPEG source: the engine decodes one JPEG at a time.
JOCTET inputBuffer[INPUT_BUFFER_SIZE];
const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};

struct JpegSource {
    jpeg_source_mgr pub;
    yxInputStream *stream;
    int64_t remaining; // block bytes not yet handed to the decoder
    bool firstFill;
    bool usedUp;     // the block's bytes ran out and the end marker was handed out
    int usedUpAtRow; // the output row being decoded then
    int fillsAfterEnd;
};

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    bool tooManyScans;
    char message[JMSG_LENGTH_MAX + 64];
};

} // namespace

// One decompressor with its error manager, progress monitor and source: a plain record, so that
// nothing in it needs a destructor. A stream keeps the one JPEGTables sets up.
struct yxJPEGDecoder {
    jpeg_decompress_struct cinfo;
    JpegError error;
    jpeg_progress_mgr progress;
    JpegSource source;
};

namespace {

using JpegDecoder = yxJPEGDecoder;

enum JpegStatus {
    JPEG_OK,
    JPEG_EMPTY,   // no image in the data
    JPEG_REFUSED, // the image passes the bitmap bounds, or there is no memory for it
    JPEG_FAILED,  // libjpeg reported an error (error.message)
};

// One decode: what goes in and what comes out, kept outside the frames a longjmp leaves.
struct JpegRun {
    JpegDecoder *decoder;
    yxInputStream *stream;
    int id;
    yxImage *image;  // made by decodeRows; freed by the caller unless the result is JPEG_OK
    JSAMPLE *row;    // one row of samples, malloc'd by decodeRows; freed by the caller
    int rowsDecoded; // rows holding decoded data; the rest of the image is transparent
    bool noMemory;   // the image or the row could not be allocated
};

JpegSource *sourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<JpegSource *>(cinfo->src); }

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
    JpegSource *src = sourceOf(cinfo);
    const int want = static_cast<int>(std::min<int64_t>(src->remaining, INPUT_BUFFER_SIZE));
    const int got = want > 0 ? src->stream->read(src->stream, inputBuffer, want) : 0;
    if (got <= 0) {
        src->remaining = 0;
        if (!src->usedUp) {
            src->usedUp = true;
            src->usedUpAtRow = static_cast<int>(cinfo->output_scanline);
        }
        if (++src->fillsAfterEnd > MAX_FILLS_AFTER_END) ERREXIT(cinfo, JERR_INPUT_EOF);
        src->pub.next_input_byte = endOfImage;
        src->pub.bytes_in_buffer = sizeof endOfImage;
        return TRUE;
    }
    // Data that begins FF D9 FF D8 (an end marker before the start) reads as FF D8 FF D9: an
    // empty image, after which the real one follows.
    if (src->firstFill && got >= 4 && inputBuffer[1] == 0xD9 && inputBuffer[3] == 0xD8) {
        inputBuffer[1] = 0xD8;
        inputBuffer[3] = 0xD9;
    }
    src->firstFill = false;
    src->remaining -= got;
    src->pub.next_input_byte = inputBuffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    JpegSource *src = sourceOf(cinfo);
    const size_t n = static_cast<size_t>(count);
    if (n <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= n;
        return;
    }
    const int64_t beyond = std::min<int64_t>(int64_t(n - src->pub.bytes_in_buffer), src->remaining);
    src->pub.bytes_in_buffer = 0;
    yxInputStream_seek(src->stream, src->stream->position + beyond);
    src->remaining -= beyond;
}

void errorExit(j_common_ptr cinfo) {
    JpegError *error = reinterpret_cast<JpegError *>(cinfo->err);
    if (error->tooManyScans)
        snprintf(error->message, sizeof error->message, "JPEG has more than %d scans",
                 MAX_JPEG_SCANS);
    else
        (*cinfo->err->format_message)(cinfo, error->message);
    longjmp(error->jump, 1);
}

// libjpeg's warnings (corrupt data) go out as engine warnings, except once the data has run
// out: the reader says that itself.
void outputMessage(j_common_ptr cinfo) {
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->src && sourceOf(d)->usedUp) return;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    yx_warning("%s", text);
}

void monitorProgress(j_common_ptr cinfo) {
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > MAX_JPEG_SCANS) {
        reinterpret_cast<JpegError *>(cinfo->err)->tooManyScans = true;
        (*cinfo->err->error_exit)(cinfo);
    }
}

// Points the decoder's source at the next length bytes of the stream.
void startSource(JpegDecoder *d, yxInputStream *stream, int64_t length) {
    JpegSource &src = d->source;
    src.stream = stream;
    src.remaining = std::max<int64_t>(length, 0);
    src.usedUp = false;
    src.usedUpAtRow = 0;
    src.fillsAfterEnd = 0;
    // Bytes a previous block left in the buffer are not this block's.
    src.pub.next_input_byte = inputBuffer;
    src.pub.bytes_in_buffer = 0;
    d->error.tooManyScans = false;
    d->error.message[0] = '\0';
}

// A zeroed decoder with its managers set up; jpeg_create_decompress comes after the setjmp.
JpegDecoder *newDecoder() {
    JpegDecoder *d = static_cast<JpegDecoder *>(calloc(1, sizeof(JpegDecoder)));
    if (!d) return nullptr;
    d->cinfo.err = jpeg_std_error(&d->error.pub);
    d->error.pub.error_exit = errorExit;
    d->error.pub.output_message = outputMessage;
    d->progress.progress_monitor = monitorProgress;
    JpegSource &src = d->source;
    src.pub.init_source = initSource;
    src.pub.fill_input_buffer = fillInput;
    src.pub.skip_input_data = skipInput;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = termSource;
    src.firstFill = true;
    return d;
}

// Called only between jpeg_create_decompress and the end of use.
void attach(JpegDecoder *d) {
    d->cinfo.err = &d->error.pub;
    d->cinfo.src = &d->source.pub;
    d->cinfo.progress = &d->progress;
}

void freeDecoder(JpegDecoder *d) {
    if (!d) return;
    jpeg_destroy_decompress(&d->cinfo); // nothing for a decoder never created
    free(d);
}

// One row of samples as opaque pixels 0xRRGGBBFF: red, green and blue from the first three
// samples of each pixel, or the one grey sample for all three.
void convertRow(const JSAMPLE *in, uint32_t *out, int width, int components) {
    if (components == 3) {
        // The usual case, with a constant stride the compiler can vectorise.
        for (int x = 0; x < width; ++x)
            out[x] = uint32_t{in[3 * x]} << 24 | uint32_t{in[3 * x + 1]} << 16 |
                     uint32_t{in[3 * x + 2]} << 8 | 0xFFu;
    } else if (components > 3) {
        for (int x = 0; x < width; ++x, in += components)
            out[x] = uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | 0xFFu;
    } else {
        for (int x = 0; x < width; ++x, in += components)
            out[x] = uint32_t{in[0]} * 0x01010100u | 0xFFu;
    }
}

// The output colour space whose four samples a pixel lie in memory as the engine's 0xRRGGBBAA
// word (alpha 0xFF): libjpeg-turbo's colour conversion then writes the image rows itself.
// JCS_UNKNOWN where the library has no such space or cannot convert the JPEG's colours to it.
J_COLOR_SPACE directSpace(const jpeg_decompress_struct *cinfo) {
#if defined(JCS_ALPHA_EXTENSIONS) && defined(__BYTE_ORDER__)
    const J_COLOR_SPACE in = cinfo->jpeg_color_space;
    if (in == JCS_YCbCr || in == JCS_RGB || in == JCS_GRAYSCALE)
        return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? JCS_EXT_ABGR : JCS_EXT_RGBA;
#else
    (void)cinfo;
#endif
    return JCS_UNKNOWN;
}

// After the header: checks the size, starts the decompression and turns the rows into pixels
// until the last row or the end of the data. Runs under the caller's setjmp; owns nothing.
JpegStatus decodeRows(JpegRun *run) {
    j_decompress_ptr cinfo = &run->decoder->cinfo;
    if (!yx_allowBitmapSize(run->stream, run->id, cinfo->image_width, cinfo->image_height))
        return JPEG_REFUSED;
    const J_COLOR_SPACE direct = directSpace(cinfo);
    if (direct != JCS_UNKNOWN) cinfo->out_color_space = direct;
    jpeg_start_decompress(cinfo);
    const int width = static_cast<int>(cinfo->output_width);
    const int height = static_cast<int>(cinfo->output_height);
    const int components = cinfo->output_components;
    run->image = yxImage_new(width, height);
    if (direct == JCS_UNKNOWN)
        run->row = static_cast<JSAMPLE *>(malloc(size_t(std::max(width, 1)) * components));
    if (!run->image || (direct == JCS_UNKNOWN && !run->row)) {
        run->noMemory = true;
        return JPEG_REFUSED;
    }
    const JpegSource *src = &run->decoder->source;
    while (cinfo->output_scanline < cinfo->output_height && !src->usedUp) {
        uint32_t *out = yxImage_getRow(run->image, static_cast<int>(cinfo->output_scanline));
        JSAMPROW rows[1] = {direct != JCS_UNKNOWN ? reinterpret_cast<JSAMPROW>(out) : run->row};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1) break;
        if (direct == JCS_UNKNOWN) convertRow(run->row, out, width, components);
    }
    int decoded = static_cast<int>(cinfo->output_scanline);
    if (src->usedUp) decoded = std::min(decoded, src->usedUpAtRow);
    run->rowsDecoded = decoded;
    // Reading on to the end marker only when every row came; otherwise leave the image.
    if (decoded == height)
        jpeg_finish_decompress(cinfo);
    else
        jpeg_abort_decompress(cinfo);
    return JPEG_OK;
}

// DefineBitsJPEG2 and JPEG3: a decompressor of its own, created and destroyed here.
JpegStatus runStandalone(JpegRun *run) {
    JpegDecoder *d = run->decoder;
    if (setjmp(d->error.jump)) return JPEG_FAILED;
    jpeg_create_decompress(&d->cinfo);
    attach(d);
    int header = jpeg_read_header(&d->cinfo, FALSE);
    if (header != JPEG_HEADER_OK) {
        // A tables-only or empty datastream came first; the image must follow.
        const JpegSource &src = d->source;
        if (src.usedUp || (src.remaining == 0 && src.pub.bytes_in_buffer == 0)) return JPEG_EMPTY;
        header = jpeg_read_header(&d->cinfo, TRUE);
    }
    if (header != JPEG_HEADER_OK) return JPEG_EMPTY;
    return decodeRows(run);
}

// JPEGTables: creates the shared decompressor and loads the tables.
JpegStatus runTables(JpegDecoder *d, bool readTables) {
    if (setjmp(d->error.jump)) return JPEG_FAILED;
    jpeg_create_decompress(&d->cinfo);
    attach(d);
    if (readTables && jpeg_read_header(&d->cinfo, FALSE) != JPEG_HEADER_TABLES_ONLY) {
        // The block held an image as well: keep its tables, drop the rest.
        jpeg_abort_decompress(&d->cinfo);
    }
    return JPEG_OK;
}

// DefineBits: the shared decompressor reads the image with the tables it holds.
JpegStatus runShared(JpegRun *run) {
    JpegDecoder *d = run->decoder;
    if (setjmp(d->error.jump)) return JPEG_FAILED;
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) return JPEG_EMPTY;
    return decodeRows(run);
}

// libjpeg's error for data without an image reads as an empty image.
bool isEmptyError(const JpegDecoder *d) {
    return d->error.pub.msg_code == JERR_NO_IMAGE && !d->error.tooManyScans;
}

void reportTransparentRows(int id, int decoded, int height) {
    yx_warning("Bitmap %d: the JPEG data ends at row %d of %d; the rest is transparent", id,
               decoded, height);
}

// What a finished run gives: the image, or null after its message.
yxImage *finishRun(JpegRun &run, JpegStatus status) {
    free(run.row);
    run.row = nullptr;
    if (status == JPEG_FAILED && isEmptyError(run.decoder)) status = JPEG_EMPTY;
    if (status == JPEG_EMPTY) yx_warning("empty jpeg image");
    if (status == JPEG_FAILED) yx_warning("%s", run.decoder->error.message);
    if (run.noMemory) yx_warning("Bitmap %d: no memory for its pixels; not defined", run.id);
    if (status != JPEG_OK) {
        yxImage_free(run.image);
        return nullptr;
    }
    const int height = yxImage_getHeight(run.image);
    if (run.rowsDecoded < height) {
        for (int y = run.rowsDecoded; y < height; ++y)
            std::fill_n(yxImage_getRow(run.image, y), yxImage_getWidth(run.image), 0u);
        reportTransparentRows(run.id, run.rowsDecoded, height);
    }
    return run.image;
}

} // namespace

yxImage *decodeJPEG(yxInputStream *s, int64_t length, int id) {
    JpegDecoder *d = newDecoder();
    if (!d) return nullptr;
    startSource(d, s, length);
    JpegRun run{d, s, id, nullptr, nullptr, 0, false};
    const JpegStatus status = runStandalone(&run);
    yxImage *image = finishRun(run, status);
    freeDecoder(d);
    return image;
}

void yx_releaseJPEGTables(yxInputStream *s) {
    freeDecoder(s->jpegTables);
    s->jpegTables = nullptr;
}

void readJPEGTables(yxMovie *, yxInputStream *s, int length) {
    yx_releaseJPEGTables(s);
    JpegDecoder *d = newDecoder();
    if (!d) return;
    startSource(d, s, length);
    // An empty block sets up the decompressor without tables: the DefineBits blocks after it
    // then carry their own.
    if (runTables(d, length > 0) == JPEG_FAILED) {
        yx_warning("%s", d->error.message);
        freeDecoder(d);
        return;
    }
    s->jpegTables = d;
}

void readDefineBits(yxMovie *movie, yxInputStream *s, int length) {
    const int id = yxInputStream_readUInt16(s);
    if (id < 0 || !s->jpegTables) return;
    JpegDecoder *d = s->jpegTables;
    startSource(d, s, int64_t{length} - 2);
    JpegRun run{d, s, id, nullptr, nullptr, 0, false};
    JpegStatus status = runShared(&run);
    const bool keep = status != JPEG_FAILED || isEmptyError(d);
    yxImage *image = finishRun(run, status);
    if (!keep) {
        yx_releaseJPEGTables(s);
    } else if (!image || status != JPEG_OK) {
        // Back to the start state for the next DefineBits; the tables stay.
        jpeg_abort_decompress(&d->cinfo);
    }
    if (image) yx_defineBitmap(movie, s, id, image, BLOCK_DEFINEBITS, 0);
}

void readDefineBitsJPEG2(yxMovie *movie, yxInputStream *s, int length) {
    const int id = yxInputStream_readUInt16(s);
    if (id < 0) return;
    if (yxImage *image = decodeJPEG(s, int64_t{length} - 2, id))
        yx_defineBitmap(movie, s, id, image, BLOCK_DEFINEBITSJPEG2, 0);
}

void readDefineBitsJPEG3(yxMovie *movie, yxInputStream *s, int length) {
    const int64_t end = s->position + length;
    const int id = yxInputStream_readUInt16(s);
    const uint32_t alphaOffset = yxInputStream_readUInt32(s);
    if (id < 0 || length < 6) return;
    const int64_t jpegStart = s->position;
    yxImage *image = decodeJPEG(s, std::min<int64_t>(alphaOffset, end - jpegStart), id);
    if (!image) return;
    yxInputStream_seek(s, jpegStart + alphaOffset);
    const int width = yxImage_getWidth(image);
    const int height = yxImage_getHeight(image);
    const size_t pixels = size_t(width) * size_t(height);
    std::unique_ptr<uint8_t[]> alpha;
    const size_t inflated = yx_inflateBitmapData(s, end - s->position, pixels + 1272, alpha);
    for (int y = 0; y < height; ++y) {
        uint32_t *row = yxImage_getRow(image, y);
        const size_t rowStart = size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const size_t i = rowStart + size_t(x);
            const uint32_t a = i < inflated ? alpha[i] : 0;
            if (a != 255) row[x] = yxColor_scale(row[x], a);
        }
    }
    if (inflated < pixels)
        yx_warning("Bitmap %d: its alpha plane fills %zu of its %d rows; the rest is transparent",
                   id, width > 0 ? inflated / size_t(width) : size_t(0), height);
    yx_defineBitmap(movie, s, id, image, BLOCK_DEFINEBITSJPEG3, 0);
}
