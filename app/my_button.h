// My_Button: a label showing an icon that emits clicked() when the pointer is released on it.
#pragma once

#include <QLabel>

class My_Button : public QLabel {
    Q_OBJECT

public:
    explicit My_Button(QWidget *parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
