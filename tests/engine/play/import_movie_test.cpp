// Imported libraries played: a sprite from a library beside the movie is drawn with the
// library's own shapes, its init actions run once before the importing frame's actions, and a
// broken library leaves the importer playing.
#include "action_writer.h"
#include "play_test_support.h"
#include "swf_import_writer.h"
#include "swf_sound_writer.h"
#include "test_temp_root.h"

#include "yx_action.h"
#include "yx_player.h"
#include "yx_sound_mixer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t BLUE = 0x0000FFFF;

// A private folder the library is written into (the importer plays from a temporary file
// elsewhere, with this folder as its movie folder).
class Folder {
public:
    Folder() : path_(makeTempFolder("tansy-import-play")) {}
    ~Folder() { removeTree(path_); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const std::string &path() const { return path_; }
    void write(const std::string &name, const std::vector<uint8_t> &bytes) const {
        std::ofstream out(path_ + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::string path_;
};

std::vector<uint8_t> traceCode(const std::string &text) {
    return ActionWriter().pushString(text).op(ACTION_TRACE).end().bytes();
}

// The library: shape 1 (a red square at 0..10 pixels) inside sprite 2, whose init action
// traces "library init"; sprite 2 exported as "clip", the shape as "square". Shape 1 is also
// defined in the importer, in blue: the sprite must draw the library's.
std::vector<uint8_t> library() {
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(10), px(10), RED))
        .raw(sprite(2, 1, SwfWriter().raw(place(1, 1)).raw(showFrame())))
        .raw(swfExportAssets({{2, "clip"}, {1, "square"}}))
        .raw(swfDoInitAction(2, traceCode("library init")))
        .raw(showFrame());
    return movie(40, 40, 1, blocks);
}

// Two frames: the import, the importer's own blue shape 1, the frame's trace, and (when asked)
// the imported sprite placed at (20, 20) pixels.
std::vector<uint8_t> importer(const std::string &file, bool placeSprite) {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF))
        .raw(swfImportAssets(file, {{30, "clip"}}))
        .raw(rectShape(1, 0, 0, px(5), px(5), BLUE))
        .raw(place(1, 1))
        .raw(doAction(traceCode("frame 1")));
    if (placeSprite) blocks.raw(place(30, 2, px(20), px(20)));
    blocks.raw(showFrame()).raw(doAction(traceCode("frame 2"))).raw(showFrame());
    return movie(40, 40, 2, blocks);
}

// Warnings holding the text.
int warningsWith(const std::string &text) {
    int n = 0;
    for (const std::string &warning : Messages::warnings())
        n += warning.find(text) != std::string::npos;
    return n;
}

} // namespace

TEST(ImportedSprite, DrawsTheLibrarysShapeAndRunsItsInitActionsOnceBeforeTheFrame) {
    Folder folder;
    folder.write("lib.swf", library());
    Messages messages;
    TestPlayer p(importer("lib.swf", true), 40, 40, true, folder.path());
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    for (int i = 0; i < 4; i++)
        p.cycle();
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"library init", "frame 1", "frame 2",
                                                      "frame 1", "frame 2"}));
    EXPECT_EQ(p.pixel(25, 25), RED); // the sprite's inner shape is the library's shape 1
    EXPECT_EQ(p.pixel(2, 2), BLUE);  // the importer's own shape 1
    EXPECT_EQ(p.pixel(35, 35), WHITE);
    EXPECT_EQ(messages.warnings().size(), 0u);
}

TEST(ImportedSprite, InitActionsRunEvenWhenTheSpriteIsNeverPlaced) {
    Folder folder;
    folder.write("lib.swf", library());
    TestPlayer p(importer("lib.swf", false), 40, 40, true, folder.path());
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    p.cycle();
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"library init", "frame 1", "frame 2"}));
    EXPECT_EQ(p.pixel(25, 25), WHITE);
}

// The library's data ends inside its sprite: the import is reported, the importer plays on.
TEST(ImportedSprite, ALibraryCutShortIsReportedAndTheImporterPlays) {
    Folder folder;
    std::vector<uint8_t> bytes = library();
    bytes.resize(bytes.size() / 2);
    folder.write("lib.swf", bytes);
    Messages messages;
    TestPlayer p(importer("lib.swf", true), 40, 40, true, folder.path());
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"frame 1"}));
    EXPECT_EQ(p.pixel(2, 2), BLUE);
    EXPECT_EQ(p.pixel(25, 25), WHITE);
    EXPECT_EQ(warningsWith("Import of \"lib.swf\": the library is damaged"), 1);
}

TEST(ImportedSprite, ARefusedNameLeavesTheImporterPlaying) {
    Folder folder;
    folder.write("lib.swf", library());
    Messages messages;
    TestPlayer p(importer("../lib.swf", true), 40, 40, true, folder.path() + "/.");
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"frame 1"}));
    EXPECT_EQ(p.pixel(25, 25), WHITE);
    EXPECT_EQ(warningsWith("Import of \"../lib.swf\" skipped: a name leaving the movie's folder"),
              1);
}

// A sprite from a library starts the library's sound: the sound id is the library's, looked up
// in the library's dictionary (the importer has no character with that id).
TEST(ImportedSprite, StartsTheLibrarysSound) {
    Folder folder;
    SwfSound tone;
    tone.id = 3;
    tone.sampleCount = 4410;
    for (uint32_t i = 0; i < tone.sampleCount; i++) {
        const int16_t sample = (i / 20) % 2 ? 8000 : -8000;
        tone.data.push_back(static_cast<uint8_t>(sample & 0xFF));
        tone.data.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    SwfWriter inner;
    inner.block(SWF_STARTSOUND, swfStartSoundBody(3)).raw(showFrame());
    SwfWriter blocks;
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(tone))
        .raw(sprite(2, 1, inner))
        .raw(swfExportAssets({{2, "noisy"}}))
        .raw(showFrame());
    folder.write("lib.swf", movie(40, 40, 1, blocks));
    SwfWriter main;
    main.raw(swfImportAssets("lib.swf", {{30, "noisy"}})).raw(place(30, 1)).raw(showFrame());

    Messages messages;
    TestPlayer p(movie(40, 40, 1, main), 40, 40, true, folder.path());
    ASSERT_TRUE(p.prepared());
    p.cycle();
    std::vector<int32_t> buffer(static_cast<size_t>(2000 + SOUND_MIX_ROOM) * 2, 0);
    int count = 2000;
    yxPlayer_mixSound(p.player(), buffer.data(), &count);
    int loud = 0;
    for (int32_t sample : buffer)
        loud += sample > 1000 || sample < -1000;
    EXPECT_GT(loud, 1000);
    EXPECT_EQ(warningsWith("requested character doesn't exist"), 0);
}
