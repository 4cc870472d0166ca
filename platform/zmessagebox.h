// ZMessageBox: the phone's modal message box showing rich text and up to three buttons.
#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

class ZMessageBox {
public:
    // Shows the box modally and returns the index (0 to 2) of the button pressed, or -1 when the
    // box was closed otherwise. Empty button texts give no button; defaultButton is the index of
    // the button that Return presses.
    static int information(QWidget *parent, const QPixmap &icon, const QString &text,
                           const QString &button0, const QString &button1 = QString(),
                           const QString &button2 = QString(), int defaultButton = 1);
};
