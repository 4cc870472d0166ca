// FileBrowser: the panel in which the user picks a media file. Directories come first and open
// when activated; moving the highlight onto a file picks it at once. A folder that cannot be read
// leaves the list as it was, with a note above it naming the folder.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QListBox;

class FileBrowser : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 242;
    // The longest picked path: path holds it in UTF-8 with a terminating NUL.
    static constexpr int kMaxPathBytes = 1023;

    explicit FileBrowser(QWidget *parent);

    // Height of the note line above the list.
    static constexpr int kNoteHeight = 34;

    // Lists a directory; an unreadable one leaves the list and current_dir as they were and shows
    // the note. Returns whether the directory was listed.
    bool list_dir(const QString &dir);
    // The note shown above the list, with the folder in full (empty while none shows).
    QString note_text() const;

    char path[1024];
    QString file_name;
    QListBox *list;
    QString current_dir;
    // The note about a folder that could not be read; hidden while the last listing worked.
    QLabel *note;

signals:
    void picked();

private slots:
    void itemHighlighted(int index);
    void itemSelected(int index);

private:
    // Shows the note about a folder that cannot be read, above a shortened list.
    void show_note(const QString &folder);
    void hide_note();

    QString note_full_text;
    // How many of the list's first entries are folders.
    int listed_dirs = 0;
};
