// Names of the SWF block codes, and which codes the block loop handles.
#include "yx_block_parser.h"

namespace {

// Answers two separate questions about an SWF block code from two constant tables: what it is
// called, and whether the block loop deals with it. Each lookup scans its table from the start and
// stops at the first match, so the order of entries does not matter while codes are unique. The
// tables are independent: StopSound, for instance, has a name but no entry among the handled
// codes, so a named block is not necessarily a handled one.
struct BlockName {
    int code;
    const char *name;
};

// Each entry carries its code because the numbering has gaps, so a code cannot serve as an index:
// 26 is followed by 28, which puts code 28 at index 27, and looking up 27 finds no entry.
constexpr BlockName blockNames[] = {
    {0, "End"},
    {1, "ShowFrame"},
    {2, "DefineShape"},
    {3, "FreeCharacter"},
    {4, "PlaceObject"},
    {5, "RemoveObject"},
    {6, "DefineBits"},
    {7, "DefineButton"},
    {8, "JPEGTables"},
    {9, "SetBackgroundColor"},
    {10, "DefineFont"},
    {11, "DefineText"},
    {12, "DoAction"},
    {13, "DefineFontInfo"},
    {14, "DefineSound"},
    {15, "StartSound"},
    {16, "StopSound"},
    {17, "DefineButtonSound"},
    {18, "SoundStreamHead"},
    {19, "SoundStreamBlock"},
    {20, "DefineBitsLossless"},
    {21, "DefineBitsJPEG2"},
    {22, "DefineShape2"},
    {23, "DefineButtonCxform"},
    {24, "Protect"},
    {25, "PathsArePostScript"},
    {26, "PlaceObject2"},
    {28, "RemoveObject2"},
    {32, "DefineShape3"},
    {33, "DefineText2"},
    {34, "DefineButton2"},
    {35, "DefineBitsJPEG3"},
    {36, "DefineBitsLossless2"},
    {37, "DefineEditText"},
    {38, "DefineVideo"},
    {39, "DefineSprite"},
    {40, "NameCharacter"},
    {41, "ProductInfo"},
    {42, "DefineTextFormat"},
    {43, "FrameLabel"},
    {45, "SoundStreamHead2"},
    {46, "DefineMorphShape"},
    {47, "GenerateFrame"},
    {48, "DefineFont2"},
    {49, "GeneratorCommand"},
    {50, "DefineCommandObject"},
    {51, "CharacterSet"},
    {52, "ExternalFont"},
    {56, "ExportAssets"},
    {57, "ImportAssets"},
    {58, "EnableDebugger"},
    {59, "DoInitAction"},
    {60, "DefineVideoStream"},
    {61, "VideoFrame"},
    {62, "DefineFontInfo2"},
    {63, "DebugID"},
    {64, "EnableDebugger2"},
    {65, "ScriptLimits"},
    {66, "SetTabIndex"},
    {69, "FileAttributes"},
    {70, "PlaceObject3"},
    {71, "ImportAssets2"},
    {73, "DefineFontAlignZones"},
    {74, "CSMTextSettings"},
    {75, "DefineFont3"},
    {76, "SymbolClass"},
    {77, "Metadata"},
    {78, "DefineScalingGrid"},
    {82, "DoABC"},
    {83, "DefineShape4"},
    {84, "DefineMorphShape2"},
    {86, "DefineSceneAndFrameLabelData"},
    {87, "DefineBinaryData"},
    {88, "DefineFontName"},
    {89, "StartSound2"},
    {90, "DefineBitsJPEG4"},
    {91, "DefineFont4"},
    {93, "EnableTelemetry"},
};

// Codes the top-level loop dispatches or skips on purpose.
constexpr int handledBlocks[] = {
    BLOCK_SHOWFRAME,           BLOCK_DEFINESHAPE,        BLOCK_PLACEOBJECT,
    BLOCK_REMOVEOBJECT,        BLOCK_DEFINEBITS,         BLOCK_DEFINEBUTTON,
    BLOCK_JPEGTABLES,          BLOCK_SETBACKGROUNDCOLOR, BLOCK_DEFINEFONT,
    BLOCK_DEFINETEXT,          BLOCK_DOACTION,           BLOCK_DEFINEFONTINFO,
    BLOCK_DEFINESOUND,         BLOCK_STARTSOUND,         BLOCK_DEFINEBUTTONSOUND,
    BLOCK_SOUNDSTREAMHEAD,     BLOCK_SOUNDSTREAMBLOCK,   BLOCK_DEFINEBITSLOSSLESS,
    BLOCK_DEFINEBITSJPEG2,     BLOCK_DEFINESHAPE2,       BLOCK_PROTECT,
    BLOCK_PLACEOBJECT2,        BLOCK_REMOVEOBJECT2,      BLOCK_DEFINESHAPE3,
    BLOCK_DEFINETEXT2,         BLOCK_DEFINEBUTTON2,      BLOCK_DEFINEBITSJPEG3,
    BLOCK_DEFINEBITSLOSSLESS2, BLOCK_DEFINEEDITTEXT,     BLOCK_DEFINESPRITE,
    BLOCK_FRAMELABEL,          BLOCK_SOUNDSTREAMHEAD2,   BLOCK_DEFINEMORPHSHAPE,
    BLOCK_DEFINEFONT2,         BLOCK_EXPORTASSETS,       BLOCK_ENABLEDEBUGGER,
    BLOCK_DOINITACTION,        BLOCK_DEFINEFONTINFO2,    BLOCK_IMPORTASSETS,
};

} // namespace

// The result is a string literal, valid for the whole run and never null, so callers can print it
// directly and must not free it.
const char *yx_blockName(int code) {
    for (const BlockName &b : blockNames)
        if (b.code == code) return b.name;
    // Reached by codes in a gap, such as 27, and by negative ones or those above 93.
    return "Unknown";
}

// This only reports what the table lists. Adding a code there does not make the loop dispatch it,
// so the table and the loop have to be changed together.
bool yx_isHandledBlock(int code) {
    for (int handled : handledBlocks)
        if (handled == code) return true;
    return false;
}
