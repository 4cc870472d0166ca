// The Flash view widget: a widget never opened holds no engine, trace texts reach the debug
// output literally, each render_action() plays exactly one frame, and files that cannot be
// played (missing, not an SWF, an engine error) leave it closed with a message instead of ending
// the process.
#include "action_writer.h"
#include "swf_core.h"
#include "swf_writer.h"

#include "yx_player.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t ACTION_TRACE = 0x26;

QStringList &debugLines() {
    static QStringList lines;
    return lines;
}

void collect(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtDebugMsg) debugLines().append(text);
}

// Collects qDebug lines while alive.
struct DebugOutput {
    QtMessageHandler previous;
    DebugOutput() : previous(qInstallMessageHandler(collect)) { debugLines().clear(); }
    ~DebugOutput() { qInstallMessageHandler(previous); }
};

// A movie of `frames` frames, frame i tracing texts[i] (the last text repeats).
std::vector<uint8_t> tracingMovie(const std::vector<std::string> &texts, int frames) {
    SwfWriter blocks;
    for (int i = 0; i < frames; i++) {
        ActionWriter script;
        script.pushString(texts[std::min<size_t>(i, texts.size() - 1)]).op(ACTION_TRACE).end();
        blocks.block(SWF_DOACTION, SwfWriter().raw(script.bytes()));
        blocks.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameCount = static_cast<uint16_t>(frames);
    return swfMovie(header, blocks);
}

class SwfCore : public testing::Test {
protected:
    QTemporaryDir dir_;
    std::string write(const char *name, const std::vector<uint8_t> &bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
};

TEST_F(SwfCore, NeverOpenedHoldsNoEngineAndRenderDoesNothing) {
    auto *view = new swf_core(nullptr);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(view->enginePlayer(), nullptr);
    EXPECT_EQ(view->engineImage(), nullptr);
    view->render_action();
    delete view;
}

TEST_F(SwfCore, TracesReachTheDebugOutputLiterallyOneFramePerCall) {
    const std::string path = write("t.swf", tracingMovie({"one %s %d", "two", "three"}, 3));
    swf_core view(nullptr);
    DebugOutput debug;
    EXPECT_EQ(view.open(path.c_str(), 240, 320), 0);
    ASSERT_TRUE(view.isPlaying()) << view.message().toStdString();
    EXPECT_TRUE(debugLines().isEmpty());
    view.render_action();
    EXPECT_EQ(debugLines(), QStringList({"one %s %d"}));
    view.render_action();
    view.render_action();
    EXPECT_EQ(debugLines(), QStringList({"one %s %d", "two", "three"}));
}

TEST_F(SwfCore, FilesThatCannotPlayLeaveItClosedWithAMessage) {
    std::vector<uint8_t> damaged = tracingMovie({"x"}, 1);
    // A push of value type 10, which no SWF defines: an engine error while the movie loads.
    ActionWriter bad;
    bad.op(0x96, {10, 0, 0}).end();
    SwfWriter blocks;
    blocks.block(SWF_DOACTION, SwfWriter().raw(bad.bytes())).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_END, {});
    const std::vector<uint8_t> fatal = swfMovie(SwfHeader{}, blocks);
    struct Case {
        std::string path;
        const char *mentions;
    } cases[] = {
        {dir_.filePath("missing.swf").toStdString(), "cannot open"},
        {write("text.swf", {'h', 'e', 'l', 'l', 'o'}), "not a readable SWF"},
        {write("fatal.swf", fatal), "engine error"},
    };
    for (const Case &c : cases) {
        swf_core view(nullptr);
        EXPECT_EQ(view.open(c.path.c_str(), 100, 100), 0);
        EXPECT_FALSE(view.isPlaying()) << c.path;
        EXPECT_EQ(view.enginePlayer(), nullptr) << c.path;
        EXPECT_TRUE(view.message().contains(c.mentions)) << view.message().toStdString();
        view.render_action(); // nothing to run
    }
    // A good file after a bad one plays.
    swf_core view(nullptr);
    view.open(dir_.filePath("missing.swf").toUtf8().constData(), 100, 100);
    view.open(write("good.swf", damaged).c_str(), 100, 100);
    EXPECT_TRUE(view.isPlaying());
}

TEST_F(SwfCore, PlayFrameHandsOutTheChangedRectangles) {
    // A red rectangle from (10, 10) to (50, 30) pixels placed in the first frame.
    SwfWriter shape;
    shape.u16(1).rect(200, 1000, 200, 600);
    shape.styleCount(1).solidFill(0xFF0000FF, true).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 200;
    start.moveY = 200;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    shape.straightEdge(800, 0).straightEdge(0, 400).straightEdge(-800, 0).straightEdge(0, -400);
    shape.endShape();
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE3, shape);
    blocks.block(SWF_PLACEOBJECT2, SwfWriter().u8(0x02).u16(1).u16(1));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    const std::string path = write("rect.swf", swfMovie(SwfHeader{}, blocks));
    swf_core view(nullptr);
    view.open(path.c_str(), 240, 320);
    ASSERT_TRUE(view.isPlaying());
    QVector<QRect> changed;
    view.playFrame(&changed);
    QRect all;
    for (const QRect &r : changed)
        all |= r;
    EXPECT_TRUE(all.contains(QRect(10, 10, 40, 20)))
        << all.x() << "," << all.y() << " " << all.width() << "x" << all.height();
    view.playFrame(&changed);
    EXPECT_TRUE(changed.isEmpty()); // nothing moved
}

} // namespace
