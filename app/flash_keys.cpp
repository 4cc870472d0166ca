// Qt key codes to Flash key codes.
#include "flash_keys.h"

#include "key_map.h"

#include <Qt>

namespace flash_keys {

namespace {

struct KeyCode {
    int qtKey;
    int flashCode;
};

// Desktop keys without a character of their own, and the punctuation of a US keyboard.
const KeyCode DESKTOP_KEYS[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},
    {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},         {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},       {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},  {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},
};

// The phone's keys (their codes in the phone's key table) and the Flash keys they are.
const KeyCode PHONE_KEYS[] = {
    {qt2::Key_Left, 37},
    {qt2::Key_Up, 38},
    {qt2::Key_Right, 39},
    {qt2::Key_Down, 40},
    {qt2::Key_Return, 13},
    {qt2::Key_Enter, 13},
    {qt2::Key_Escape, 27},
    // The soft keys (call and hang up) are the function keys F1 and F2.
    {qt2::Key_F1, 112},
    {qt2::Key_F2, 113},
};

} // namespace

int fromDesktopKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey; // 65 to 90, as in Qt
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey; // 48 to 57
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    for (const KeyCode &k : DESKTOP_KEYS)
        if (k.qtKey == qtKey) return k.flashCode;
    return 0;
}

int fromPhoneKey(int qtKey) {
    const int code = qt2::fromQt5Key(qtKey);
    if (code == 0) return 0;
    for (const KeyCode &k : PHONE_KEYS)
        if (k.qtKey == code) return k.flashCode;
    // The digit keys keep their character codes.
    if (code >= '0' && code <= '9') return code;
    return 0;
}

} // namespace flash_keys
