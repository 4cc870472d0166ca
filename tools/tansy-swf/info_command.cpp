// `tansy-swf info FILE`: the movie header as "key: value" lines, one line per block header the
// parser met (sprite contents indented), then the dictionary by character type, the imported
// libraries, the bitmaps with their size and kind, the fonts, texts and text fields, the buttons,
// the sounds with the stream format and sound frames of each timeline, then the masks (place
// records with a clip depth) of the root and each sprite, if any.
#include "info_sounds.h"
#include "loaded_movie.h"
#include "subcommands.h"

#include "yx_bitmap_character.h"
#include "yx_block_parser.h"
#include "yx_button_character.h"
#include "yx_character.h"
#include "yx_font_character.h"
#include "yx_image.h"
#include "yx_input_stream.h"
#include "yx_library.h"
#include "yx_movie.h"
#include "yx_text_character.h"
#include "yx_timeline.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Types outside the cases share one title, but printDictionary groups by number, so two such types
// still get a line each.
const char *characterTypeName(int type) {
    switch (type) {
    case CHARACTER_SHAPE:
        return "shape";
    case CHARACTER_MORPHSHAPE:
        return "morph shape";
    case CHARACTER_BITMAP:
        return "bitmap";
    case CHARACTER_BUTTON:
        return "button";
    case CHARACTER_TEXT:
        return "text";
    case CHARACTER_FONT:
        return "font";
    case CHARACTER_MOVIECLIP:
        return "sprite";
    case CHARACTER_TEXTFIELD:
        return "text field";
    case CHARACTER_SOUND:
        return "sound";
    default:
        return "unknown type";
    }
}

// The length the file itself states, little-endian in bytes 4 to 7: 10 27 00 00 reads as 10000. It
// comes from the raw bytes, so for a compressed movie it is shown next to the length the stream
// reports. Each byte is widened before its shift, because a top byte of 0x80 or more would not fit
// a signed int. A file too short to have the field gives 0.
uint32_t lengthField(const std::vector<uint8_t> &bytes) {
    if (bytes.size() < 8) return 0;
    return uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 |
           uint32_t(bytes[7]) << 24;
}

// Engine units (1/1024 pixel) as pixels, without a fraction when there is none.
std::string pixels(int units) {
    // 20480 units print as "20" and 1536 as "1.50". The remainder is 0 for negative whole pixels
    // too, so these also print without a fraction.
    char text[32];
    if (units % 1024 == 0)
        snprintf(text, sizeof text, "%d", units / 1024);
    else
        snprintf(text, sizeof text, "%.2f", units / 1024.0);
    return text;
}

void printHeader(const LoadedMovie &loaded) {
    yxInputStream *stream = loaded.stream;
    const yxMovie *movie = yxInputStream_getMovie(stream);
    // The signature is not terminated in the file's bytes; the precision stops printf after three
    // characters.
    printf("signature: %.3s\n", reinterpret_cast<const char *>(loaded.bytes.data()));
    printf("version: %d\n", yxInputStream_getVersion(stream));
    printf("file length: %" PRIu32 "\n", lengthField(loaded.bytes));
    if (loaded.compressed()) printf("inflated length: %d\n", yxInputStream_getFileLength(stream));
    printf("frame size: %s x %s\n", pixels(yxMovie_getWidth(movie)).c_str(),
           pixels(yxMovie_getHeight(movie)).c_str());
    printf("frame rate: %g\n", static_cast<double>(yxInputStream_getFrameRate(stream)));
    printf("frame count: %d\n", yxMovie_getFrameCount(movie));
    printf("frames loaded: %d\n", yxMovie_getFramesLoaded(movie));
    // Whether a colour was set is decided from the blocks, not from the colour value, so a movie
    // without the block prints "none" whatever the stream returns. Only blocks at depth 0 count;
    // one inside a sprite does not.
    bool hasBackground = false;
    for (const LoadedBlock &block : loaded.blocks)
        hasBackground |= block.depth == 0 && block.code == BLOCK_SETBACKGROUNDCOLOR;
    // The shift drops the lowest byte of the colour word and leaves six hex digits: 0x336699FF
    // prints as #336699.
    if (hasBackground)
        printf("background colour: #%06X\n", yxInputStream_getBackgroundColor(stream) >> 8);
    else
        printf("background colour: none\n");
}

void printBlocks(const LoadedMovie &loaded) {
    printf("blocks: %zu%s\n", loaded.blocks.size(),
           loaded.compressed() ? " (offsets in the inflated body, after the 8-byte header)" : "");
    for (const LoadedBlock &block : loaded.blocks) {
        // The empty string padded to 2 * depth makes the indent: nothing at the top level, two
        // blanks for each level of nesting.
        printf("  %*s0x%08" PRIx64 " %3d %-22s %" PRId64 "\n", 2 * block.depth, "",
               static_cast<uint64_t>(block.offset), block.code, yx_blockName(block.code),
               block.length);
    }
}

void printDictionary(const LoadedMovie &loaded) {
    const yxDictionary *dictionary = yxMovie_getDictionary(yxInputStream_getMovie(loaded.stream));
    // The map sorts the lines by type number, and the ids within a line ascend because the slots
    // are walked in order.
    std::map<int, std::vector<int>> idsByType;
    size_t count = 0;
    const int slots = yxDictionary_getSlotCount(dictionary);
    // Slot numbers are the character ids. Ids without a character come back as null and are left
    // out of the count.
    for (int id = 0; id < slots; ++id) {
        if (const yxCharacter *character = yxDictionary_get(dictionary, id)) {
            idsByType[character->type].push_back(id);
            ++count;
        }
    }
    printf("dictionary: %zu characters\n", count);
    for (const auto &[type, ids] : idsByType) {
        std::string list;
        for (int id : ids) {
            if (!list.empty()) list += ' ';
            list += std::to_string(id);
        }
        printf("  %s: %zu (ids %s)\n", characterTypeName(type), ids.size(), list.c_str());
    }
}

// One line per ImportAssets block: the file, whether it was loaded (or why not), then each id
// and name with whether the library gave it.
void printImports(const LoadedMovie &loaded) {
    const int count = yxInputStream_getImportCount(loaded.stream);
    if (count == 0) return;
    printf("imports: %d\n", count);
    for (int i = 0; i < count; ++i) {
        const yxImport *import = yxInputStream_getImport(loaded.stream, i);
        std::string state = import->loaded ? "loaded" : "not loaded";
        // The problem is added whichever state was chosen, so an import marked as loaded can still
        // show one.
        if (!import->problem.empty()) state += " (" + import->problem + ")";
        std::string symbols;
        // Builds a list such as: 3 "logo" found, 4 "bar" not found. The separator goes before each
        // entry but the first.
        for (const yxImportedSymbol &symbol : import->symbols)
            symbols += (symbols.empty() ? "" : ", ") + std::to_string(symbol.id) + " \"" +
                       symbol.name + "\" " + (symbol.found ? "found" : "not found");
        printf("  %s: %s: %s\n", import->name.c_str(), state.c_str(),
               symbols.empty() ? "no symbols" : symbols.c_str());
    }
}

// The id of each character of the dictionary.
std::map<const yxCharacter *, int> idsOf(const yxDictionary *dictionary) {
    // Place records point at characters and do not give their ids, so masks need this reverse
    // lookup. If one character sat in two slots, the higher id would win, as the later assignment
    // overwrites the earlier.
    std::map<const yxCharacter *, int> ids;
    const int slots = yxDictionary_getSlotCount(dictionary);
    for (int id = 0; id < slots; ++id)
        if (const yxCharacter *character = yxDictionary_get(dictionary, id)) ids[character] = id;
    return ids;
}

// The mask records of a timeline, each where it first appears: frames are snapshots, so a
// record the previous frame already held at that depth with the same character and clip depth
// is not repeated.
void addClipDepthLines(const yxTimeline *timeline, const std::string &owner,
                       const std::map<const yxCharacter *, int> &ids,
                       std::vector<std::string> &lines) {
    // Null before the first frame, so each mask there counts as new.
    const yxPlaceRecord *previous = nullptr;
    for (int frame = 0; frame < yxTimeline_getFrameCount(timeline); ++frame) {
        const yxPlaceRecord *records = yxTimeline_getRecords(timeline, frame);
        for (const yxPlaceRecord *r = records; r; r = r->next) {
            // -1 marks a record that masks nothing.
            if (r->clipDepth == -1) continue;
            bool seen = false;
            // Only the frame just before is searched. A mask held in frames 1, 2 and 4 gives a
            // line for frame 1 and another for frame 4, because it was gone in between. A change
            // of character or clip depth at the same depth also gives a new line.
            for (const yxPlaceRecord *p = previous; p && !seen; p = p->next)
                seen = p->depth == r->depth && p->character == r->character &&
                       p->clipDepth == r->clipDepth;
            if (seen) continue;
            // The lookup fails for a record without a character and for one whose character is not
            // in the dictionary; both print as "no character".
            const auto id = ids.find(r->character);
            const std::string character =
                id == ids.end() ? "no character" : "character " + std::to_string(id->second);
            // Frames are counted from 0 in the timeline but printed from 1.
            lines.push_back(owner + " frame " + std::to_string(frame + 1) + ": depth " +
                            std::to_string(r->depth) + " masks depths below " +
                            std::to_string(r->clipDepth) + " (" + character + ")");
        }
        // Set even when the frame holds no records, so that a mask coming back after an empty
        // frame is listed again. Only the pointer is kept, so the timeline must not change during
        // the walk.
        previous = records;
    }
}

// Place records with a clip depth (masks), of the root timeline and then of each sprite; nothing
// when the movie has none.
void printClipDepths(const LoadedMovie &loaded) {
    const yxMovie *root = yxInputStream_getMovie(loaded.stream);
    const yxDictionary *dictionary = yxMovie_getDictionary(root);
    const std::map<const yxCharacter *, int> ids = idsOf(dictionary);
    // Lines are gathered before anything is printed, because the title gives their number and is
    // left out when there are none.
    std::vector<std::string> lines;
    if (root->timeline) addClipDepthLines(root->timeline, "root", ids, lines);
    const int slots = yxDictionary_getSlotCount(dictionary);
    for (int id = 0; id < slots; ++id) {
        const yxCharacter *character = yxDictionary_get(dictionary, id);
        if (!character || character->type != CHARACTER_MOVIECLIP) continue;
        const auto *sprite = static_cast<const yxMovie *>(character);
        // The root is itself a yxMovie and was handled above; the comparison keeps it from being
        // listed a second time as a sprite.
        if (sprite != root && sprite->timeline)
            addClipDepthLines(sprite->timeline, "sprite " + std::to_string(id), ids, lines);
    }
    if (lines.empty()) return;
    printf("clip depths: %zu\n", lines.size());
    for (const std::string &line : lines)
        printf("  %s\n", line.c_str());
}

// One line per bitmap: its id, size in pixels and kind.
void printBitmaps(const LoadedMovie &loaded) {
    const yxDictionary *dictionary = yxMovie_getDictionary(yxInputStream_getMovie(loaded.stream));
    // The two vectors run in parallel: bitmaps[i] has the id ids[i], so both must be filled
    // together.
    std::vector<const yxBitmapCharacter *> bitmaps;
    std::vector<int> ids;
    const int slots = yxDictionary_getSlotCount(dictionary);
    for (int id = 0; id < slots; ++id) {
        const yxCharacter *character = yxDictionary_get(dictionary, id);
        if (!character || character->type != CHARACTER_BITMAP) continue;
        bitmaps.push_back(static_cast<const yxBitmapCharacter *>(character));
        ids.push_back(id);
    }
    if (bitmaps.empty()) return;
    printf("bitmaps: %zu\n", bitmaps.size());
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const yxImage *image = bitmaps[i]->image;
        printf("  id %d: %d x %d, %s\n", ids[i], yxImage_getWidth(image), yxImage_getHeight(image),
               yxBitmapCharacter_kind(bitmaps[i]));
    }
}

// One line per font (glyph count, name, layout or not), static text (records and glyphs) and
// text field (variable name and initial text).
void printWords(const LoadedMovie &loaded) {
    const yxDictionary *dictionary = yxMovie_getDictionary(yxInputStream_getMovie(loaded.stream));
    // One pass over the dictionary sorts the lines into three lists, so each kind prints as a
    // group under its own title although their ids may be mixed.
    std::vector<std::string> fonts, texts, fields;
    const int slots = yxDictionary_getSlotCount(dictionary);
    for (int id = 0; id < slots; ++id) {
        yxCharacter *character = yxDictionary_get(dictionary, id);
        if (!character) continue;
        char line[160];
        if (character->type == CHARACTER_FONT) {
            const yxFontCharacter *font = static_cast<const yxFontCharacter *>(character);
            // At most 64 bytes of the name are shown, and a font without a name prints empty
            // quotes.
            snprintf(line, sizeof line, "id %d: %d glyph%s, name \"%.64s\", %s", id, font->nGlyphs,
                     font->nGlyphs == 1 ? "" : "s", font->name ? font->name->c_str() : "",
                     font->hasLayout ? "layout" : "no layout");
            fonts.push_back(line);
        } else if (character->type == CHARACTER_TEXT) {
            const yxTextCharacter *text = static_cast<const yxTextCharacter *>(character);
            snprintf(line, sizeof line, "id %d: %zu record%s, %lld glyphs", id,
                     text->records.size(), text->records.size() == 1 ? "" : "s",
                     static_cast<long long>(yxText_glyphCount(text)));
            texts.push_back(line);
        } else if (character->type == CHARACTER_TEXTFIELD) {
            const yxTextFieldCharacter *field =
                static_cast<const yxTextFieldCharacter *>(character);
            // The word none without quotes means there is no initial text, while an empty one
            // prints as a pair of quotes. A missing variable name has no such mark and looks like
            // an empty one.
            std::string text = "none";
            if (field->initialText) {
                text = "\"";
                // Copies at most 64 bytes; a shorter text is taken whole.
                text.append(*field->initialText, 0, 64);
                text += '"';
            }
            snprintf(line, sizeof line, "id %d: variable \"%.64s\", initial text %s", id,
                     field->variableName ? field->variableName->c_str() : "", text.c_str());
            fields.push_back(line);
        }
    }
    // The order here is the order of the output. The lists are held by pointer, so they are not
    // copied.
    const std::pair<const char *, const std::vector<std::string> *> groups[] = {
        {"fonts", &fonts}, {"texts", &texts}, {"text fields", &fields}};
    for (const auto &[title, lines] : groups) {
        if (lines->empty()) continue;
        printf("%s: %zu\n", title, lines->size());
        for (const std::string &line : *lines)
            printf("  %s\n", line.c_str());
    }
}

// Records of a button state frame.
int recordCount(const yxTimeline *states, int frame) {
    // The records form a linked list without a stored length, so they are counted by walking it; a
    // state without records gives 0.
    int n = 0;
    for (const yxPlaceRecord *r = yxTimeline_getRecords(states, frame); r; r = r->next)
        ++n;
    return n;
}

// One line per button: its records per state, its condition actions with their flags (the
// first 16), and TrackAsMenu when set.
void printButtons(const LoadedMovie &loaded) {
    constexpr size_t FLAGS_SHOWN = 16;
    const yxDictionary *dictionary = yxMovie_getDictionary(yxInputStream_getMovie(loaded.stream));
    std::vector<std::string> lines;
    const int slots = yxDictionary_getSlotCount(dictionary);
    for (int id = 0; id < slots; ++id) {
        // Slots for which the cast gives no button are skipped, so this loop needs no type test of
        // its own.
        const yxButtonCharacter *button = yxButton_cast(yxDictionary_get(dictionary, id));
        if (!button) continue;
        char text[160];
        snprintf(text, sizeof text,
                 "id %d: records up %d, over %d, down %d, hit %d; %d condition %s", id,
                 recordCount(button->states, BUTTON_STATE_UP),
                 recordCount(button->states, BUTTON_STATE_OVER),
                 recordCount(button->states, BUTTON_STATE_DOWN),
                 recordCount(button->states, BUTTON_STATE_HIT), button->nActions,
                 button->nActions == 1 ? "action" : "actions");
        // Copied out first, because the loop below uses the same buffer for the flags.
        std::string line = text;
        // Two actions might add " (0x0001, 0x0008)". With 18 actions, sixteen values are followed
        // by ", ...)". The opening bracket comes with the first value, so the closing one is added
        // only when there is at least one action.
        for (size_t i = 0; i < button->actions.size() && i < FLAGS_SHOWN; ++i) {
            snprintf(text, sizeof text, "0x%04x", button->actions[i].conditions);
            line += (i == 0 ? " (" : ", ") + std::string(text);
        }
        if (button->actions.size() > FLAGS_SHOWN) line += ", ...";
        if (!button->actions.empty()) line += ")";
        if (button->flags & BUTTON_TRACK_AS_MENU) line += ", track as menu";
        lines.push_back(line);
    }
    if (lines.empty()) return;
    printf("buttons: %zu\n", lines.size());
    for (const std::string &line : lines)
        printf("  %s\n", line.c_str());
}

} // namespace

// The arguments start after the subcommand's name, so argv[0] is the movie file. A file that does
// not load ends the run before anything is listed. After that the sections print in a fixed order,
// and damage does not cut the listing short; it only changes the exit status.
int runInfo(int argc, char **argv) {
    if (argc != 1) {
        fprintf(stderr, "usage: tansy-swf info FILE\n");
        return 1;
    }
    LoadedMovie movie;
    if (!loadMovie(argv[0], movie)) return 1;
    printHeader(movie);
    printBlocks(movie);
    printDictionary(movie);
    printImports(movie);
    printBitmaps(movie);
    printWords(movie);
    printButtons(movie);
    printSounds(movie);
    printClipDepths(movie);
    // Pushes the listing out before the reports below, so it does not sit in the buffer while they
    // are made.
    fflush(stdout);
    // Both reports are called before their results are joined. Writing the calls straight into the
    // || would skip the second whenever the first returned true, and its messages would be lost.
    const bool damaged = reportDamage(movie);
    const bool failed = reportFatalErrors(movie);
    return damaged || failed ? 1 : 0;
}
