// ZApplication: the phone toolkit's application object, on Qt 5.
//
// On the phone the window system hands every event to qwsEventFilter() before it is dispatched.
// Here the same happens from Qt 5's own events: every key press or release sent to a widget, and
// every change of the application's active state, is first turned into a QWSKeyEvent or a
// QWSFocusEvent (with Qt 2 key codes) and passed to qwsEventFilter(); then Qt delivers the event
// as usual, whatever the filter returned. While a widget holds the keys (grabKeys()), every key
// event goes to it alone and is no phone key. (This is not the window system's keyboard grab,
// which X reports as a focus change, and a lost focus pauses the player.)
#pragma once

#include "qws_event.h"

#include <QApplication>
#include <QPointer>

class ZApplication : public QApplication {
    Q_OBJECT

public:
    // Application types of the phone toolkit; 1 is a GUI client.
    enum Type { Tty = 0, GuiClient = 1, GuiServer = 2 };

    ZApplication(int &argc, char **argv, int type = GuiClient);
    ~ZApplication() override;

    virtual bool qwsEventFilter(QWSEvent *event);

    void setMainWidget(QWidget *widget);
    QWidget *mainWidget() const;

    // Every key event goes to widget alone, as it is, until it releases them or is deleted.
    void grabKeys(QWidget *widget);
    // Ends widget's hold on the keys (nothing when another widget holds them).
    void releaseKeys(QWidget *widget);
    QWidget *keyGrabber() const;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QPointer<QWidget> main_widget;
    QPointer<QWidget> key_grabber;
};
