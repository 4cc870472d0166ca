// The phone's power management: how long the display stays lit without input.
#pragma once

// Sets the display sleep time in seconds (0: never sleep). Off the phone there is no display power
// management, so this only writes a debug line.
void PM_setupLcdSleepTime(int seconds);
