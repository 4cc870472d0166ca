// RES_ICON_Reader: the phone's built-in icons by name. Off the phone our toolkit layer draws the
// few icons the program asks for; any other name gives a null pixmap.
#pragma once

#include <QPixmap>
#include <QString>

class RES_ICON_Reader {
public:
    RES_ICON_Reader() = default;

    // The icon of that name ("FMMS_Personal_Folder_S.gif", "FMMS_File_Video_S.gif"); the flag
    // asks for the icon to be cached, which this layer always does.
    QPixmap getIcon(const QString &name, bool cache = true);
};
