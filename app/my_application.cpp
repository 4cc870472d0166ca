/*
 * Translates raw window-system events into signals that the main window connects to. Each event
 * goes to the base class first, then its type and, for a key press, its keycode pick the signal to
 * emit. The filter keeps no state and does not consume the event, so normal delivery follows the
 * signal.
 */
#include "my_application.h"

#include "key_map.h"

#include <QTextCodec>

MyApplication *app_instance = nullptr;

// Looked up once while the program is loaded, before main() runs.
QTextCodec *gbk_codec = QTextCodec::codecForName("GBK");

MyApplication::MyApplication(int &argc, char **argv, int type) : ZApplication(argc, argv, type) {}

bool MyApplication::qwsEventFilter(QWSEvent *event) {
    // The base class sees the event first, and its result is dropped: this filter returns false in
    // any case.
    ZApplication::qwsEventFilter(event);
    if (!event) return false;
    switch (event->type) {
    case QWSEvent::Focus:
        // The lowest bit tells focus gained from focus lost. The window pauses playback on the
        // latter.
        if (static_cast<QWSFocusEvent *>(event)->simpleData.get_focus & 1)
            emit focus_get();
        else
            emit focus_lose();
        break;
    case QWSEvent::Key: {
        const auto *key = static_cast<QWSKeyEvent *>(event);
        // Releases are ignored; auto-repeated presses count as presses.
        if (!(key->simpleData.is_press & 1)) break;
        // Keycodes are compared with the qt2 constants, not with Qt's own Qt::Key values. Other
        // keys emit nothing.
        switch (key->simpleData.keycode) {
        case qt2::Key_Return:
            emit center_pushed();
            break;
        case qt2::Key_Left:
            emit left_pushed();
            break;
        case qt2::Key_Up:
            emit up_pushed();
            break;
        case qt2::Key_Right:
            emit right_pushed();
            break;
        case qt2::Key_Down:
            emit down_pushed();
            break;
        case qt2::Key_Prior:
            emit vol_inc_pushed();
            break;
        case qt2::Key_Next:
            emit vol_dec_pushed();
            break;
        case qt2::Key_F1:
            emit call_pushed();
            break;
        case qt2::Key_F2:
            emit hang_pushed();
            break;
        case qt2::Key_F26:
            emit play_pushed();
            break;
        case qt2::Key_F28:
            emit forward_pushed();
            break;
        case qt2::Key_F29:
            emit reward_pushed();
            break;
        case qt2::Key_F30:
            emit left_plus_pushed();
            break;
        default:
            break;
        }
        break;
    }
    case QWSEvent::PropertyNotify:
        emit exception_occured();
        break;
    default:
        break;
    }
    return false;
}
