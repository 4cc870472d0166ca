// Keys of the Flash viewer's window as the movie sees them: Qt key codes to Flash key codes, for
// a desktop keyboard and for the phone's keys (arrows, the middle key, the soft keys).
#pragma once

namespace flash_keys {

// The Flash key code of a desktop key (Qt::Key), or 0 for a key the movie does not get.
int fromDesktopKey(int qtKey);

// The Flash key code of a phone key, given as the Qt key the desktop delivers for it; the
// phone's key table (qt2::fromQt5Key) says which key that is. 0 for a key the movie does not get.
int fromPhoneKey(int qtKey);

} // namespace flash_keys
