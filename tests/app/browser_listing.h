// Small helpers for the file browser's tests: make a file, and read what the browser lists.
#pragma once

#include "file_browser.h"
#include "qlistbox.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// An empty file at the path.
inline void touch(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The browser's entries, in the order shown.
inline QStringList listed(const FileBrowser &b) {
    QStringList out;
    for (int i = 0; i < b.list->count(); ++i)
        out << b.list->text(i);
    return out;
}
