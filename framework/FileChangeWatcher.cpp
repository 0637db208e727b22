// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileChangeWatcher.h"

#include <QFileInfo>

namespace {

// Long enough for a sync program's rename and its leftovers to settle, short enough to feel at once.
constexpr int nSettleMs = 200;

} // namespace

CFileChangeWatcher::CFileChangeWatcher(std::function<void()> onChanged) : m_onChanged(std::move(onChanged))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(nSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_onChanged)
            m_onChanged();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { OnSomethingChanged(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { OnSomethingChanged(); });
}

void CFileChangeWatcher::SetPath(const QString& strPath)
{
    if (strPath == m_strPath)
        return;
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_settle.stop();
    m_strPath = strPath;
    if (strPath.isEmpty())
        return;
    m_watcher.addPath(QFileInfo(strPath).absolutePath());
    m_watcher.addPath(strPath);
}

void CFileChangeWatcher::OnSomethingChanged()
{
    // A file renamed over the watched one ends the watch on it: it is watched again.
    if (!m_strPath.isEmpty() && !m_watcher.files().contains(m_strPath) && QFileInfo::exists(m_strPath))
        m_watcher.addPath(m_strPath);
    m_settle.start();
}
