/*
 * Translates QListWidget's signals into row-number signals through two lambdas connected in the
 * constructor; the other methods forward to the widget's own item calls.
 */
#include "qlistbox.h"

QListBox::QListBox(QWidget *parent, const char *name) : QListWidget(parent) {
    if (name) setObjectName(QString::fromLatin1(name));
    setIconSize(QSize(16, 16));
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list moves the current row to -1; that highlights nothing.
        if (row >= 0) emit highlighted(row);
    });
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit selected(row(item)); });
}

void QListBox::insertItem(const QPixmap &pixmap, const QString &text) {
    // The item is created without a list; addItem makes this list its owner.
    addItem(new QListWidgetItem(QIcon(pixmap), text));
}

void QListBox::insertItem(const QString &text) { addItem(text); }

QString QListBox::text(int index) const {
    const QListWidgetItem *it = item(index);
    // A row outside the list has no item and gives a null string.
    return it ? it->text() : QString();
}
