#include "zapplication.h"

#include "key_map.h"

#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace {

// The phone's fonts are sized for its screen, where a point is a pixel. Qt 5 scales points by the
// desktop's logical DPI (usually 96), which would make the window's 15-point labels a third too
// large for their 15-pixel rows, so the font DPI is set to 72 before Qt starts, unless the user
// chose one.
int &withPhoneFontDpi(int &argc) {
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "72");
    return argc;
}

} // namespace

ZApplication::ZApplication(int &argc, char **argv, int /*type*/)
    : QApplication(withPhoneFontDpi(argc), argv) {
    // The phone's standard text size, for lists, message boxes and plain labels.
    QFont standard = font();
    standard.setPointSize(12);
    setFont(standard);
    // The phone's dark theme: light text on a near-black background, amber highlight.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x14, 0x16, 0x1a));
    pal.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    pal.setColor(QPalette::Base, QColor(0x1e, 0x21, 0x27));
    pal.setColor(QPalette::AlternateBase, QColor(0x26, 0x2a, 0x31));
    pal.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    pal.setColor(QPalette::Button, QColor(0x2a, 0x2e, 0x36));
    pal.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    pal.setColor(QPalette::Highlight, QColor(0xe0, 0xa8, 0x1c));
    pal.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x10));
    setPalette(pal);
}

ZApplication::~ZApplication() = default;

bool ZApplication::qwsEventFilter(QWSEvent *) { return false; }

void ZApplication::setMainWidget(QWidget *widget) { main_widget = widget; }

void ZApplication::grabKeys(QWidget *widget) { key_grabber = widget; }

void ZApplication::releaseKeys(QWidget *widget) {
    if (key_grabber == widget) key_grabber = nullptr;
}

QWidget *ZApplication::keyGrabber() const { return key_grabber; }

QWidget *ZApplication::mainWidget() const { return main_widget; }

bool ZApplication::notify(QObject *receiver, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A widget that holds the keys takes every key as it is: no phone key is made of it.
        if (key_grabber && receiver && receiver->isWidgetType())
            return QApplication::notify(key_grabber, event);
        // A real key event reaches Qt's window object first and then the focus widget; filter
        // it once, at the widget.
        if (receiver && receiver->isWidgetType()) {
            auto *key = static_cast<QKeyEvent *>(event);
            QWSKeyEvent qws;
            qws.simpleData.keycode = qt2::fromQt5Key(key->key());
            qws.simpleData.unicode = key->text().isEmpty() ? 0 : key->text().at(0).unicode();
            qws.simpleData.modifiers = static_cast<int>(key->modifiers());
            qws.simpleData.is_press = event->type() == QEvent::KeyPress ? 1 : 0;
            qws.simpleData.is_auto_repeat = key->isAutoRepeat() ? 1 : 0;
            qwsEventFilter(&qws);
        }
        break;
    case QEvent::ApplicationStateChange:
        if (receiver == this) {
            auto *change = static_cast<QApplicationStateChangeEvent *>(event);
            QWSFocusEvent qws;
            qws.simpleData.get_focus = change->applicationState() == Qt::ApplicationActive ? 1 : 0;
            qwsEventFilter(&qws);
        }
        break;
    default:
        break;
    }
    return QApplication::notify(receiver, event);
}
