// The Flash viewer's picture: the movie's image on screen, one pixel for one image pixel, or the
// reason there is no movie. Pointer and key events are handed to the viewer in image pixels.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

struct yxImage;

class FlashCanvas : public QWidget {
    Q_OBJECT

public:
    explicit FlashCanvas(QWidget *parent = nullptr);

    // Shows image pixels of the given area (image pixels, clipped to the image) at the next
    // paint; immediately when asked to (a benchmark wants every frame painted).
    void copyArea(const yxImage *image, const QRect &area, bool paintNow);
    // Takes the image's size and copies all of it.
    void adoptImage(const yxImage *image);
    // Shows the text instead of a picture (an empty text shows the picture again).
    void setMessage(const QString &text);
    const QString &message() const { return message_; }
    const QImage &picture() const { return picture_; }

    // Input in image pixels.
    std::function<void(int x, int y)> onPointerMove;
    std::function<void(int x, int y)> onPointerDown;
    std::function<void(int x, int y)> onPointerUp;
    std::function<void(int qtKey, bool autoRepeat)> onKeyDown;
    std::function<void(int qtKey)> onKeyUp;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPoint imagePoint(const QPoint &windowPoint) const;

    QImage picture_; // the image over white, opaque (premultiplied ARGB), the image's size
    QString message_;
};
