// Playing a morph that changes every frame on the phone's screen: writes a 240x320 movie whose
// one morph shape (a 32-sided polygon with a radial gradient and a line morphing into a curved
// flower) gets a new ratio in each of its 200 frames, then runs `tansy-swf bench --size 240x320`
// on it and prints its figures (frames per second among them). For comparison, the same movie
// whose ratio never changes after the first frame, so the morph is tessellated only once.
// Exit status: 0 when both runs succeed. `morph_play_bench --write FILE` writes the changing
// movie into FILE instead, to look at it.
#include "swf_morph_writer.h"
#include "swf_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int FRAMES = 200;
const int SIDES = 32;

// The outlines around (120, 160) pixels, in twips: a polygon of radius 100 pixels, and a flower
// whose curves bulge out toward 130 pixels and in toward 50.
SwfMorphShape flowerMorph() {
    SwfMorphShape morph;
    morph.id = 1;
    const int32_t cx = 2400, cy = 3200;
    const int32_t r = 2000;
    morph.startBounds[0] = cx - r - 40;
    morph.startBounds[1] = cx + r + 40;
    morph.startBounds[2] = cy - r - 40;
    morph.startBounds[3] = cy + r + 40;
    const int32_t petal = 2600; // the end outline reaches out this far from the centre
    morph.endBounds[0] = cx - petal;
    morph.endBounds[1] = cx + petal;
    morph.endBounds[2] = cy - petal;
    morph.endBounds[3] = cy + petal;
    SwfMatrix start;
    start.hasScale = true;
    start.scaleX = start.scaleY = 65536 * 2 * r / 32768;
    start.translateX = cx;
    start.translateY = cy;
    SwfMatrix end = start;
    end.translateX = cx + 600;
    morph.styles.styleCount(1);
    morphGradientFill(morph.styles, SWF_FILL_RADIAL, start, end,
                      {{0, 0xFFFF00FF, 0, 0xFF00FFFF}, {255, 0xFF0000FF, 255, 0x0000FFFF}});
    morph.styles.styleCount(1);
    morphLineStyle(morph.styles, 40, 100, 0x000000FF, 0x00FF00FF);
    morph.fillBits = 1;
    morph.lineBits = 1;

    auto point = [&](double angle, double radius, int32_t *x, int32_t *y) {
        *x = cx + static_cast<int32_t>(std::lround(radius * std::cos(angle)));
        *y = cy + static_cast<int32_t>(std::lround(radius * std::sin(angle)));
    };
    const double step = 2 * M_PI / SIDES;
    int32_t x0, y0;
    point(0, r, &x0, &y0);
    SwfStyleChange first;
    first.moveX = x0;
    first.moveY = y0;
    first.fill0 = 1;
    first.line = 1;
    morph.startEdges.styleChange(first, 1, 1);
    int32_t px = x0, py = y0;
    for (int i = 1; i <= SIDES; ++i) {
        int32_t x, y;
        point(i * step, r, &x, &y);
        morph.startEdges.straightEdge(x - px, y - py);
        px = x;
        py = y;
    }
    morph.startEdges.endShape();

    int32_t e0x, e0y;
    point(0, 1200, &e0x, &e0y);
    SwfStyleChange move;
    move.moveX = e0x;
    move.moveY = e0y;
    morph.endEdges.styleChange(move, 0, 0);
    px = e0x;
    py = e0y;
    for (int i = 1; i <= SIDES; ++i) {
        int32_t ctrlX, ctrlY, x, y;
        point((i - 0.5) * step, i % 2 ? petal : 1000, &ctrlX, &ctrlY);
        point(i * step, 1200, &x, &y);
        morph.endEdges.curvedEdge(ctrlX - px, ctrlY - py, x - ctrlX, y - ctrlY);
        px = x;
        py = y;
    }
    morph.endEdges.endShape();
    return morph;
}

std::vector<uint8_t> morphMovie(bool changing) {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(flowerMorph()));
    for (int frame = 0; frame < FRAMES; ++frame) {
        // The ratio goes from 0 to 65535 and back over the movie.
        const int half = FRAMES / 2;
        const int t = frame < half ? frame : FRAMES - frame;
        const int ratio = changing ? t * 65535 / half : 32768;
        SwfWriter place;
        if (frame == 0)
            place.u8(0x02 | 0x10).u16(1).u16(1).u16(static_cast<uint32_t>(ratio));
        else
            place.u8(0x01 | 0x10).u16(1).u16(static_cast<uint32_t>(ratio));
        blocks.block(SWF_PLACEOBJECT2, place).block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameCount = FRAMES;
    return swfMovie(header, blocks);
}

// Writes the movie into a private temporary file and runs the tool on it; its status.
int benchMovie(const char *title, const std::vector<uint8_t> &bytes) {
    const char *tmp = getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/morph_play_bench_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        perror("morph_play_bench: mkstemp");
        return 1;
    }
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    int status = 1;
    if (!written) {
        fprintf(stderr, "morph_play_bench: cannot write %s\n", path.c_str());
    } else {
        printf("-- %s\n", title);
        fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            execl(TANSY_SWF_PATH, TANSY_SWF_PATH, "bench", path.c_str(), "--size", "240x320",
                  "--frames", "600", static_cast<char *>(nullptr));
            perror("morph_play_bench: " TANSY_SWF_PATH);
            _exit(127);
        }
        int wstatus = 0;
        if (child > 0 && waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
            status = WEXITSTATUS(wstatus);
    }
    unlink(path.c_str());
    return status;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--write") {
        const std::vector<uint8_t> bytes = morphMovie(true);
        FILE *file = fopen(argv[2], "wb");
        const bool ok = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file && fclose(file) != 0) return 1;
        return ok ? 0 : 1;
    }
    if (argc != 1) {
        fprintf(stderr, "usage: morph_play_bench [--write FILE]\n");
        return 1;
    }
    int failed = 0;
    failed |= benchMovie("a morph whose ratio changes every frame", morphMovie(true));
    failed |= benchMovie("the same morph at one ratio", morphMovie(false));
    return failed ? 1 : 0;
}
