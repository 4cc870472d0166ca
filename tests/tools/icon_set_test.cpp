#include "gif_test_util.h"
#include "icon_set.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<QString, QImage> iconsByName() {
    std::map<QString, QImage> out;
    for (const icongen::Icon &icon : icongen::allIcons())
        out[icon.fileName] = icon.image;
    return out;
}

struct SizeCase {
    const char *file;
    int width, height;
    bool transparentCorners;
};

// The sizes the window's control row is built from, and whether the icon sits on the window
// background (transparent corners) or fills its place (the logo).
const SizeCase kSizes[] = {
    {"play.png", 32, 32, true},
    {"pause.png", 32, 32, true},
    {"stop.png", 32, 32, true},
    {"mute.png", 24, 24, true},
    {"volume.png", 24, 24, true},
    {"logo.png", 240, 180, false},
    {"Rudarev_Seek_BOX.gif", 12, 15, true},
    {"FM_Volume.gif", 130, 15, true},
};

TEST(IconSet, EveryIconHasItsSizeAndBackground) {
    const auto icons = iconsByName();
    ASSERT_EQ(icons.size(), std::size(kSizes));
    for (const SizeCase &c : kSizes) {
        SCOPED_TRACE(c.file);
        const auto found = icons.find(QString::fromLatin1(c.file));
        ASSERT_NE(found, icons.end());
        const QImage &image = found->second;
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        const int w = image.width() - 1, h = image.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
            const int alpha = qAlpha(image.pixel(corner));
            if (c.transparentCorners)
                EXPECT_EQ(alpha, 0) << "corner " << corner.x() << "," << corner.y();
            else
                EXPECT_EQ(alpha, 255) << "corner " << corner.x() << "," << corner.y();
        }
        // Not blank: a fair share of the icon is drawn.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(drawn * 5, image.width() * image.height()) << drawn << " pixels drawn";
    }
}

// The row under the video area: play (pause in its place), stop, a gap, the slider (10 pixels
// narrower than its groove), a gap, the speaker and the 30-pixel volume number.
TEST(IconSet, ControlRowFillsTheScreenWidth) {
    const auto icons = iconsByName();
    const int row = icons.at("play.png").width() + icons.at("stop.png").width() + 1 +
                    (icons.at("FM_Volume.gif").width() - 10) + 1 + icons.at("volume.png").width() +
                    30;
    EXPECT_EQ(row, 240);
    EXPECT_EQ(icons.at("play.png").size(), icons.at("pause.png").size());
    EXPECT_EQ(icons.at("mute.png").size(), icons.at("volume.png").size());
    EXPECT_EQ(icons.at("Rudarev_Seek_BOX.gif").height(), icons.at("FM_Volume.gif").height());
}

TEST(IconSet, WrittenFilesReadBackAsDrawn) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = QDir(tmp.path()).filePath("icon");
    QString error;
    ASSERT_TRUE(icongen::writeIcons(dir, &error)) << error.toStdString();
    for (const auto &[name, drawn] : iconsByName()) {
        SCOPED_TRACE(name.toStdString());
        const QImage back = QImage(QDir(dir).filePath(name)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(back.isNull());
        if (name.endsWith(".gif")) {
            // The slider art is drawn with few enough colours to survive the palette exactly.
            EXPECT_TRUE(sameUnderAlphaCutoff(drawn, back));
        } else {
            EXPECT_EQ(back, drawn.convertToFormat(QImage::Format_ARGB32));
        }
    }
}

TEST(IconSet, ReportsAnOutputFolderThatCannotBeMade) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString blocker = QDir(tmp.path()).filePath("icon");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a plain file where the folder should be
    file.close();
    QString error;
    EXPECT_FALSE(icongen::writeIcons(blocker, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
