/*
 * Fixes the window at the phone's screen size and docks the soft-key bar it is given.
 */
#include "zmainwidget.h"

ZMainWidget::ZMainWidget(bool /*editorMode*/, QWidget *parent, const char *name,
                         Qt::WindowFlags flags)
    : QWidget(parent, flags) {
    if (name) setObjectName(QString::fromLatin1(name));
    setFixedSize(kScreenWidth, kScreenHeight);
    setAutoFillBackground(true);
}

void ZMainWidget::setCSTWidget(QWidget *bar) {
    cst = bar;
    if (!bar) return;
    bar->setParent(this);
    // A height of 0 or of 320 and more becomes 30; a bar 24 high goes to y = 296.
    const int h = bar->height() > 0 && bar->height() < kScreenHeight ? bar->height() : 30;
    bar->setGeometry(0, kScreenHeight - h, kScreenWidth, h);
    bar->raise();
}

QWidget *ZMainWidget::getCSTWidget(bool) const { return cst; }
