// The file browser: what a directory lists, in which order, and what a highlight picks.

#include "browser_listing.h"
#include "file_browser.h"
#include "qlistbox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh folder, already listed. The names probe the filter: notes.txt must stay
// out, .hidden.mp4 must show, and a.mp3.d is a directory despite its media-like name.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // Symbolic links are resolved here, because the tests compare this string with
        // current_dir.
        root = QDir(tmp.path()).canonicalPath();
        touch(root + "/b.mp3");
        touch(root + "/A.avi");
        touch(root + "/notes.txt");
        touch(root + "/.hidden.mp4");
        ASSERT_TRUE(QDir(root).mkdir("Music"));
        touch(root + "/Music/track.mp3");
        ASSERT_TRUE(QDir(root).mkdir("a.mp3.d"));
        browser.list_dir(root);
    }

    QTemporaryDir tmp;
    QString root;
    FileBrowser browser{nullptr};
};

} // namespace

TEST_F(BrowserTest, ListsDirectoriesFirstThenMediaFilesByName) {
    // Names sort by character code within each group: "M" (77) comes before "a" (97), and "." (46)
    // before "A" (65) before "b" (98).
    EXPECT_EQ(QStringList({"..", "Music", "a.mp3.d", ".hidden.mp4", "A.avi", "b.mp3"}),
              listed(browser));
    EXPECT_EQ(root, browser.current_dir);
    EXPECT_EQ(QSize(240, 242), browser.size());
    EXPECT_EQ(QRect(0, 0, 240, 242), browser.list->geometry());
}

TEST_F(BrowserTest, HighlightingAFilePicksItOnce) {
    QSignalSpy picked(&browser, SIGNAL(picked()));
    // Row 4 is A.avi, after three directories and .hidden.mp4.
    browser.list->setCurrentItem(4);
    ASSERT_EQ(1, picked.count());
    EXPECT_EQ((root + "/A.avi").toStdString(), std::string(browser.path));
    EXPECT_EQ(QString("A.avi"), browser.file_name);
}

TEST_F(BrowserTest, HighlightingADirectoryPicksNothingActivatingOpensIt) {
    QSignalSpy picked(&browser, SIGNAL(picked()));
    browser.list->setCurrentItem(1);
    browser.list->setCurrentItem(0);
    EXPECT_EQ(0, picked.count());
    EXPECT_EQ('\0', browser.path[0]);

    // The list's signal is emitted by hand to act as the activation.
    emit browser.list->selected(1); // Music
    EXPECT_EQ(root + "/Music", browser.current_dir);
    EXPECT_EQ(QStringList({"..", "track.mp3"}), listed(browser));
    emit browser.list->selected(0); // ..
    EXPECT_EQ(root, browser.current_dir);
    // Activating a file does not pick it.
    emit browser.list->selected(4);
    EXPECT_EQ(0, picked.count());
}

TEST_F(BrowserTest, MissingDirectoryChangesNothing) {
    const QStringList before = listed(browser);
    browser.list_dir(root + "/no-such-dir");
    // An existing path that is a file must be refused just like a missing one.
    browser.list_dir(root + "/A.avi");
    EXPECT_EQ(before, listed(browser));
    EXPECT_EQ(root, browser.current_dir);
}

TEST_F(BrowserTest, OverlongPathIsNotPicked) {
    // Nest directories until the full path of a file passes 1023 bytes.
    QString dir = root;
    // Each round adds 201 bytes, in names short enough for common file systems. A 20-byte root
    // reaches 1025 after five rounds, still under 1030, and stops at 1226 after six.
    while (dir.toUtf8().size() < 1030) {
        dir += "/" + QString(200, QChar('d'));
        ASSERT_TRUE(QDir().mkpath(dir));
    }
    touch(dir + "/x.mp3");
    browser.list_dir(dir);
    QSignalSpy picked(&browser, SIGNAL(picked()));
    // Row 0 is "..", so the file is row 1.
    browser.list->setCurrentItem(1);
    EXPECT_EQ(QString("x.mp3"), browser.list->text(1));
    EXPECT_EQ(0, picked.count());
    EXPECT_EQ('\0', browser.path[0]);
}
