// Sounds for `tansy-swf info`:
//
//     sounds: 1
//       id 1: uncompressed little-endian, 22000 Hz, 16 bits, mono, 22000 samples, 44000 bytes
//     sound timelines: 1
//       root: stream MP3, 44000 Hz, 16 bits, stereo, 1152 samples a frame, latency seek 0
//       root: stream blocks in frames 1-3 5 (4)
//       root frame 1: start sound 1 (loops 3, no multiple)
#include "info_sounds.h"

#include "loaded_movie.h"

#include "yx_character.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_sound_character.h"
#include "yx_timeline.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char *formatName(int format) {
    switch (format) {
    case SOUND_PCM_NATIVE:
        return "uncompressed native";
    case SOUND_ADPCM:
        return "ADPCM";
    case SOUND_MP3:
        return "MP3";
    case SOUND_PCM_LE:
        return "uncompressed little-endian";
    case SOUND_NELLYMOSER:
        return "Nellymoser";
    default:
        return "unknown format";
    }
}

std::string layout(int format, int rate, int bits, int stereo) {
    return std::string(formatName(format)) + ", " + std::to_string(rate) + " Hz, " +
           std::to_string(bits) + " bits, " + (stereo ? "stereo" : "mono");
}

// Frame numbers (1-based, ascending) as ranges: "1-3 5".
std::string ranges(const std::vector<int> &frames) {
    // For 1, 2, 3, 5, i starts at 0 and j runs on to 2, giving "1-3"; i then becomes 3, where j
    // cannot move, and " 5" follows. An empty list gives an empty text.
    std::string out;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1)
            ++j;
        if (!out.empty()) out += ' ';
        out += std::to_string(frames[i]);
        if (j > i) {
            out += '-';
            out += std::to_string(frames[j]);
        }
        i = j + 1;
    }
    return out;
}

// Names only what departs from a plain single play: a loop count of 1 stays out while 0 is shown,
// and zero in and out points and an empty envelope are left out. With loopCount 3 and noMultiple
// set, sound 1 reads "sound 1 (loops 3, no multiple)".
std::string startSound(const yxSoundInfo &info) {
    std::string line = "sound " + std::to_string(info.soundId);
    std::vector<std::string> options;
    if (info.loopCount != 1) options.push_back("loops " + std::to_string(info.loopCount));
    if (info.noMultiple) options.push_back("no multiple");
    if (info.inPoint) options.push_back("in " + std::to_string(info.inPoint));
    if (info.outPoint) options.push_back("out " + std::to_string(info.outPoint));
    if (!info.envelope.empty())
        options.push_back("envelope " + std::to_string(info.envelope.size()));
    for (size_t i = 0; i < options.size(); ++i)
        line += (i == 0 ? " (" : ", ") + options[i];
    if (!options.empty()) line += ")";
    return line;
}

// Appends to the caller's lines and counts the timeline once however many lines it gave, or not at
// all when it gave none.
void addTimelineLines(const yxMovie *movie, const std::string &owner,
                      std::vector<std::string> &lines, int &timelines) {
    const yxSoundStreamFormat &f = movie->streamFormat;
    const yxTimeline *timeline = movie->timeline;
    const size_t before = lines.size();
    // A rate of zero gives no stream line; blocks and starts are still looked for below.
    if (f.rate > 0) {
        lines.push_back(owner + ": stream " + layout(f.format, f.rate, f.bits, f.stereo) + ", " +
                        std::to_string(f.samplesPerFrame) + " samples a frame, latency seek " +
                        std::to_string(f.latencySeek));
    }
    std::vector<int> blockFrames;
    std::vector<std::string> starts;
    // A null timeline skips the loop but keeps any stream line already added. Frames are asked for
    // from 0 and shown from 1.
    for (int i = 0; timeline && i < yxTimeline_getFrameCount(timeline); ++i) {
        const yxFrame *frame = yxTimeline_getFrame(timeline, i);
        if (frame->streamBlock) blockFrames.push_back(i + 1);
        if (frame->sounds.empty()) continue;
        std::string line = owner + " frame " + std::to_string(i + 1) + ": start ";
        // The frame keeps them most recent first; listed in file order.
        for (size_t k = frame->sounds.size(); k-- > 0;)
            line += startSound(*frame->sounds[k]) + (k ? ", " : "");
        starts.push_back(line);
    }
    if (!blockFrames.empty())
        lines.push_back(owner + ": stream blocks in frames " + ranges(blockFrames) + " (" +
                        std::to_string(blockFrames.size()) + ")");
    // The starts are held back until here so that the stream block line, complete only after the
    // last frame, comes before them.
    lines.insert(lines.end(), starts.begin(), starts.end());
    if (lines.size() > before) ++timelines;
}

} // namespace

// Everything is gathered before printing because each heading carries a count. One pass over the
// dictionary by id fills both lists, after the root's own lines have gone in.
void printSounds(const LoadedMovie &loaded) {
    const yxMovie *root = yxInputStream_getMovie(loaded.stream);
    const yxDictionary *dictionary = yxMovie_getDictionary(root);
    const int slots = yxDictionary_getSlotCount(dictionary);
    std::vector<std::string> sounds;
    std::vector<std::string> lines;
    int timelines = 0;
    addTimelineLines(root, "root", lines, timelines);
    for (int id = 0; id < slots; ++id) {
        yxCharacter *character = yxDictionary_get(dictionary, id);
        if (const yxSoundCharacter *s = yxSound_cast(character)) {
            sounds.push_back("id " + std::to_string(id) + ": " +
                             layout(s->format, s->rate, s->bits, s->stereo) + ", " +
                             std::to_string(s->sampleCount) + " samples, " +
                             std::to_string(s->data.size()) + " bytes");
        } else if (character && character->type == CHARACTER_MOVIECLIP && character != root) {
            // Null slots do not get here, nor does the root, which would otherwise be listed a
            // second time; the type test is what the cast relies on.
            addTimelineLines(static_cast<const yxMovie *>(character),
                             "sprite " + std::to_string(id), lines, timelines);
        }
    }
    if (!sounds.empty()) {
        printf("sounds: %zu\n", sounds.size());
        for (const std::string &line : sounds)
            printf("  %s\n", line.c_str());
    }
    if (!lines.empty()) {
        // Counts timelines, not lines: a root with a stream line, a block line and one start adds
        // 1.
        printf("sound timelines: %d\n", timelines);
        for (const std::string &line : lines)
            printf("  %s\n", line.c_str());
    }
}
