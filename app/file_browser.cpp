#include "file_browser.h"

#include "qlistbox.h"
#include "res_icon_reader.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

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
    std::memset(path, 0, sizeof path);
    list_dir(QDir::currentPath());
    connect(list, SIGNAL(highlighted(int)), this, SLOT(itemHighlighted(int)));
    connect(list, SIGNAL(selected(int)), this, SLOT(itemSelected(int)));
}

void FileBrowser::list_dir(const QString &dirPath) {
    QDir dir(dirPath, QString::fromLatin1(kMediaFilter), QDir::Name | QDir::DirsFirst,
             QDir::AllEntries);
    if (!dir.exists() || !dir.isReadable()) return;
    RES_ICON_Reader icons;
    list->clear();

    dir.setFilter(QDir::AllDirs | QDir::Hidden);
    const QStringList dirs = dir.entryList();
    for (const QString &name : dirs) {
        if (name != QLatin1String("."))
            list->insertItem(icons.getIcon(QString::fromLatin1(kFolderIcon), true), name);
    }

    dir.setFilter(QDir::Files | QDir::Hidden);
    const QStringList files = dir.entryList();
    for (const QString &name : files)
        list->insertItem(icons.getIcon(QString::fromLatin1(kFileIcon), true), name);

    current_dir = dir.canonicalPath();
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
    std::memcpy(path, bytes.constData(), bytes.size() + 1);
    file_name = name;
    emit picked();
}

void FileBrowser::itemSelected(int index) {
    const QString full = current_dir + QLatin1Char('/') + list->text(index);
    if (QFileInfo(full).isDir()) list_dir(full);
}
