// UTIL_Slider: the phone toolkit's pixmap slider. The groove is drawn from the groove pixmaps and
// the handle from the handle pixmaps; the handle's place is a pixel offset from the left end,
// which the owner may set directly (reallyMoveSlider) without the slider reporting a release.
#pragma once

#include <QPixmap>
#include <QSlider>

class UTIL_Slider : public QSlider {
    Q_OBJECT

public:
    // handle / handleDown: the handle at rest and while dragged; groove: the track;
    // grooveDone: the part of the track left of the handle. lineStep and tickStep are the
    // toolkit's step settings for key input, kept for completeness.
    UTIL_Slider(const QPixmap &handle, const QPixmap &handleDown, const QPixmap &groove,
                const QPixmap &grooveDone, int minValue, int maxValue, int pageStep, int value,
                Qt::Orientation orientation, QWidget *parent, int lineStep, int tickStep);

    void setMaxValue(int max) { setMaximum(max); }
    int maxValue() const { return maximum(); }
    int minValue() const { return minimum(); }

    // Places the handle at this pixel offset from the left end (clamped to the travel) and sets
    // the value that offset stands for; emits no sliderReleased().
    void reallyMoveSlider(int pixelOffset);
    // The handle's pixel offset from the left end.
    int sliderStart() const { return handle_pos; }
    // How far the handle can travel: the width less the handle's width.
    int travel() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void dragTo(int x);

    QPixmap handle_pm, handle_down_pm, groove_pm, groove_done_pm;
    int handle_pos = 0;
    int grab_dx = 0;
};
