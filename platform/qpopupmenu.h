// QPopupMenu: the Qt 2 popup menu, on Qt 5's QMenu, with items connected by slot signature.
#pragma once

#include <QMenu>

class QPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit QPopupMenu(QWidget *parent = nullptr, const char *name = nullptr);

    // Appends an item whose activation calls member (a SLOT() signature) on receiver; returns the
    // item's id (its index among the menu's items, separators included).
    int insertItem(const QString &text, const QObject *receiver, const char *member);
    int insertSeparator();
    // The item with that id, or null.
    QAction *itemAction(int id) const;
};
