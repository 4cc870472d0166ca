// ZPushButton: the phone toolkit's push button; a button given a popup menu opens it when pressed.
#pragma once

#include <QPushButton>

class QPopupMenu;

class ZPushButton : public QPushButton {
    Q_OBJECT

public:
    explicit ZPushButton(QWidget *parent = nullptr, const char *name = nullptr);

    void setPopup(QPopupMenu *menu);
    QPopupMenu *popup() const { return menu; }

private slots:
    void openPopup();

private:
    QPopupMenu *menu = nullptr;
};
