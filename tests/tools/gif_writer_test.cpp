#include "gif_test_util.h"
#include "gif_writer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>

using icongen::encodeGif;
using icongen::quantise;

namespace {

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0);
    return image;
}

// A distinct colour for each number below 2^24.
QRgb colourNumber(int n) { return qRgb((n * 97) & 0xff, (n * 31 + 7) & 0xff, n & 0xff); }

QImage checkerWithHoles() {
    QImage image = blank(9, 7); // odd sizes, so rows do not end on byte boundaries
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           (x + y) % 3 == 0   ? 0u
                           : (x + y) % 3 == 1 ? qRgb(250, 40, 10)
                                              : qRgb(10, 200, 250));
    return image;
}

QImage singleColour() {
    QImage image = blank(5, 3);
    image.fill(qRgb(17, 34, 51));
    return image;
}

QImage allTransparent() { return blank(4, 4); }

// Alpha 127 is the last value that counts as transparent, 128 the first opaque one.
QImage alphaEdges() {
    QImage image = blank(4, 1);
    image.setPixel(0, 0, qRgba(200, 100, 50, 127));
    image.setPixel(1, 0, qRgba(200, 100, 50, 128));
    image.setPixel(2, 0, qRgba(10, 20, 30, 255));
    image.setPixel(3, 0, qRgba(0, 0, 0, 0));
    return image;
}

// 255 colours plus transparency: the palette is full at 256 entries.
QImage fullPaletteWithTransparency() {
    QImage image = blank(16, 16);
    for (int i = 1; i < 256; ++i)
        image.setPixel(i % 16, i / 16, colourNumber(i));
    return image;
}

QImage fullPaletteOpaque() {
    QImage image = blank(16, 16);
    for (int i = 0; i < 256; ++i)
        image.setPixel(i % 16, i / 16, colourNumber(i));
    return image;
}

// Random pixels over 256 colours: the LZW code table fills many times and starts over at 12
// bits again and again.
QImage noise() {
    QImage image = blank(300, 200);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colourNumber(pick(random)));
    return image;
}

// Long runs build long strings in the table; the few stripes keep it from being trivial.
QImage longRuns() {
    QImage image = blank(512, 64);
    image.fill(qRgb(20, 22, 26));
    for (int y = 0; y < image.height(); ++y)
        for (int x = (y * 7) % 61; x < image.width(); x += 61)
            image.setPixel(x, y, qRgb(224, 168, 28));
    return image;
}

struct ExactCase {
    const char *name;
    std::function<QImage()> make;
};

void PrintTo(const ExactCase &c, std::ostream *os) { *os << c.name; }

class GifRoundTrip : public ::testing::TestWithParam<ExactCase> {};

TEST_P(GifRoundTrip, QtReadsBackEveryPixel) {
    const QImage source = GetParam().make();
    const QByteArray bytes = encodeGif(source);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith("GIF89a"));
    EXPECT_EQ(bytes.back(), ';');
    const QImage decoded = decodeWithQt(bytes);
    ASSERT_FALSE(decoded.isNull()) << "Qt could not read the file";
    EXPECT_TRUE(sameUnderAlphaCutoff(source, decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Images, GifRoundTrip,
    ::testing::Values(ExactCase{"checker_with_holes", checkerWithHoles},
                      ExactCase{"single_colour", singleColour},
                      ExactCase{"all_transparent", allTransparent},
                      ExactCase{"alpha_edges", alphaEdges},
                      ExactCase{"full_palette_with_transparency", fullPaletteWithTransparency},
                      ExactCase{"full_palette_opaque", fullPaletteOpaque},
                      ExactCase{"noise", noise}, ExactCase{"long_runs", longRuns}),
    [](const ::testing::TestParamInfo<ExactCase> &info) { return info.param.name; });

TEST(GifQuantise, TransparencyTakesAnEntryOnlyWhenUsed) {
    EXPECT_EQ(quantise(singleColour()).transparentIndex, -1);
    const icongen::IndexedImage holes = quantise(checkerWithHoles());
    ASSERT_GE(holes.transparentIndex, 0);
    EXPECT_EQ(holes.palette.size(), 3);
    EXPECT_EQ(quantise(fullPaletteOpaque()).palette.size(), 256);
}

// A smooth two-axis gradient has 4096 colours; the palette holds 255 of them and a hole.
QImage gradientWithHole() {
    QImage image = blank(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, 255 - (x + y) * 2));
    image.setPixel(10, 10, qRgba(0, 0, 0, 0));
    return image;
}

TEST(GifQuantise, ManyColoursMapToNearbyPaletteEntries) {
    const QImage source = gradientWithHole();
    const icongen::IndexedImage indexed = quantise(source);
    ASSERT_LE(indexed.palette.size(), 256);
    ASSERT_GE(indexed.transparentIndex, 0);
    // The median cut should use the room it has and keep every pixel close to its colour.
    // giflib cuts 5-bit channels, so a channel can be off by some 40 (12 on average); a pixel
    // given another pixel's entry (the hole skipped wrongly, say) is off by up to 252 at a row's
    // start.
    EXPECT_GE(indexed.palette.size(), 200);
    int worst = 0, total = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x == 10 && y == 10) continue;
            const QRgb s = source.pixel(x, y);
            const QRgb q = indexed.palette[indexed.indices[y * 64 + x]];
            const int off = std::max({std::abs(qRed(s) - qRed(q)), std::abs(qGreen(s) - qGreen(q)),
                                      std::abs(qBlue(s) - qBlue(q))});
            worst = std::max(worst, off);
            total += off;
        }
    EXPECT_LE(worst, 48);
    EXPECT_LE(total, 16 * 64 * 64);

    // What Qt reads back is exactly the quantised picture.
    const QImage decoded = decodeWithQt(encodeGif(indexed));
    ASSERT_EQ(decoded.size(), source.size());
    EXPECT_EQ(qAlpha(decoded.pixel(10, 10)), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x == 10 && y == 10) continue;
            ASSERT_EQ(decoded.pixel(x, y),
                      indexed.palette[indexed.indices[y * 64 + x]] | 0xff000000u)
                << "at " << x << "," << y;
        }
}

TEST(GifEncode, RefusesWhatAGifCannotHold) {
    EXPECT_TRUE(encodeGif(QImage()).isEmpty());
    EXPECT_TRUE(encodeGif(blank(70000, 1)).isEmpty());
    icongen::IndexedImage badIndex;
    badIndex.width = 2;
    badIndex.height = 1;
    badIndex.palette = {qRgb(1, 2, 3)};
    badIndex.indices = {0, 1}; // 1 is past the palette
    EXPECT_TRUE(encodeGif(badIndex).isEmpty());
    badIndex.indices = {0};
    EXPECT_TRUE(encodeGif(badIndex).isEmpty());
}

TEST(GifWrite, ReportsAFileThatCannotBeWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath("missing/sub/x.gif");
    QString error;
    EXPECT_FALSE(icongen::writeGif(singleColour(), path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();

    const QString good = QDir(dir.path()).filePath("x.gif");
    ASSERT_TRUE(icongen::writeGif(checkerWithHoles(), good, &error)) << error.toStdString();
    const QImage back = QImage(good).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(sameUnderAlphaCutoff(checkerWithHoles(), back));
}

} // namespace
