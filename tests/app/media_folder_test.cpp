// Which folder the browser lists first, and what it says about a folder it cannot read.

#include "window_fixture.h"

#include "browser_listing.h"
#include "file_browser.h"
#include "media_folder.h"
#include "qlistbox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

QString u8(const char *text) { return QString::fromUtf8(text); }

} // namespace

TEST(MediaFolderChoice, CommandLineThenEnvironmentThenCardThenHome) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString card = tmp.path() + "/mmca1";
    const QString noCard = tmp.path() + "/absent";
    const QString fileCard = tmp.path() + "/a-file";
    ASSERT_TRUE(QDir().mkdir(card));
    touch(fileCard);
    const struct {
        const char *what;
        QString option, env, card, chosen;
    } cases[] = {
        {"option first", "/opt", "/env", card, "/opt"},
        {"then the variable", "", "/env", card, "/env"},
        {"then the card", "", "", card, card},
        {"no card: home", "", "", noCard, "/home/me"},
        {"a file is no card", "", "", fileCard, "/home/me"},
        // A folder the user names is taken as given, even when it is not there.
        {"named but missing", "", noCard, card, noCard},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.chosen, media_folder::choose(c.option, c.env, c.card, "/home/me")) << c.what;
}

TEST(MediaFolderChoice, ChosenReadsTheOptionAndTheVariable) {
    const QByteArray saved = qgetenv(media_folder::kVariable);
    qputenv(media_folder::kVariable, "/from/env");
    EXPECT_EQ(u8("/from/env"), media_folder::chosen());
    media_folder::set_from_command_line("/from/option");
    EXPECT_EQ(u8("/from/option"), media_folder::chosen());
    media_folder::set_from_command_line(QString());
    qunsetenv(media_folder::kVariable);
    if (!QFileInfo(QString::fromLatin1(media_folder::kCard)).isDir()) {
        EXPECT_EQ(QDir::homePath(), media_folder::chosen()) << "no card on this machine";
    }
    if (!saved.isNull()) qputenv(media_folder::kVariable, saved);
}

namespace {

// A window built while TANSY_MEDIA_DIR names a folder.
class MediaFolderWindowTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        dir = QDir(media.path()).canonicalPath();
        saved = qgetenv(media_folder::kVariable);
    }
    void build(const QString &mediaDir) {
        qputenv(media_folder::kVariable, mediaDir.toUtf8());
        WindowTest::SetUp();
    }
    void TearDown() override {
        if (window) WindowTest::TearDown();
        if (saved.isNull())
            qunsetenv(media_folder::kVariable);
        else
            qputenv(media_folder::kVariable, saved);
    }

    QTemporaryDir media;
    QString dir;
    QByteArray saved;
};

} // namespace

TEST_F(MediaFolderWindowTest, BrowserListsTheNamedFolder) {
    touch(media.path() + "/holiday.mp4");
    build(dir);
    FileBrowser *b = window->browser;
    EXPECT_EQ(dir, b->current_dir);
    EXPECT_EQ(QStringList({"..", "holiday.mp4"}), listed(*b));
    EXPECT_EQ(QString(), b->note_text());
    // Picking from it plays that file.
    folder->setScript("say EZX Renderer\n");
    window->openFile();
    b->list->setCurrentItem(1);
    EXPECT_FALSE(b->isVisible());
    ASSERT_TRUE(waitForStarts(1));
    EXPECT_EQ((dir + "/holiday.mp4").toStdString(), folder->args()[1]);
}

TEST_F(MediaFolderWindowTest, UnreadableNamedFolderIsNotedInTheBrowser) {
    const QString missing = dir + "/not-here";
    build(missing);
    FileBrowser *b = window->browser;
    window->openFile();
    EXPECT_EQ(u8("无法读取文件夹: ") + missing, b->note_text());
    EXPECT_TRUE(b->note->isVisible());
    EXPECT_TRUE(b->note->text().contains(u8("无法读取文件夹")));
    // The list keeps what it had (the working folder) and sits below the note.
    EXPECT_EQ(QDir::current().canonicalPath(), b->current_dir);
    EXPECT_GT(b->list->count(), 0);
    EXPECT_EQ(QRect(0, FileBrowser::kNoteHeight, 240, 242 - FileBrowser::kNoteHeight),
              b->list->geometry());
    EXPECT_LE(b->note->geometry().bottom(), b->list->geometry().top());
}

TEST(BrowserNote, ComesWithAFailedListingAndGoesWithTheNextGoodOne) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = QDir(tmp.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkdir("Gone"));
    touch(root + "/a.mp3");
    FileBrowser b(nullptr);
    ASSERT_TRUE(b.list_dir(root));
    b.show();
    EXPECT_FALSE(b.note->isVisible());

    // A folder that went away between listing and opening it.
    ASSERT_EQ(u8("Gone"), b.list->text(1));
    ASSERT_TRUE(QDir(root).rmdir("Gone"));
    emit b.list->selected(1);
    EXPECT_EQ(u8("无法读取文件夹: ") + root + "/Gone", b.note_text());
    EXPECT_TRUE(b.note->isVisible());
    EXPECT_EQ(QStringList({"..", "Gone", "a.mp3"}), listed(b)) << "the list stays as it was";
    EXPECT_EQ(root, b.current_dir);

    // A long folder is shortened on screen, named in full in the note's text.
    const QString deep = root + "/" + QString(300, QChar('x'));
    EXPECT_FALSE(b.list_dir(deep));
    EXPECT_EQ(u8("无法读取文件夹: ") + deep, b.note_text());
    EXPECT_LT(b.note->text().size(), deep.size());
    EXPECT_LE(b.note->fontMetrics().horizontalAdvance(b.note->text().section('\n', 1)), 240);

    ASSERT_TRUE(b.list_dir(root));
    EXPECT_EQ(QString(), b.note_text());
    EXPECT_FALSE(b.note->isVisible());
    EXPECT_EQ(QRect(0, 0, 240, 242), b.list->geometry());
}
