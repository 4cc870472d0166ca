// Gradient ramps: stops and slopes, the repeated ratio 0, hard steps, positions beyond the ends
// and the lookup cursor moving in both directions.
#include "render_test_support.h"
#include "yx_fill.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

struct GradientDeleter {
    void operator()(yxGradient *gradient) const { yxGradient_free(gradient); }
};
using GradientPtr = std::unique_ptr<yxGradient, GradientDeleter>;

struct Stop {
    uint32_t colour;
    int ratio;
};

GradientPtr ramp(const std::vector<Stop> &stops) {
    GradientPtr gradient(yxGradient_new());
    for (const Stop &s : stops)
        yxGradient_addStop(gradient.get(), s.colour, s.ratio);
    return gradient;
}

// The lookup from a cursor at the given stop.
uint32_t lookupFrom(yxGradient *gradient, int cursor, int position) {
    gradient->cursor = cursor;
    return yxGradient_lookup(gradient, position);
}

TEST(GradientTest, StopsAndSlopes) {
    GradientPtr g = ramp({{0x000000ff, 0}, {0xff8000ff, 255}});
    ASSERT_EQ(g->nStops, 2);
    EXPECT_EQ(g->stops[0].position, 0);
    EXPECT_EQ(g->stops[1].position, 65280);
    EXPECT_EQ(g->stops[0].redSlope, 256); // 255 << 16 / 65280
    EXPECT_EQ(g->stops[0].greenSlope, (128 << 16) / 65280);
    EXPECT_EQ(g->stops[0].blueSlope, 0);
    EXPECT_EQ(g->stops[0].alphaSlope, 0);
    EXPECT_EQ(g->stops[1].red, 0xff);
    EXPECT_EQ(g->stops[1].green, 0x80);
    EXPECT_EQ(g->stops[1].alpha, 0xff);
}

TEST(GradientTest, LookupAlongARamp) {
    GradientPtr g = ramp({{0x000000ff, 0}, {0xffffffff, 255}});
    struct {
        int position;
        uint32_t colour;
    } cases[] = {
        {0, 0x000000ff},     {256, 0x010101ff},   {32640, 0x7f7f7fff},
        {65279, 0xfefefeff}, {65280, 0xffffffff}, {-65280, 0x000000ff},  // before the first
        {-1, 0x000000ff},    {65281, 0xffffffff}, {2000000, 0xffffffff}, // after the last
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookupFrom(g.get(), 0, c.position), c.colour) << c.position;
}

TEST(GradientTest, FallingChannelsUseNegativeSlopes) {
    GradientPtr g = ramp({{0xffffffff, 0}, {0x00000000, 255}});
    EXPECT_EQ(g->stops[0].alphaSlope, -256);
    EXPECT_EQ(yxGradient_lookup(g.get(), 32640), 0x7f7f7f7fu);
    EXPECT_EQ(yxGradient_lookup(g.get(), 65279), 0x00000000u);
}

TEST(GradientTest, RepeatedRatioZeroKeepsOneStop) {
    GradientPtr g = ramp({{0x112233ff, 0}, {0x445566ff, 0}, {0xffffffff, 255}});
    ASSERT_EQ(g->nStops, 2);
    EXPECT_EQ(yxGradient_lookup(g.get(), 0), 0x445566ffu);
    // The slopes toward the next stop start from the second colour.
    EXPECT_EQ(g->stops[0].redSlope, ((0xff - 0x44) << 16) / 65280);
}

TEST(GradientTest, HardStepAtADuplicatedRatio) {
    const uint32_t RED = 0xff0000ff, BLUE = 0x0000ffff;
    GradientPtr g = ramp({{RED, 0}, {RED, 128}, {BLUE, 128}, {BLUE, 255}});
    ASSERT_EQ(g->nStops, 4);
    for (int p = 0; p <= 65280; p += 64)
        if (p != 32768) {
            EXPECT_EQ(yxGradient_lookup(g.get(), p), p < 32768 ? RED : BLUE) << p;
        }
    EXPECT_EQ(yxGradient_lookup(g.get(), 32767), RED);
    EXPECT_EQ(yxGradient_lookup(g.get(), 32769), BLUE);
    // Exactly on the step the colour is that of the side the cursor comes from.
    EXPECT_EQ(lookupFrom(g.get(), 0, 32768), RED);
    EXPECT_EQ(lookupFrom(g.get(), 3, 32768), BLUE);
}

TEST(GradientTest, CursorMovesBothWays) {
    GradientPtr g = ramp({{0x000000ff, 0},
                          {0xff0000ff, 64},
                          {0x00ff0080, 128},
                          {0x0000ff00, 200},
                          {0xffffffff, 255}});
    std::vector<int> positions;
    for (int p = -1000; p <= 66000; p += 97)
        positions.push_back(p);
    std::vector<uint32_t> forward;
    for (int p : positions)
        forward.push_back(lookupFrom(g.get(), 0, p));
    // No position falls exactly on a stop, so walking down the row, up again and in random
    // order gives the same colours as a lookup from either end of the ramp.
    g->cursor = 0;
    for (size_t i = positions.size(); i-- > 0;)
        EXPECT_EQ(yxGradient_lookup(g.get(), positions[i]), forward[i]) << positions[i];
    EXPECT_EQ(g->cursor, 0);
    for (size_t i = 0; i < positions.size(); i++)
        EXPECT_EQ(yxGradient_lookup(g.get(), positions[i]), forward[i]) << positions[i];
    EXPECT_EQ(g->cursor, 4);
    std::mt19937 random(7);
    for (int n = 0; n < 2000; n++) {
        const size_t i = random() % positions.size();
        EXPECT_EQ(yxGradient_lookup(g.get(), positions[i]), forward[i]) << positions[i];
        EXPECT_EQ(lookupFrom(g.get(), 4, positions[i]), forward[i]) << positions[i];
    }
}

TEST(GradientTest, EmptyRampAndOutOfRangeStops) {
    GradientPtr g(yxGradient_new());
    EXPECT_EQ(yxGradient_lookup(g.get(), 100), 0u);
    yxGradient_setStop(g.get(), 0, 0xffffffff, 10); // no such stop: ignored
    EXPECT_EQ(g->nStops, 0);
    // A stale cursor beyond the ramp is brought back.
    GradientPtr one = ramp({{0x10203040, 7}});
    one->cursor = 12;
    EXPECT_EQ(yxGradient_lookup(one.get(), 0), 0x10203040u);
    EXPECT_EQ(yxGradient_lookup(one.get(), 60000), 0x10203040u);
}

TEST(GradientTest, CopyIsIndependent) {
    GradientPtr g = ramp({{0x000000ff, 0}, {0xffffffff, 255}});
    yxGradient_lookup(g.get(), 65281);
    ASSERT_EQ(g->cursor, 1);
    GradientPtr copy(yxGradient_copy(g.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->nStops, 2);
    EXPECT_EQ(copy->cursor, 0);
    yxGradient_setStop(copy.get(), 1, 0x000000ff, 255);
    EXPECT_EQ(yxGradient_lookup(copy.get(), 30000), 0x000000ffu);
    EXPECT_EQ(yxGradient_lookup(g.get(), 65280), 0xffffffffu);
    EXPECT_EQ(yxGradient_copy(nullptr), nullptr);
}

} // namespace
