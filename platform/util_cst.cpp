#include "util_cst.h"

#include "zpushbutton.h"

#include <QShortcut>

#include <utility>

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
    // Window-wide, so the keys work whichever widget of the window has the focus.
    const std::pair<Qt::Key, ZPushButton *> keys[] = {
        {kLeftKey, left}, {kMidKey, mid}, {kRightKey, right}};
    for (const auto &[key, button] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

void UTIL_CST::resizeEvent(QResizeEvent *) {
    const int third = width() / 3;
    left->setGeometry(0, 0, third, height());
    mid->setGeometry(third, 0, width() - 2 * third, height());
    right->setGeometry(width() - third, 0, third, height());
}
