// Sounds through `tansy-swf info`: one line a sound character, then per timeline its stream
// format, the frames holding stream blocks and the StartSounds of each frame.
#include "swf_sound_writer.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a movie with two sounds, a root timeline that streams and starts sounds, and a sprite
// with a stream format of its own, then compares the report as one piece of text, so the order of
// its lines counts too.
TEST(SoundInfo, ListsSoundsStreamFormatsAndSoundFrames) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    SwfSound pcm;
    pcm.id = 1;
    pcm.rate = SWF_RATE_22K;
    // 100 mono samples of 16 bits take 200 bytes, the size expected in the report.
    pcm.data = swfSinePCM(440, 22000, 16, false, 100);
    pcm.sampleCount = 100;
    SwfSound mp3;
    mp3.id = 2;
    mp3.format = SWF_SOUND_MP3;
    mp3.stereo = true;
    mp3.sampleCount = 1152;
    // Three arbitrary bytes, not a playable MP3: the expected line repeats the declared format and
    // sample count next to the byte count.
    mp3.data = {1, 2, 3};

    SwfStreamHead spriteHead;
    spriteHead.format = SWF_SOUND_PCM_LE;
    spriteHead.rate = SWF_RATE_5K;
    spriteHead.sixteenBits = false;
    spriteHead.samplesPerFrame = 458;
    // Becomes the sprite's own block list, so its head and StartSound must be reported under
    // sprite 3 and not under the root.
    SwfWriter nested;
    nested.block(SWF_SOUNDSTREAMHEAD2, swfStreamHeadBody(spriteHead));
    nested.block(SWF_STARTSOUND, swfStartSoundBody(2));
    nested.block(SWF_SHOWFRAME, {});

    SwfStreamHead head;
    head.format = SWF_SOUND_MP3;
    head.stereo = true;
    head.samplesPerFrame = 1152;
    head.latencySeek = 0;
    SwfSoundInfo loops;
    loops.loops = 3;
    loops.noMultiple = true;
    SwfWriter blocks;
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(pcm));
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(mp3));
    // The body is the character id 3, the frame count 1, then the nested blocks.
    blocks.block(SWF_DEFINESPRITE, SwfWriter().u16(3).u16(1).raw(nested));
    blocks.block(SWF_SOUNDSTREAMHEAD, swfStreamHeadBody(head));
    for (int frame = 1; frame <= 5; ++frame) {
        // Leaving out frame 4 makes a gap: the report joins 1 to 3 as a range, lists 5 alone and
        // gives the total of 4 frames.
        if (frame != 4) blocks.block(SWF_SOUNDSTREAMBLOCK, swfMP3StreamBlockBody(1152, 0, {9}));
        if (frame == 1) {
            // Both come before the first ShowFrame, so they belong to frame 1 and share one line.
            // Only the first carries options, which appear in brackets after its id.
            blocks.block(SWF_STARTSOUND, swfStartSoundBody(1, loops));
            blocks.block(SWF_STARTSOUND, swfStartSoundBody(2));
        }
        blocks.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameCount = 5;
    const std::string in = folder.write("sounds.swf", swfMovie(header, blocks));

    const ChildResult run = tool({"info", in});
    // Comparing the description makes a failure name a signal or timeout, not just a wrong number.
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_NE(run.out.find("  sound: 2 (ids 1 2)\n"), std::string::npos) << run.out;
    const std::string expected =
        "sounds: 2\n"
        "  id 1: uncompressed little-endian, 22000 Hz, 16 bits, mono, 100 samples, 200 bytes\n"
        "  id 2: MP3, 44000 Hz, 16 bits, stereo, 1152 samples, 3 bytes\n"
        "sound timelines: 2\n"
        "  root: stream MP3, 44000 Hz, 16 bits, stereo, 1152 samples a frame, latency seek 0\n"
        "  root: stream blocks in frames 1-3 5 (4)\n"
        "  root frame 1: start sound 1 (loops 3, no multiple), sound 2\n"
        "  sprite 3: stream uncompressed little-endian, 5500 Hz, 8 bits, mono, 458 samples a "
        "frame, latency seek 0\n"
        "  sprite 3 frame 1: start sound 2\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
}

TEST(SoundInfo, MovieWithoutSoundsPrintsNoSoundLines) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    SwfWriter blocks;
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    const std::string in = folder.write("quiet.swf", swfMovie(SwfHeader{}, blocks));
    const ChildResult run = tool({"info", in});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    // Searches the whole output, so even a heading with a count of zero would fail.
    EXPECT_EQ(run.out.find("sound"), std::string::npos) << run.out;
}

} // namespace
