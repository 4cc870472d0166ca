// Readers of the bitmap blocks: JPEGTables (code 8), DefineBits (6), DefineBitsJPEG2 (21),
// DefineBitsJPEG3 (35), DefineBitsLossless (20) and DefineBitsLossless2 (36). Each decodes its
// image at load time into a premultiplied yxImage stored under the block's id as a bitmap
// character. Form: reader (movie, stream, block length) with the stream at the block's body.
//
// Damaged data never stops the parse. A bitmap larger than its bound (yx_limits.h) is not
// defined; a lossless image or alpha plane whose data inflates to fewer bytes than its rows need,
// and a JPEG whose data ends before its last row, keep what was decoded and are completed with
// transparent pixels (with a warning). Data that does not inflate, or inflates to more than the
// header allows, is reported through yx_fatal ("Couldn't uncompress bits!"); when a replacement
// handler returns, the image is built from what was inflated.
#pragma once

#include <cstdint>
#include <memory>

struct yxImage;
struct yxInputStream;
struct yxMovie;

void readJPEGTables(yxMovie *movie, yxInputStream *stream, int length);
void readDefineBits(yxMovie *movie, yxInputStream *stream, int length);
void readDefineBitsJPEG2(yxMovie *movie, yxInputStream *stream, int length);
void readDefineBitsJPEG3(yxMovie *movie, yxInputStream *stream, int length);
// Codes 20 and 36 (the one with alpha).
void readDefineBitsLossless(yxMovie *movie, yxInputStream *stream, int length, int code);

// Decodes one JPEG datastream (possibly preceded by a tables-only or an empty one) from the next
// length bytes of the stream, for the bitmap with the id (named in messages). Null when there is
// no image, when libjpeg reports an error (its message through yx_warning) or when the image
// passes the bitmap bounds.
yxImage *decodeJPEG(yxInputStream *stream, int64_t length, int id);

// Frees the decompressor that JPEGTables set up for the stream, if any (the end of the parse).
void yx_releaseJPEGTables(yxInputStream *stream);

// Shared by the readers.

// True when a bitmap of the size may be defined: it fits an image and neither its own pixels nor
// the movie's bitmap pixels with it pass their bounds. Otherwise a warning naming the id.
bool yx_allowBitmapSize(yxInputStream *stream, int id, int64_t width, int64_t height);
// Stores the image under the id as a bitmap character and counts its pixels.
void yx_defineBitmap(yxMovie *movie, yxInputStream *stream, int id, yxImage *image, int blockCode,
                     int format);
// Reads count bytes of the block and inflates them with zlib's uncompress into out, a new buffer
// of capacity bytes. Returns how many bytes the data inflated to (only those are set); a zlib
// error goes through yx_fatal as "Couldn't uncompress bits! (err: %i)\n", and when the handler
// returns, what was inflated before the error counts.
size_t yx_inflateBitmapData(yxInputStream *stream, int64_t count, size_t capacity,
                            std::unique_ptr<uint8_t[]> &out);
