// UTIL_CST: the phone's soft-key bar with its three keys (left, middle, right).
#pragma once

#include <QWidget>

class ZPushButton;

class UTIL_CST : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    // The strings name the bar's resources: its style and the texts of the left and right keys.
    // "CST_Menu" and "CST_Exit" are the phone's menu and exit labels; another name is shown as is.
    UTIL_CST(QWidget *parent, const QString &style, const QString &leftText,
             const QString &rightText);

    ZPushButton *getLeftBtn() const { return left; }
    ZPushButton *getMidBtn() const { return mid; }
    ZPushButton *getRightBtn() const { return right; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ZPushButton *left;
    ZPushButton *mid;
    ZPushButton *right;
};
