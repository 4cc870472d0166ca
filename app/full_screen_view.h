// FullScreenView: the video alone on the whole screen.
//
// It covers the main window and shows what the video view shows, turned a quarter turn clockwise
// (the picture's top along the screen's right edge) and scaled from the view's 240x180 to the
// screen's 240x320, so a 4:3 clip fills the screen of a phone held sideways. While it shows, it
// holds the keys: any key press, or a tap, asks to leave (left()), and the key does nothing else.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

class QRender;

class FullScreenView : public QWidget {
    Q_OBJECT

public:
    // Covers the whole of parent and follows what source shows. Hidden until enter().
    FullScreenView(QRender *source, QWidget *parent);

    // The picture of a frame on a screen of this size: turned a quarter turn clockwise, then
    // scaled (smoothly) to fill it.
    static QImage turned(const QImage &frame, QSize screen);

    // Shows the view over everything and takes every key (ZApplication::grabKeys); leave()
    // gives both back.
    void enter();
    void leave();
    bool active() const { return !isHidden(); }

signals:
    // A key or a tap asked for the normal window.
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRender *source;
};
