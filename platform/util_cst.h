// UTIL_CST: the phone's soft-key bar with its three keys (left, middle, right).
//
// A desktop keyboard has no soft keys, so three function keys stand in for them: F10 presses the
// left key, F11 the middle one and F12 the right one, typed in the bar's window while the bar
// shows.
#pragma once

#include <QWidget>

class ZPushButton;

class UTIL_CST : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;
    // The desktop keys of the left, middle and right soft keys.
    static constexpr Qt::Key kLeftKey = Qt::Key_F10;
    static constexpr Qt::Key kMidKey = Qt::Key_F11;
    static constexpr Qt::Key kRightKey = Qt::Key_F12;

    // The strings name the bar's resources: its style and the texts of the left and right keys.
    // "CST_Menu" and "CST_Exit" are the phone's menu and exit labels; another name is shown as is.
    UTIL_CST(QWidget *parent, const QString &style, const QString &leftText,
             const QString &rightText);

    ZPushButton *getLeftBtn() const { return left; }
    ZPushButton *getMidBtn() const { return mid; }
    ZPushButton *getRightBtn() const { return right; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Presses the soft key of a desktop key typed in the bar's window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZPushButton *buttonForKey(int key) const;

    ZPushButton *left;
    ZPushButton *mid;
    ZPushButton *right;
};
