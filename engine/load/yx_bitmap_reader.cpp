// What the bitmap readers share: the bitmap character, the bounds on bitmap pixels, storing a
// decoded image and inflating pixel data.
#include "yx_bitmap_reader.h"

#include "yx_bitmap_character.h"
#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_limits.h"
#include "yx_movie.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

// Wraps decoded images as dictionary characters, limits how many pixels a bitmap and a whole movie
// may have, and inflates compressed pixel data. The movie's running total lives in the stream:
// yx_allowBitmapSize only compares against it and yx_defineBitmap adds to it, so the check has to
// come before the define for the limit to hold. An image handed to yx_defineBitmap belongs to the
// new character, and is freed when that character's destroy operation runs.
void destroyBitmapCharacter(yxCharacter *character) {
    yxBitmapCharacter *bitmap = static_cast<yxBitmapCharacter *>(character);
    yxImage_free(bitmap->image);
    delete bitmap;
}

} // namespace

yxBitmapCharacter *yxBitmapCharacter_new(yxImage *image, int blockCode, int format) {
    yxBitmapCharacter *bitmap = new yxBitmapCharacter;
    bitmap->type = CHARACTER_BITMAP;
    // Deleting through the base type alone would not free the image, so the character carries the
    // function that knows its full type.
    bitmap->destroy = destroyBitmapCharacter;
    bitmap->image = image;
    bitmap->blockCode = blockCode;
    bitmap->format = format;
    return bitmap;
}

const char *yxBitmapCharacter_kind(const yxBitmapCharacter *bitmap) {
    switch (bitmap->blockCode) {
    case BLOCK_DEFINEBITS:
        return "JPEG with shared tables";
    case BLOCK_DEFINEBITSJPEG2:
        return "JPEG";
    case BLOCK_DEFINEBITSJPEG3:
        return "JPEG with alpha";
    case BLOCK_DEFINEBITSLOSSLESS:
        return bitmap->format == 3 ? "lossless colour-mapped" : "lossless true colour";
    case BLOCK_DEFINEBITSLOSSLESS2:
        return bitmap->format == 3 ? "lossless colour-mapped with alpha"
                                   : "lossless true colour with alpha";
    default:
        return "bitmap";
    }
}

bool yx_allowBitmapSize(yxInputStream *s, int id, int64_t width, int64_t height) {
    // Checking each side first rejects negative sizes and keeps the product below small enough for
    // 64 bits. A zero width or height passes.
    if (width < 0 || height < 0 || width > IMAGE_MAX_WIDTH || height > IMAGE_MAX_HEIGHT) {
        yx_warning("Bitmap %d is %lld x %lld pixels: an image is at most %d x %d; not defined", id,
                   static_cast<long long>(width), static_cast<long long>(height), IMAGE_MAX_WIDTH,
                   IMAGE_MAX_HEIGHT);
        return false;
    }
    const int64_t pixels = width * height;
    if (pixels > MAX_BITMAP_PIXELS) {
        yx_warning("Bitmap %d is %lld x %lld pixels: more than the %lld a bitmap may have; not "
                   "defined",
                   id, static_cast<long long>(width), static_cast<long long>(height),
                   static_cast<long long>(MAX_BITMAP_PIXELS));
        return false;
    }
    // A total exactly at the limit is still accepted. Nothing is added here, so a refused bitmap
    // uses up none of the movie's allowance.
    if (s->bitmapPixels + pixels > MAX_MOVIE_BITMAP_PIXELS) {
        // Reported once: past the bound every further bitmap of the movie is refused.
        if (!s->bitmapLimitReported)
            yx_warning("Bitmap %d: the movie's bitmaps would pass %lld pixels; it and the bitmaps "
                       "after it past that are not defined",
                       id, static_cast<long long>(MAX_MOVIE_BITMAP_PIXELS));
        s->bitmapLimitReported = true;
        return false;
    }
    return true;
}

void yx_defineBitmap(yxMovie *movie, yxInputStream *s, int id, yxImage *image, int blockCode,
                     int format) {
    // Counts the image's real dimensions, not those a header announced, and reads them before the
    // character takes the image over.
    s->bitmapPixels += int64_t{yxImage_getWidth(image)} * yxImage_getHeight(image);
    yxMovie_addCharacter(movie, id, yxBitmapCharacter_new(image, blockCode, format));
}

size_t yx_inflateBitmapData(yxInputStream *s, int64_t count, size_t capacity,
                            std::unique_ptr<uint8_t[]> &out) {
    // A negative count, as when a block is shorter than its fixed fields, is read as zero bytes.
    const std::vector<uint8_t> compressed = yxInputStream_readBlock(s, std::max<int64_t>(count, 0));
    // At least one byte is allocated, so out is non-null even for a capacity of 0. The buffer is
    // not cleared, so bytes past the returned count hold no defined value.
    out.reset(new uint8_t[std::max<size_t>(capacity, 1)]);
    uLongf length = static_cast<uLongf>(capacity);
    // uncompress writes at most length bytes: data that inflates to more stops there with
    // Z_BUF_ERROR, and length is what it wrote in every case.
    const int result =
        uncompress(out.get(), &length, compressed.data(), static_cast<uLong>(compressed.size()));
    if (result != Z_OK) yx_fatal("Couldn't uncompress bits! (err: %i)\n", result);
    return std::min<size_t>(length, capacity);
}
