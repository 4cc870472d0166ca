// The command line: the media folder option, which arguments are files, and a file that is not
// there.

#include "window_fixture.h"

#include "command_line.h"
#include "my_button.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <string>
#include <vector>

namespace {

QString u8(const char *text) { return QString::fromUtf8(text); }

// Builds an argv as main would get it. The arguments are taken by value because argv needs
// writable characters, and the program name is inserted before any pointer is taken, since
// inserting moves the strings.
CommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tansy-player");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // The closing null is not counted in the argc passed below, which comes from args.
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(args.size()), argv.data());
}

} // namespace

TEST(CommandLineParse, OptionsAndFiles) {
    using Files = std::vector<std::string>;
    const struct {
        std::vector<std::string> args;
        const char *media_dir;
        Files files;
    } cases[] = {
        {{}, "", {}},
        {{"clip.mp4"}, "", {"clip.mp4"}},
        {{"a.mp4", "b.mp4"}, "", {"a.mp4", "b.mp4"}},
        {{"--media-dir", "/films"}, "/films", {}},
        {{"--media-dir", "/films", "clip.mp4"}, "/films", {"clip.mp4"}},
        {{"clip.mp4", "--media-dir=/my films"}, "/my films", {"clip.mp4"}},
        {{"--media-dir", "/a", "--media-dir", "/b"}, "/b", {}},
        // "--" ends the options: what follows is a file whatever its name.
        {{"--", "--media-dir"}, "", {"--media-dir"}},
        // Other dashes are file names as before: MPlayer gets them made safe.
        {{"-v"}, "", {"-v"}},
    };
    for (const auto &c : cases) {
        const CommandLine line = parse(c.args);
        // Labels a failure with the row's first argument; the empty row has none to index.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ("", line.error) << shown;
        EXPECT_EQ(u8(c.media_dir), line.media_dir) << shown;
        EXPECT_EQ(c.files, line.files) << shown;
    }
}

// The folder can be absent at the end of the line, empty after "=", or an empty argument of its
// own; a file named earlier does not excuse it.
TEST(CommandLineParse, MediaDirWithoutAFolderIsAnError) {
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"--media-dir"}, {"--media-dir="}, {"--media-dir", ""}, {"clip.mp4", "--media-dir"}})
        EXPECT_EQ("--media-dir needs a folder", parse(args).error) << args.back();
}

using CommandLineFileTest = WindowTest;

namespace {

// Closes the next modal box once it shows and hands back its text.
class BoxCatcher {
public:
    // Construct this before the call that opens the box: a modal box blocks its caller, so the
    // timer has to fire inside the box's own event loop. It then looks for the box for up to 3000
    // ms. The string is held by reference and must outlive that search.
    explicit BoxCatcher(QString &text) {
        QTimer::singleShot(20, [&text] {
            RunFolder::pumpUntil(
                [&text] {
                    QWidget *box = QApplication::activeModalWidget();
                    if (!box) return false;
                    // The text is read before the box is closed, while the label surely still
                    // exists. Without such a label the string stays as it was.
                    if (auto *label = box->findChild<QLabel *>(QStringLiteral("text")))
                        text = label->text();
                    box->close();
                    return true;
                },
                3000);
        });
    }
};

} // namespace

TEST_F(CommandLineFileTest, MissingFileIsReportedAndNothingStarts) {
    // The angle brackets matter: shown as text, the name must appear in the label as &lt;file&gt;.
    const std::string missing = folder->path() + "/no/such/<file>.mp4";
    QString shown;
    BoxCatcher catcher(shown);
    EXPECT_FALSE(open_command_line_file(*window, missing.c_str()));
    EXPECT_TRUE(shown.contains(u8("文件不存在"))) << shown.toStdString();
    // The path is shown as text, not read as markup.
    EXPECT_TRUE(shown.contains(QString::fromStdString(missing).toHtmlEscaped()))
        << shown.toStdString();
    EXPECT_FALSE(window->player->running);
    EXPECT_EQ(0, starts());
    EXPECT_EQ('\0', window->path[0]) << "F1 has nothing to start afterwards";
    EXPECT_EQ(u8("Tansy Player beta 2 "), title());
    EXPECT_TRUE(window->play_button->isVisible());
}

TEST_F(CommandLineFileTest, ExistingFileAndAddressesArePlayed) {
    const std::string file = folder->path() + "/clip one.mp4";
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    folder->setScript("say EZX Renderer\n");
    // The second path names nothing on disk, so it passes only if addresses skip the check for an
    // existing file.
    for (const std::string &path : {file, std::string("http://example.invalid/live.flv")}) {
        EXPECT_TRUE(open_command_line_file(*window, path.c_str())) << path;
        EXPECT_TRUE(window->player->running) << path;
        // The recorded arguments may lag behind the running flag, and in the second round may
        // still be those of the first, so the test waits for this very path.
        ASSERT_TRUE(waitFor([&] { return !folder->args().empty() && folder->args()[1] == path; }))
            << path;
        // Ends this player so that the next path starts from an idle window.
        window->terminate_mplayer();
    }
    // For an address, the name is the part after the last slash.
    EXPECT_EQ(u8("live.flv"), window->file_name);
}
