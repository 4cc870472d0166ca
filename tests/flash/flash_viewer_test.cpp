// The viewer window on a display, driven by Qt's test events: a click on the sample's button runs
// its action (its trace and the square it hides), the moving square shows in successive grabs,
// keys reach the movie's key handlers (desktop and phone keys), the pointer hides while the movie
// asks, and a file that cannot be played shows why while the window lives on.
#include "action_writer.h"
#include "flash_canvas.h"
#include "flash_sample_movie.h"
#include "flash_viewer.h"
#include "swf_core.h"
#include "swf_writer.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace sample = flash_sample;

constexpr uint8_t ACTION_GETVARIABLE = 0x1C;
constexpr uint8_t ACTION_TRACE = 0x26;
constexpr uint8_t ACTION_CALLMETHOD = 0x52;
constexpr uint8_t ACTION_POP = 0x17;

QStringList &traceLines() {
    static QStringList lines;
    return lines;
}

void collect(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtDebugMsg) traceLines().append(text);
}

// Collects the debug output (where the movie's traces go) while alive.
struct Traces {
    QtMessageHandler previous;
    Traces() : previous(qInstallMessageHandler(collect)) { traceLines().clear(); }
    ~Traces() { qInstallMessageHandler(previous); }
    const QStringList &lines() const { return traceLines(); }
};

// A sprite placed with a key-down handler tracing "key" and Key.getCode().
std::vector<uint8_t> keyMovie() {
    SwfWriter blocks;
    SwfWriter sprite;
    sprite.u16(1).u16(1).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, sprite);
    ActionWriter code;
    code.pushString("key").op(ACTION_TRACE);
    code.pushInt(0).pushString("Key").op(ACTION_GETVARIABLE).pushString("getCode");
    code.op(ACTION_CALLMETHOD).op(ACTION_TRACE).end();
    SwfWriter place;
    constexpr uint32_t EVENT_KEYDOWN = 0x40;
    place.u8(0x02 | 0x20 | 0x80).u16(1).u16(1).str("listener").u16(0).u32(EVENT_KEYDOWN);
    place.u32(EVENT_KEYDOWN).u32(static_cast<uint32_t>(code.size())).raw(code.bytes()).u32(0);
    blocks.block(SWF_PLACEOBJECT2, place).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    return swfMovie(SwfHeader{}, blocks);
}

// Frame 1: Mouse.hide(); frame 2: Mouse.show().
std::vector<uint8_t> pointerMovie() {
    SwfWriter blocks;
    for (const char *method : {"hide", "show"}) {
        ActionWriter code;
        code.pushInt(0).pushString("Mouse").op(ACTION_GETVARIABLE).pushString(method);
        code.op(ACTION_CALLMETHOD).op(ACTION_POP).end();
        blocks.block(SWF_DOACTION, SwfWriter().raw(code.bytes())).block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameCount = 2;
    return swfMovie(header, blocks);
}

bool isBoxRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }

// The leftmost column of the square's red on the row through its middle, or -1.
int boxLeft(const QImage &grab) {
    const int y = sample::BOX_Y + sample::BOX_SIZE / 2;
    for (int x = 0; x < grab.width(); x++)
        if (isBoxRed(grab.pixel(x, y))) return x;
    return -1;
}

class Viewer : public testing::Test {
protected:
    QTemporaryDir dir_;

    QString write(const char *name, const std::vector<uint8_t> &bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // A shown viewer with the file open, paused before its first frame.
    std::unique_ptr<FlashViewer> show(const QString &path, bool phone = false, QSize size = {}) {
        FlashOptions options;
        options.phone = phone;
        options.size = size;
        auto viewer = std::make_unique<FlashViewer>(options);
        viewer->setPaused(true);
        viewer->openFile(path);
        viewer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->activateWindow();
        viewer->canvas()->setFocus();
        return viewer;
    }

    QImage grab(FlashViewer &viewer) { return viewer.canvas()->grab().toImage(); }
};

TEST_F(Viewer, AClickOnTheButtonRunsItsAction) {
    auto viewer = show(write("sample.swf", sample::movie()));
    ASSERT_TRUE(viewer->core()->isPlaying());
    viewer->step();
    ASSERT_EQ(viewer->canvas()->size(), QSize(sample::WIDTH, sample::HEIGHT));
    EXPECT_EQ(boxLeft(grab(*viewer)), sample::boxX(0));

    Traces traces;
    const QPoint button(sample::BUTTON_X + sample::BUTTON_WIDTH / 2,
                        sample::BUTTON_Y + sample::BUTTON_HEIGHT / 2);
    QTest::mouseMove(viewer->canvas(), button);
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, Qt::NoModifier, button);
    viewer->step(); // the button's actions run with the next frame
    EXPECT_TRUE(traces.lines().contains("button pressed"))
        << traces.lines().join('|').toStdString();
    EXPECT_EQ(boxLeft(grab(*viewer)), -1) << "the click hides the square";

    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, Qt::NoModifier, button);
    viewer->step();
    EXPECT_EQ(traces.lines().count("button pressed"), 2);
    EXPECT_EQ(boxLeft(grab(*viewer)), sample::boxX(2)) << "a second click shows it again";
}

TEST_F(Viewer, ThePointerHidesWhileTheMovieAsks) {
    auto viewer = show(write("pointer.swf", pointerMovie()));
    EXPECT_EQ(viewer->canvas()->cursor().shape(), Qt::ArrowCursor);
    viewer->step(); // Mouse.hide()
    EXPECT_EQ(viewer->canvas()->cursor().shape(), Qt::BlankCursor);
    QTest::mouseMove(viewer->canvas(), QPoint(5, 5)); // still hidden when it moves
    EXPECT_EQ(viewer->canvas()->cursor().shape(), Qt::BlankCursor);
    viewer->step(); // Mouse.show()
    EXPECT_EQ(viewer->canvas()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Viewer, TheSoundIsPulledAtTheOutputRateWhilePlaying) {
    // The null audio device pulls on a timer at the output rate: while the sample plays, the
    // frames handed to it grow, never ahead of the time that passed at 44000 a second; paused,
    // they stop.
    qputenv("TANSY_AUDIO_NULL", "1");
    auto viewer = show(write("sample.swf", sample::movie()));
    QElapsedTimer clock;
    clock.start();
    viewer->setPaused(false);
    QTest::qWait(400);
    const int64_t played = viewer->sound()->framesDelivered();
    EXPECT_GT(played, 0);
    EXPECT_LE(played, (clock.elapsed() + 20) * 44);
    viewer->setPaused(true);
    QTest::qWait(50);
    const int64_t paused = viewer->sound()->framesDelivered();
    QTest::qWait(200);
    EXPECT_EQ(viewer->sound()->framesDelivered(), paused);
    qunsetenv("TANSY_AUDIO_NULL");
}

TEST_F(Viewer, TheMovingSquareShowsInSuccessiveGrabs) {
    auto viewer = show(write("sample.swf", sample::movie()));
    viewer->step();
    const QImage first = grab(*viewer);
    for (int i = 0; i < 4; i++)
        viewer->step();
    const QImage later = grab(*viewer);
    EXPECT_NE(first, later);
    EXPECT_EQ(boxLeft(first), sample::boxX(0));
    EXPECT_EQ(boxLeft(later), sample::boxX(4));
    EXPECT_NE(sample::boxX(0), sample::boxX(4));
    EXPECT_TRUE(viewer->windowTitle().contains("sample.swf"))
        << viewer->windowTitle().toStdString();
    EXPECT_TRUE(viewer->windowTitle().contains("frame 5")) << viewer->windowTitle().toStdString();

    // Playing on its own timer, it moves without steps.
    viewer->setPaused(false);
    const int frames = viewer->framesPlayed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->framesPlayed() >= frames + 3; }, 5000));
    EXPECT_NE(boxLeft(grab(*viewer)), boxLeft(later));
}

TEST_F(Viewer, PointerPositionsAreMappedToImagePixelsOfAScaledMovie) {
    // At twice the movie's size the button's centre is at twice its stage position.
    auto viewer = show(write("sample.swf", sample::movie()), false,
                       QSize(2 * sample::WIDTH, 2 * sample::HEIGHT));
    viewer->step();
    ASSERT_EQ(viewer->canvas()->size(), QSize(2 * sample::WIDTH, 2 * sample::HEIGHT));
    Traces traces;
    // Just inside the button's right edge at twice the size: outside it unscaled.
    const QPoint edge(2 * (sample::BUTTON_X + sample::BUTTON_WIDTH) - 4,
                      2 * (sample::BUTTON_Y + sample::BUTTON_HEIGHT) - 4);
    QTest::mouseMove(viewer->canvas(), edge);
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, Qt::NoModifier, edge);
    viewer->step();
    EXPECT_EQ(traces.lines(), QStringList({"button pressed"}));
    const QPoint beside(2 * (sample::BUTTON_X + sample::BUTTON_WIDTH) + 4, edge.y());
    QTest::mouseMove(viewer->canvas(), beside);
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, Qt::NoModifier, beside);
    viewer->step();
    EXPECT_EQ(traces.lines().size(), 1) << "a click beside the button runs nothing";
}

TEST_F(Viewer, RestartPlaysFromTheStartAndADroppedFileIsOpened) {
    auto viewer = show(write("keys.swf", keyMovie()));
    const QString samplePath = write("sample.swf", sample::movie());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(samplePath)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer.get(), &drop);
    ASSERT_TRUE(viewer->core()->isPlaying());
    EXPECT_TRUE(viewer->windowTitle().contains("sample.swf"));
    for (int i = 0; i < 6; i++)
        viewer->step();
    EXPECT_EQ(boxLeft(grab(*viewer)), sample::boxX(5));
    viewer->restart();
    EXPECT_EQ(viewer->framesPlayed(), 0);
    viewer->step();
    EXPECT_EQ(viewer->currentFrame(), 1);
    EXPECT_EQ(boxLeft(grab(*viewer)), sample::boxX(0));
}

struct KeyCase {
    bool phone;
    Qt::Key key;
    const char *code; // what Key.getCode() traces
};

class ViewerKeys : public Viewer, public testing::WithParamInterface<KeyCase> {};

TEST_P(ViewerKeys, AKeyPressReachesTheKeyHandler) {
    const KeyCase &c = GetParam();
    auto viewer = show(write("keys.swf", keyMovie()), c.phone);
    viewer->step();
    Traces traces;
    QTest::keyClick(viewer->canvas(), c.key);
    EXPECT_EQ(traces.lines(), QStringList({"key", c.code}));
}

INSTANTIATE_TEST_SUITE_P(
    DesktopAndPhone, ViewerKeys,
    testing::Values(KeyCase{false, Qt::Key_A, "65"}, KeyCase{false, Qt::Key_Left, "37"},
                    KeyCase{false, Qt::Key_Space, "32"}, KeyCase{true, Qt::Key_Left, "37"},
                    KeyCase{true, Qt::Key_Down, "40"}, KeyCase{true, Qt::Key_Return, "13"},
                    KeyCase{true, Qt::Key_F2, "113"}));

TEST_F(Viewer, ThePhoneKeepsDesktopOnlyKeysFromTheMovieAndPausesWithItsPlayKey) {
    auto viewer = show(write("keys.swf", keyMovie()), true);
    viewer->step();
    EXPECT_EQ(viewer->canvas()->size(), QSize(240, 320));
    Traces traces;
    QTest::keyClick(viewer->canvas(), Qt::Key_A);
    EXPECT_TRUE(traces.lines().isEmpty());
    ASSERT_TRUE(viewer->isPaused());
    QTest::keyClick(viewer->canvas(), Qt::Key_Space); // the side play key
    EXPECT_FALSE(viewer->isPaused());
}

struct BadFile {
    const char *name;
    std::vector<uint8_t> bytes; // empty with missing: no file at all
    bool missing;
    const char *says;
};

class ViewerBadFiles : public Viewer, public testing::WithParamInterface<BadFile> {};

TEST_P(ViewerBadFiles, ShowTheMessageAndTheWindowLives) {
    const BadFile &c = GetParam();
    const QString path = c.missing ? dir_.filePath("absent.swf") : write(c.name, c.bytes);
    auto viewer = show(path);
    EXPECT_FALSE(viewer->core()->isPlaying());
    EXPECT_TRUE(viewer->canvas()->message().contains(c.says))
        << viewer->canvas()->message().toStdString();
    EXPECT_TRUE(viewer->isVisible());
    viewer->step();
    viewer->setPaused(false);
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton);
    QTest::keyClick(viewer->canvas(), Qt::Key_Left);
    QTest::qWait(50);
    EXPECT_TRUE(viewer->isVisible());
    // A grab shows the message, not a picture: the canvas is the message's dark grey.
    EXPECT_EQ(grab(*viewer).pixel(2, 2), qRgb(0x30, 0x30, 0x30));

    // The same window plays a good file afterwards.
    viewer->setPaused(true);
    EXPECT_TRUE(viewer->openFile(write("sample.swf", sample::movie())));
    viewer->step();
    EXPECT_TRUE(viewer->canvas()->message().isEmpty());
    EXPECT_EQ(boxLeft(grab(*viewer)), sample::boxX(0));
}

std::vector<uint8_t> truncatedSample() {
    std::vector<uint8_t> bytes = sample::movie();
    bytes.resize(12);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ViewerBadFiles,
    testing::Values(BadFile{"missing", {}, true, "cannot open the file"},
                    BadFile{"text", {'h', 'e', 'l', 'l', 'o', '\n'}, false, "not a readable SWF"},
                    BadFile{"truncated", truncatedSample(), false, "not a readable SWF"}),
    [](const testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

} // namespace
