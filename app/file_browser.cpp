/*
 * Lists one folder at a time and turns the highlighted file into a path ready to play. list_dir
 * fills the list and sets listed_dirs and current_dir; the two slots use these to turn a row
 * number back into a full path, so all three must change together. Highlighting a file fills path
 * and file_name and emits picked, while activating a folder goes back into list_dir. For a folder
 * that cannot be read, only the note and the list's geometry change.
 */
#include "file_browser.h"

#include "my_application.h"
#include "qlistbox.h"
#include "res_icon_reader.h"
#include "texts.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextCodec>

#include <cstring>

namespace {

const char *kMediaFilter = "*.mp3 *.avi *.qt *.3gp *.mp4 *.flv *.swf";
const char *kFolderIcon = "FMMS_Personal_Folder_S.gif";
const char *kFileIcon = "FMMS_File_Video_S.gif";

} // namespace

FileBrowser::FileBrowser(QWidget *parent) : QWidget(parent) {
    resize(kWidth, kHeight);
    list = new QListBox(this);
    list->setGeometry(0, 0, width(), height());
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    note->setMargin(2);
    // Opaque: the panel lies over the window's title row.
    note->setAutoFillBackground(true);
    note->setGeometry(0, 0, width(), kNoteHeight);
    note->hide();
    std::memset(path, 0, sizeof path);
    // list_dir shows or hides the note and fills the list, so both widgets must exist by now. The
    // signals are connected afterwards, so this first fill cannot pick a file.
    list_dir(QDir::currentPath());
    connect(list, SIGNAL(highlighted(int)), this, SLOT(itemHighlighted(int)));
    connect(list, SIGNAL(selected(int)), this, SLOT(itemSelected(int)));
}

bool FileBrowser::list_dir(const QString &dirPath) {
    QDir dir(dirPath, QString::fromLatin1(kMediaFilter), QDir::Name | QDir::DirsFirst,
             QDir::AllEntries);
    if (!dir.exists() || !dir.isReadable()) {
        qDebug("FileBrowser: cannot read the folder %s", qUtf8Printable(dirPath));
        show_note(dirPath);
        return false;
    }
    hide_note();
    RES_ICON_Reader icons;
    list->clear();

    // AllDirs ignores the name filters, which would otherwise hide folders not named like media
    // files. ".." stays in as the way up; "." is skipped and not counted, so listed_dirs matches
    // the rows.
    dir.setFilter(QDir::AllDirs | QDir::Hidden);
    const QStringList dirs = dir.entryList();
    listed_dirs = 0;
    for (const QString &name : dirs) {
        if (name == QLatin1String(".")) continue;
        list->insertItem(icons.getIcon(QString::fromLatin1(kFolderIcon), true), name);
        ++listed_dirs;
    }

    dir.setFilter(QDir::Files | QDir::Hidden);
    const QStringList files = dir.entryList();
    for (const QString &name : files)
        list->insertItem(icons.getIcon(QString::fromLatin1(kFileIcon), true), name);

    // The canonical path resolves ".." and links: opening ".." from /a/b stores /a, not /a/b/..
    current_dir = dir.canonicalPath();
    return true;
}

QString FileBrowser::note_text() const { return note_full_text; }

void FileBrowser::show_note(const QString &folder) {
    const QString prefix = gbk_codec->toUnicode(texts::kFolderUnreadable);
    note_full_text = prefix + folder;
    // The folder goes on a line of its own, shortened in the middle when it is wider than the
    // panel (a path has no blanks to wrap at).
    const int room = width() - 2 * note->margin() - 2;
    // With the panel 240 wide and a margin of 2, room is 240 - 4 - 2 = 234 pixels.
    note->setText(prefix + QLatin1Char('\n') +
                  note->fontMetrics().elidedText(folder, Qt::ElideMiddle, room));
    note->show();
    list->setGeometry(0, kNoteHeight, width(), height() - kNoteHeight);
}

void FileBrowser::hide_note() {
    note_full_text.clear();
    note->hide();
    list->setGeometry(0, 0, width(), height());
}

void FileBrowser::itemHighlighted(int index) {
    const QString name = list->text(index);
    const QString full = current_dir + QLatin1Char('/') + name;
    if (!QFileInfo(full).isFile()) return;
    const QByteArray bytes = full.toUtf8();
    if (bytes.size() > kMaxPathBytes) {
        qDebug("FileBrowser: path of %d bytes is too long to play (at most %d)",
               static_cast<int>(bytes.size()), kMaxPathBytes);
        return;
    }
    // At most 1023 bytes plus the NUL fill the 1024 of path. picked carries no arguments, so path
    // and file_name must be set before it is emitted.
    std::memcpy(path, bytes.constData(), bytes.size() + 1);
    file_name = name;
    emit picked();
}

void FileBrowser::itemSelected(int index) {
    const QString full = current_dir + QLatin1Char('/') + list->text(index);
    // An entry listed as a folder is opened even when it has gone meanwhile, so the note says
    // that it cannot be read.
    if (index < listed_dirs || QFileInfo(full).isDir()) list_dir(full);
}
