// FileBrowser: the panel in which the user picks a media file. Directories come first and open
// when activated; moving the highlight onto a file picks it at once.
#pragma once

#include <QString>
#include <QWidget>

class QListBox;

class FileBrowser : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 242;
    // The longest picked path: path holds it in UTF-8 with a terminating NUL.
    static constexpr int kMaxPathBytes = 1023;

    explicit FileBrowser(QWidget *parent);

    // Lists a directory; an unreadable one leaves the list and current_dir as they were.
    void list_dir(const QString &dir);

    char path[1024];
    QString file_name;
    QListBox *list;
    QString current_dir;

signals:
    void picked();

private slots:
    void itemHighlighted(int index);
    void itemSelected(int index);
};
