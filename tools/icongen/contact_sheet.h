// A picture for checking the icons by eye: every written file read back (GIFs through Qt's own
// reader), scaled up, over a dark and a light ground, plus the control row as the window lays it.
#pragma once

#include <QString>

namespace icongen {

// Reads the icons from dir and writes the sheet as a PNG; false with *error on failure.
bool writeContactSheet(const QString &dir, const QString &sheetPath, QString *error);

} // namespace icongen
