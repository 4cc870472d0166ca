// The colours the icons share; they follow the phone's dark theme (window, button and highlight).
#pragma once

#include <QColor>

namespace icongen {

inline const QColor kWindow(0x14, 0x16, 0x1a);    // window background, also the GIF edge matte
inline const QColor kButton(0x2a, 0x2e, 0x36);    // secondary button face
inline const QColor kButtonRim(0x44, 0x4a, 0x55); // its rim
inline const QColor kAccent(0xe0, 0xa8, 0x1c);    // tansy yellow: the highlight colour
inline const QColor kAccentDeep(0xc2, 0x8a, 0x0c);
inline const QColor kGlyphLight(0xec, 0xee, 0xf1); // glyphs on dark
inline const QColor kGlyphDark(0x17, 0x19, 0x1d);  // glyphs on the accent
inline const QColor kAlert(0xe3, 0x5d, 0x4d);      // the mute cross

} // namespace icongen
