// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Tells when a file may have changed on disk. The folder is watched, not only the file: programs
// that keep files in step replace a file by renaming another over it, which a watch on the file
// itself loses. A burst of changes is told once, a moment after it ends.
class CFileChangeWatcher final : public QObject
{
public:
    explicit CFileChangeWatcher(std::function<void()> onChanged);

    // The file to watch; empty to watch none.
    void SetPath(const QString& strPath);
    const QString& GetPath() const { return m_strPath; }
    // Tells once more after a moment, for a change that could not be taken when it was told.
    void TellAgain() { m_settle.start(); }

private:
    void OnSomethingChanged();

    std::function<void()> m_onChanged;
    QString m_strPath;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
