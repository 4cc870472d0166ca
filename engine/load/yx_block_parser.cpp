// The movie header, the inflation of compressed files and the top-level block loop.
#include "yx_block_parser.h"

#include "yx_bitmap_reader.h"
#include "yx_button_reader.h"
#include "yx_diagnostics.h"
#include "yx_font_reader.h"
#include "yx_input_stream.h"
#include "yx_library.h"
#include "yx_limits.h"
#include "yx_morph_reader.h"
#include "yx_movie.h"
#include "yx_shape_reader.h"
#include "yx_sound_reader.h"
#include "yx_timeline_readers.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Inflates a zlib stream as `uncompress` would with an output buffer of `capacity` bytes (Z_OK,
// or Z_BUF_ERROR when the data inflates to more, Z_DATA_ERROR when it is damaged or cut short),
// but grows the output as it arrives: a damaged header that claims a huge length costs only what
// the data really inflates to.
int inflateInto(const std::vector<uint8_t> &in, uint64_t capacity, std::vector<uint8_t> &out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return Z_MEM_ERROR;
    zs.next_in = const_cast<Bytef *>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    out.resize(std::min<uint64_t>(capacity, std::max<uint64_t>(65536, uint64_t{in.size()} * 4)));
    int result;
    for (;;) {
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
        result = inflate(&zs, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            result = Z_OK;
            break;
        }
        if (result == Z_NEED_DICT) {
            result = Z_DATA_ERROR;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) break;
        if (zs.avail_out == 0) {
            if (out.size() >= capacity) {
                result = Z_BUF_ERROR;
                break;
            }
            out.resize(std::min<uint64_t>(capacity, uint64_t{out.size()} * 2));
        } else if (zs.avail_in == 0) {
            result = Z_DATA_ERROR; // the data ends before the stream does
            break;
        }
    }
    out.resize(result == Z_OK ? zs.total_out : 0);
    inflateEnd(&zs);
    return result;
}

// Reports damage once through the warning handler and keeps the first report in the stream.
void reportDamage(yxInputStream *s, const char *format, ...) __attribute__((format(printf, 2, 3)));
void reportDamage(yxInputStream *s, const char *format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    yx_warning("%s", text);
    if (s->damage.empty()) s->damage = text;
}

// The data ended inside the header: the fields read so far are garbage.
int headerCutShort(yxInputStream *s, bool inflated) {
    const int64_t length = yxInputStream_getSourceLength(s);
    const char *source = inflated ? "the inflated body" : "the file";
    if (length == 0)
        reportDamage(s, "Movie header cut short: %s is empty", source);
    else if (length > 0)
        reportDamage(s, "Movie header cut short: %s ends after %lld byte%s", source,
                     static_cast<long long>(length), length == 1 ? "" : "s");
    else
        reportDamage(s, "Movie header cut short: %s ends inside it", source);
    return -1;
}

// Inflates the rest of the source into the stream's own buffer and switches the stream to it.
int inflateBody(yxInputStream *s, yxMovie *movie) {
    uint32_t claimed = yxInputStream_readUInt32(s);
    if (s->sourceEnded) return headerCutShort(s, false);
    if (claimed > MAX_INFLATED_LENGTH) {
        yx_warning("Compressed movie claims %u bytes uncompressed; refusing more than %u", claimed,
                   MAX_INFLATED_LENGTH);
        return -1;
    }
    // Input beyond what can inflate to the claimed length is never used by the inflater (no
    // deflate coding takes more than 15 bits per byte, plus block headers).
    int64_t inputLimit = 2 * int64_t{claimed} + 1024;
    std::vector<uint8_t> compressed = yxInputStream_readBlock(s, inputLimit);

    uint64_t capacity =
        std::min<uint64_t>(claimed, uint64_t{compressed.size()} * MAX_DEFLATE_RATIO + 64);
    std::vector<uint8_t> inflated;
    int result = inflateInto(compressed, capacity, inflated);
    if (result != Z_OK) {
        yx_warning("Compressed movie cannot be inflated (zlib error %i)", result);
        return -1;
    }
    const size_t inflatedLength = inflated.size();
    s->ownedSource = std::move(inflated);
    yxInputStream_setMemorySource(s, s->ownedSource.data(),
                                  static_cast<int>(s->ownedSource.size()));
    s->fileLength = static_cast<int>(inflatedLength);
    movie->bytesTotal = s->fileLength;
    return 0;
}

int readHeader(yxInputStream *s, yxMovie *movie) {
    s->sourceEnded = false;
    int first = yxInputStream_readUInt8(s);
    int second = yxInputStream_readUInt8(s);
    int third = yxInputStream_readUInt8(s);
    if (first == 'Z' && second == 'W' && third == 'S') {
        reportDamage(s, "LZMA-compressed movie (ZWS): a compression this engine does not read");
        return -1;
    }
    const bool signature = (first == 'C' || first == 'F') && second == 'W' && third == 'S';
    if (!signature) {
        // A short file whose bytes so far could start a signature is cut, not foreign.
        const bool couldStart = first < 0 || ((first == 'C' || first == 'F') && second < 0) ||
                                ((first == 'C' || first == 'F') && second == 'W' && third < 0);
        if (couldStart) return headerCutShort(s, false);
        reportDamage(s, "No FWS or CWS signature");
        return -1;
    }
    s->version = yxInputStream_readUInt8(s);
    if (first == 'F') {
        s->fileLength = static_cast<int32_t>(yxInputStream_readUInt32(s));
        movie->bytesTotal = s->fileLength;
        if (s->sourceEnded) return headerCutShort(s, false);
    } else if (inflateBody(s, movie) != 0) {
        return -1;
    }
    movie->bytesLoaded = movie->bytesTotal;

    s->sourceEnded = false;
    yxRect frame = yxInputStream_readRect(s);
    movie->width =
        static_cast<int32_t>(static_cast<uint32_t>(frame.xMax) - static_cast<uint32_t>(frame.xMin));
    movie->height =
        static_cast<int32_t>(static_cast<uint32_t>(frame.yMax) - static_cast<uint32_t>(frame.yMin));
    int fraction = yxInputStream_readUInt8(s);
    int whole = yxInputStream_readUInt8(s);
    s->frameRate = static_cast<float>(fraction / 256.0) + static_cast<float>(whole);
    movie->nFrames = yxInputStream_readUInt16(s);
    if (s->sourceEnded) return headerCutShort(s, first == 'C');
    return 0;
}

void dispatchTopLevel(yxMovie *movie, yxInputStream *s, int code, int length,
                      int32_t headerPosition) {
    switch (code) {
    case BLOCK_SHOWFRAME:
        yxMovie_showFrame(movie);
        break;
    case BLOCK_DEFINESHAPE:
    case BLOCK_DEFINESHAPE2:
    case BLOCK_DEFINESHAPE3:
        readDefineShape(movie, s, length, code);
        break;
    case BLOCK_DEFINEMORPHSHAPE:
        readDefineMorphShape(movie, s, length);
        break;
    case BLOCK_PLACEOBJECT:
        readPlaceObject(movie, s, length);
        break;
    case BLOCK_PLACEOBJECT2:
        readPlaceObject2(movie, s, length);
        break;
    case BLOCK_REMOVEOBJECT:
        readRemoveObject(movie, s, length);
        break;
    case BLOCK_REMOVEOBJECT2:
        readRemoveObject2(movie, s, length);
        break;
    case BLOCK_DOACTION:
        readDoAction(movie, s, length);
        break;
    case BLOCK_DOINITACTION:
        readDoInitAction(movie, s, length);
        break;
    case BLOCK_FRAMELABEL:
        readFrameLabel(movie, s, length);
        break;
    case BLOCK_DEFINESPRITE:
        readDefineSprite(movie, s, length);
        break;
    case BLOCK_SETBACKGROUNDCOLOR:
        readSetBackgroundColor(movie, s, length);
        break;
    case BLOCK_EXPORTASSETS:
        readExportAssets(movie, s, length);
        break;
    case BLOCK_IMPORTASSETS:
        readImportAssets(movie, s, length);
        break;
    case BLOCK_JPEGTABLES:
        readJPEGTables(movie, s, length);
        break;
    case BLOCK_DEFINEBITS:
        readDefineBits(movie, s, length);
        break;
    case BLOCK_DEFINEBITSJPEG2:
        readDefineBitsJPEG2(movie, s, length);
        break;
    case BLOCK_DEFINEBITSJPEG3:
        readDefineBitsJPEG3(movie, s, length);
        break;
    case BLOCK_DEFINEBITSLOSSLESS:
    case BLOCK_DEFINEBITSLOSSLESS2:
        readDefineBitsLossless(movie, s, length, code);
        break;
    case BLOCK_DEFINEFONT:
        readDefineFont(movie, s, length);
        break;
    case BLOCK_DEFINEFONT2:
        readDefineFont2(movie, s, length);
        break;
    case BLOCK_DEFINEFONTINFO:
    case BLOCK_DEFINEFONTINFO2:
        readDefineFontInfo(movie, s, length, code);
        break;
    case BLOCK_DEFINETEXT:
    case BLOCK_DEFINETEXT2:
        readDefineText(movie, s, length, code);
        break;
    case BLOCK_DEFINEEDITTEXT:
        readDefineEditText(movie, s, length);
        break;
    case BLOCK_DEFINEBUTTON:
        readDefineButton(movie, s, length);
        break;
    case BLOCK_DEFINEBUTTON2:
        readDefineButton2(movie, s, length);
        break;
    case BLOCK_DEFINESOUND:
        readDefineSound(movie, s, length);
        break;
    case BLOCK_STARTSOUND:
        readStartSound(movie, s, length);
        break;
    case BLOCK_SOUNDSTREAMHEAD:
    case BLOCK_SOUNDSTREAMHEAD2:
        readSoundStreamHead(movie, s, length);
        break;
    case BLOCK_SOUNDSTREAMBLOCK:
        readSoundStreamBlock(movie, s, length);
        break;
    default:
        // Blocks this loop knows but whose readers are not built in are skipped quietly, like
        // DefineButtonSound, Protect and EnableDebugger.
        if (!yx_isHandledBlock(code)) {
            yx_warning("Unrecognized block at 0x%x: type %i, length %i\n",
                       static_cast<unsigned>(headerPosition), code, length);
        }
        break;
    }
}

// A block that the data ends inside is reported; it is still handled with what is there.
void reportIfCut(yxInputStream *s, int64_t sourceLength, int code, int64_t length, int64_t start,
                 int32_t headerPosition) {
    if (sourceLength < 0 || length <= sourceLength - start) return;
    const int64_t present = std::max<int64_t>(sourceLength - start, 0);
    char block[48];
    if (std::strcmp(yx_blockName(code), "Unknown") == 0)
        snprintf(block, sizeof block, "a block of type %d", code);
    else
        snprintf(block, sizeof block, "the %s block", yx_blockName(code));
    reportDamage(s, "The data ends inside %s at 0x%x: %lld bytes long, %lld present", block,
                 static_cast<unsigned>(headerPosition), static_cast<long long>(length),
                 static_cast<long long>(present));
}

int blockLoop(yxInputStream *s, yxMovie *movie) {
    const int64_t sourceLength = yxInputStream_getSourceLength(s); // -1 when unknown
    for (;;) {
        int64_t headerPosition = s->position;
        int32_t headerPosition32 = yxInputStream_getPosition(s);
        s->sourceEnded = false;
        int header = yxInputStream_readUInt16(s);
        int code = header >> 6;
        int64_t length = header & 0x3F;
        if (header >= 0 && length == 0x3F) length = yxInputStream_readUInt32(s);
        if (s->sourceEnded) {
            // The end of the data between two blocks is where the block loop may stop; inside a
            // block header, within the length the file header gives, the file was cut.
            if (headerPosition < s->fileLength && headerPosition < sourceLength)
                reportDamage(s, "The data ends inside the block header at 0x%x",
                             static_cast<unsigned>(headerPosition32));
            return 0;
        }
        int64_t start = s->position;
        bool inFile = start < s->fileLength && length <= INT32_MAX;
        if (code != BLOCK_END && start < s->fileLength)
            reportIfCut(s, sourceLength, code, length, start, headerPosition32);
        // The observer sees the blocks that are handled, and an End block that lies inside the
        // file even when it is the last thing in it.
        bool finalEnd = code == BLOCK_END && headerPosition < s->fileLength;
        if (s->blockObserver && (inFile || finalEnd))
            s->blockObserver(s->blockObserverContext, headerPosition, code, length, 0);
        if (code == BLOCK_END || !inFile) return 0;

        int64_t end = start + length;
        int64_t outer = yxInputStream_beginBlock(s, end);
        dispatchTopLevel(movie, s, code, static_cast<int>(length), headerPosition32);
        yxInputStream_endBlock(s, outer);
        yxInputStream_seek(s, end);
    }
}

} // namespace

int readMovie(yxInputStream *stream) {
    yxMovie *movie = stream->movie;
    if (readHeader(stream, movie) != 0) return -1;
    const int result = blockLoop(stream, movie);
    // The JPEG tables serve only the blocks of this parse.
    yx_releaseJPEGTables(stream);
    return result;
}

void readSetBackgroundColor(yxMovie *, yxInputStream *s, int) {
    s->backgroundColor = yxInputStream_readRGB(s);
}

void readExportAssets(yxMovie *movie, yxInputStream *s, int) {
    int count = yxInputStream_readUInt16(s);
    for (int i = 0; i < count && yxInputStream_inBlock(s); ++i) {
        int id = yxInputStream_readUInt16(s);
        std::string name = yxInputStream_readString(s);
        yxMovie_addExport(movie, id, name);
    }
}
