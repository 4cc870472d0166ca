// ZMainWidget: a phone application's main window, the size of the phone's 240x320 screen, with
// the soft-key bar along its bottom edge. Content widgets are placed by absolute geometry.
#pragma once

#include <QWidget>

class ZMainWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kScreenWidth = 240;
    static constexpr int kScreenHeight = 320;

    explicit ZMainWidget(bool editorMode = false, QWidget *parent = nullptr,
                         const char *name = nullptr, Qt::WindowFlags flags = {});

    // Makes the widget the window's soft-key bar: reparented and laid along the bottom edge.
    void setCSTWidget(QWidget *bar);
    // The bar set before (null when none); the flag asks the phone toolkit to create one, which
    // this window never needs.
    QWidget *getCSTWidget(bool create = false) const;

private:
    QWidget *cst = nullptr;
};
