// QListBox: Qt 2's list of pixmap-and-text items, on Qt 5's QListWidget.
// highlighted(int) follows the current item (keys or a tap); selected(int) is an activation
// (Return, or a double tap).
#pragma once

#include <QListWidget>
#include <QPixmap>

class QListBox : public QListWidget {
    Q_OBJECT

public:
    explicit QListBox(QWidget *parent = nullptr, const char *name = nullptr);

    void insertItem(const QPixmap &pixmap, const QString &text);
    void insertItem(const QString &text);
    QString text(int index) const;
    int numRows() const { return count(); }
    int currentItem() const { return currentRow(); }
    void setCurrentItem(int index) { setCurrentRow(index); }

signals:
    void highlighted(int index);
    void selected(int index);
};
