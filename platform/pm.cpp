/*
 * Only logs the requested time; the value is neither checked nor stored.
 */
#include "pm.h"

#include <QDebug>

void PM_setupLcdSleepTime(int seconds) {
    qDebug("PM_setupLcdSleepTime(%d): no display power management on this machine", seconds);
}
