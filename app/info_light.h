// Info_light: the title label. A text longer than 18 characters scrolls left by one character
// every 500 ms.
#pragma once

#include <QLabel>

class Info_light : public QLabel {
    Q_OBJECT

public:
    static constexpr int kMaxStillLength = 18;
    static constexpr int kScrollMs = 500;

    explicit Info_light(QWidget *parent);

protected:
    void timerEvent(QTimerEvent *event) override;
};
