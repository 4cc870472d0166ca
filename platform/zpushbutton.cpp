#include "zpushbutton.h"

#include "qpopupmenu.h"

#include <QScreen>

ZPushButton::ZPushButton(QWidget *parent, const char *name) : QPushButton(parent) {
    if (name) setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, &ZPushButton::openPopup);
}

void ZPushButton::setPopup(QPopupMenu *m) { menu = m; }

void ZPushButton::openPopup() {
    if (!menu) return;
    // Soft keys sit at the bottom of the screen, so the menu opens upwards from the button.
    const QSize size = menu->sizeHint();
    menu->popup(mapToGlobal(QPoint(0, -size.height())));
}
