#include "util_cst.h"

#include "zpushbutton.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

QString resourceText(const QString &name) {
    if (name == QLatin1String("CST_Menu")) return QString::fromUtf8("菜单");
    if (name == QLatin1String("CST_Exit")) return QString::fromUtf8("退出");
    return name;
}

const char *kButtonStyle = "QPushButton { color: #f0f0f0; background: transparent; border: none;"
                           " font-size: 14px; padding: 0 6px; }"
                           "QPushButton:pressed { background: #3a404a; }";

} // namespace

UTIL_CST::UTIL_CST(QWidget *parent, const QString &style, const QString &leftText,
                   const QString &rightText)
    : QWidget(parent), left(new ZPushButton(this, "cst_left")),
      mid(new ZPushButton(this, "cst_mid")), right(new ZPushButton(this, "cst_right")) {
    setObjectName(style);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString::fromLatin1("UTIL_CST { background: qlineargradient(x1:0, y1:0, x2:0, "
                                      "y2:1, stop:0 #363b45, stop:1 #1c1f25);"
                                      " border-top: 1px solid #4a505c; }") +
                  QString::fromLatin1(kButtonStyle));
    left->setText(resourceText(leftText));
    right->setText(resourceText(rightText));
    resize(240, kHeight);
    // The desktop keys are watched application-wide, so they work whichever widget of the window
    // has the focus, and whether or not the window system made the window active (a bare X
    // server without a window manager never does).
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
}

ZPushButton *UTIL_CST::buttonForKey(int key) const {
    switch (key) {
    case kLeftKey:
        return left;
    case kMidKey:
        return mid;
    case kRightKey:
        return right;
    default:
        return nullptr;
    }
}

bool UTIL_CST::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // Keys meant for this bar's window while the bar shows; a menu or a message box over it is a
    // window of its own and keeps its keys.
    if (isHidden() || static_cast<QWidget *>(watched)->window() != window()) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    ZPushButton *button = buttonForKey(key->key());
    if (!button) return false;
    // A held key presses its soft key once.
    if (!key->isAutoRepeat()) button->click();
    return true;
}

void UTIL_CST::resizeEvent(QResizeEvent *) {
    const int third = width() / 3;
    left->setGeometry(0, 0, third, height());
    mid->setGeometry(third, 0, width() - 2 * third, height());
    right->setGeometry(width() - third, 0, third, height());
}
