/*
 * Builds the entries as QActions and uses each one's position in the action list as its id, so an
 * id holds only while nothing before it is inserted or removed.
 */
#include "qpopupmenu.h"

QPopupMenu::QPopupMenu(QWidget *parent, const char *name) : QMenu(parent) {
    if (name) setObjectName(QString::fromLatin1(name));
}

int QPopupMenu::insertItem(const QString &text, const QObject *receiver, const char *member) {
    QAction *action = addAction(text);
    if (receiver && member) connect(action, SIGNAL(triggered()), receiver, member);
    return actions().size() - 1;
}

int QPopupMenu::insertSeparator() {
    addSeparator();
    return actions().size() - 1;
}

QAction *QPopupMenu::itemAction(int id) const {
    const QList<QAction *> all = actions();
    return id >= 0 && id < all.size() ? all.at(id) : nullptr;
}
