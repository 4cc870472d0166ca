// make_fuzz_seeds FOLDER: writes small movies made with the test SWF writer into FOLDER, one per
// feature the loader reads (header forms, shapes with every fill kind, sprites, place and
// remove records, labels, exports), as starting points for the fuzzer beside the peer movies.
// Then, for every compressed ("CWS") movie in FOLDER, it writes a plain ("FWS") copy named
// <name>.fws: the fuzzer's mutations of a compressed body almost never inflate, those of a
// plain body reach the block readers.
#include "swf_writer.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

SwfWriter shapeBody(int id, bool withAlpha, bool twoStyleSets) {
    SwfWriter shape;
    shape.u16(id).rect(-100, 300, -50, 250);
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = 3 * 65536;
    m.scaleY = 65536 / 2;
    m.translateX = 40;
    shape.styleCount(4);
    shape.solidFill(0x11223380, withAlpha);
    shape.gradientFill(SWF_FILL_LINEAR, m, {{0, 0xFF0000FF}, {255, 0x0000FFFF}}, withAlpha);
    shape.gradientFill(SWF_FILL_RADIAL, m, {{0, 0xFFFFFFFF}, {128, 0x00FF0080}, {255, 0}},
                       withAlpha);
    shape.bitmapFill(SWF_FILL_BITMAP_CLIPPED, 9, m);
    shape.styleCount(1).lineStyle(20, 0x000000FF, withAlpha);
    shape.ub(4, 3).ub(4, 1);
    SwfStyleChange start;
    start.moveX = 10;
    start.moveY = 20;
    start.fill0 = 1;
    start.fill1 = 2;
    start.line = 1;
    shape.styleChange(start, 3, 1);
    shape.straightEdge(100, 0).curvedEdge(50, 50, -50, 50).straightEdge(0, -100);
    shape.generalEdge(-3, 7).straightEdge(-97, -57);
    if (twoStyleSets) {
        SwfWriter styles;
        styles.styleCount(1).solidFill(0x00FF00FF, withAlpha).styleCount(0);
        SwfStyleChange change;
        change.moveX = -20;
        change.fill1 = 1;
        change.newStyles = &styles;
        change.newFillBits = 1;
        change.newLineBits = 0;
        shape.styleChange(change, 3, 1);
        shape.straightEdge(40, 40).straightEdge(-40, 0).straightEdge(0, -40);
    }
    shape.endShape();
    return shape;
}

SwfWriter placeObject2(int depth, int id, const char *name) {
    SwfWriter place;
    int flags = 0x04; // HasMatrix
    if (id) flags |= 0x02;
    if (name) flags |= 0x20;
    place.u8(flags).u16(depth);
    if (id) place.u16(id);
    SwfMatrix m;
    m.hasRotate = true;
    m.rotateSkew0 = 30000;
    m.rotateSkew1 = -30000;
    m.translateX = 500;
    m.translateY = -250;
    place.matrix(m);
    if (name) place.str(name);
    return place;
}

SwfWriter mainMovie() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x204060));
    blocks.block(SWF_DEFINESHAPE, shapeBody(1, false, false));
    blocks.block(SWF_DEFINESHAPE2, shapeBody(2, false, true));
    blocks.block(SWF_DEFINESHAPE3, shapeBody(3, true, true), true);
    SwfWriter sprite;
    sprite.u16(4).u16(2);
    sprite.block(SWF_PLACEOBJECT2, placeObject2(1, 1, nullptr)).block(SWF_SHOWFRAME, {});
    sprite.block(28 /* RemoveObject2 */, SwfWriter().u16(1)).block(SWF_SHOWFRAME, {});
    sprite.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, sprite);
    blocks.block(SWF_EXPORTASSETS, SwfWriter().u16(2).u16(4).str("Clip").u16(1).str("clip"));
    blocks.block(SWF_FRAMELABEL, SwfWriter().str("start"));
    blocks.block(SWF_PLACEOBJECT2, placeObject2(1, 4, "inst"));
    SwfWriter place;
    place.u16(2).u16(5).matrix(SwfMatrix{});
    blocks.block(SWF_PLACEOBJECT, place);
    blocks.block(SWF_SHOWFRAME, {});
    blocks.block(SWF_PLACEOBJECT2, placeObject2(1, 0, nullptr));
    blocks.block(SWF_REMOVEOBJECT, SwfWriter().u16(2).u16(5));
    blocks.block(SWF_PROTECT, {}).block(27, SwfWriter().u32(7));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    return blocks;
}

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

// Largest inflated body copied: the fuzzer cuts longer inputs anyway.
const uLongf MAX_PLAIN_BYTES = 1024 * 1024;

int writePlainCopies(const std::string &folder) {
    namespace fs = std::filesystem;
    int written = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const fs::path plain = entry.path().string() + ".fws";
        if (entry.path().extension() == ".fws" || fs::exists(plain)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        if (file.size() < 8 || file[0] != 'C' || file[1] != 'W' || file[2] != 'S') continue;
        const uLongf claimed =
            uLongf(file[4]) | uLongf(file[5]) << 8 | uLongf(file[6]) << 16 | uLongf(file[7]) << 24;
        if (claimed < 8 || claimed - 8 > MAX_PLAIN_BYTES) continue;
        std::vector<uint8_t> body(claimed - 8);
        uLongf length = body.size();
        if (uncompress(body.data(), &length, file.data() + 8, uLong(file.size() - 8)) != Z_OK)
            continue;
        body.resize(length);
        std::vector<uint8_t> out = {'F', 'W', 'S', file[3]};
        const uint32_t total = uint32_t(length + 8);
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(total >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        if (writeFile(plain.string(), out)) ++written;
    }
    return written;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 1;
    }
    const std::string folder = argv[1];
    SwfHeader plain;
    plain.frameCount = 3;
    SwfHeader compressed = plain;
    compressed.signature = "CWS";
    SwfWriter empty;
    empty.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } seeds[] = {
        {"writer_empty.swf", swfMovie(plain, empty)},
        {"writer_empty_compressed.swf", swfMovie(compressed, empty)},
        {"writer_features.swf", swfMovie(plain, mainMovie())},
        {"writer_features_compressed.swf", swfMovie(compressed, mainMovie())},
    };
    for (const auto &input : seeds) {
        if (!writeFile(folder + "/" + input.name, input.bytes)) {
            fprintf(stderr, "make_fuzz_seeds: cannot write %s/%s\n", folder.c_str(), input.name);
            return 1;
        }
    }
    printf("make_fuzz_seeds: %d plain copies of compressed movies\n", writePlainCopies(folder));
    return 0;
}
