// setInterval and clearInterval: functions the player calls at the frame rate's granularity.
#include "yx_script_events.h"

void yx_runTimers(yxPlayer *) {}
