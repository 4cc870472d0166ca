/*
 * Scrolls a long title by moving its first character to the end on each tick.
 */
#include "info_light.h"

Info_light::Info_light(QWidget *parent) : QLabel(parent) {
    // Word break, top, left.
    setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setWordWrap(true);
    startTimer(kScrollMs);
}

void Info_light::timerEvent(QTimerEvent *) {
    const QString t = text();
    if (t.length() > kMaxStillLength) setText(t.mid(1) + t.at(0));
}
