// Reads a whole SWF file from a stream into the stream's movie: signature, inflation of a
// compressed body, the movie header, then the blocks, each handed to its reader or skipped.
#pragma once

#include <cstdint>

struct yxInputStream;
struct yxMovie;

// Block codes with a reader or a deliberate skip.
enum {
    BLOCK_END = 0,
    BLOCK_SHOWFRAME = 1,
    BLOCK_DEFINESHAPE = 2,
    BLOCK_PLACEOBJECT = 4,
    BLOCK_REMOVEOBJECT = 5,
    BLOCK_DEFINEBITS = 6,
    BLOCK_DEFINEBUTTON = 7,
    BLOCK_JPEGTABLES = 8,
    BLOCK_SETBACKGROUNDCOLOR = 9,
    BLOCK_DEFINEFONT = 10,
    BLOCK_DEFINETEXT = 11,
    BLOCK_DOACTION = 12,
    BLOCK_DEFINEFONTINFO = 13,
    BLOCK_DEFINESOUND = 14,
    BLOCK_STARTSOUND = 15,
    BLOCK_DEFINEBUTTONSOUND = 17,
    BLOCK_SOUNDSTREAMHEAD = 18,
    BLOCK_SOUNDSTREAMBLOCK = 19,
    BLOCK_DEFINEBITSLOSSLESS = 20,
    BLOCK_DEFINEBITSJPEG2 = 21,
    BLOCK_DEFINESHAPE2 = 22,
    BLOCK_PROTECT = 24,
    BLOCK_PLACEOBJECT2 = 26,
    BLOCK_REMOVEOBJECT2 = 28,
    BLOCK_DEFINESHAPE3 = 32,
    BLOCK_DEFINETEXT2 = 33,
    BLOCK_DEFINEBUTTON2 = 34,
    BLOCK_DEFINEBITSJPEG3 = 35,
    BLOCK_DEFINEBITSLOSSLESS2 = 36,
    BLOCK_DEFINEEDITTEXT = 37,
    BLOCK_DEFINESPRITE = 39,
    BLOCK_FRAMELABEL = 43,
    BLOCK_SOUNDSTREAMHEAD2 = 45,
    BLOCK_DEFINEMORPHSHAPE = 46,
    BLOCK_DEFINEFONT2 = 48,
    BLOCK_EXPORTASSETS = 56,
    BLOCK_IMPORTASSETS = 57,
    BLOCK_ENABLEDEBUGGER = 58,
    BLOCK_DOINITACTION = 59,
    BLOCK_DEFINEFONTINFO2 = 62,
};

// Parses the whole file into the stream's movie. 0 after the End block, at the end of the
// data or at a damaged block length (the movie keeps what was read); -1 for a bad signature,
// a refused length or a failed inflation.
int readMovie(yxInputStream *stream);

// The block's name in the SWF format ("DefineShape", "ShowFrame", ...), "Unknown" otherwise.
const char *yx_blockName(int code);
// True for the codes the top-level loop handles or skips on purpose (no "Unrecognized block"
// message), whether or not their reader exists yet.
bool yx_isHandledBlock(int code);

// SetBackgroundColor and ExportAssets, the header blocks this module reads itself.
void readSetBackgroundColor(yxMovie *movie, yxInputStream *stream, int length);
void readExportAssets(yxMovie *movie, yxInputStream *stream, int length);
