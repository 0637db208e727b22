// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileResult.h"

#include <QLockFile>
#include <QString>

#include <optional>

// The lock every Tellamo program holds on a phrase file while it looks at the file and replaces it:
// FILE.lock beside the file, FILE with its links resolved, so that every name of one file shares one
// lock. A lock is stale only when its holder is gone, however long a live holder keeps it.
class CPhraseFileLock
{
public:
    // The program holding the lock, as its lock file names it.
    struct CHolder
    {
        qint64 nPid = 0;
        QString strHost;
        QString strApp;
    };

    explicit CPhraseFileLock(const QString& strPath);
    // Lets the lock go, when held.
    ~CPhraseFileLock() = default;
    CPhraseFileLock(const CPhraseFileLock&) = delete;
    CPhraseFileLock& operator=(const CPhraseFileLock&) = delete;

    // Waits up to nWaitMs for the lock (without end when negative); true once it is held.
    bool TryLock(int nWaitMs);

    // After a failed TryLock: a lock violation on the file while another program holds the lock;
    // otherwise why the lock file could not be made (a missing folder, one that may not be written).
    CFileResult Failure() const;
    // After a failed TryLock: the program holding the lock, when its lock file says.
    std::optional<CHolder> Holder() const;
    // The lock file's path: FILE.lock beside the file its links lead to.
    QString GetLockFileName() const { return m_strLockFile; }

private:
    QString m_strPath;
    QString m_strLockFile;
    QLockFile m_lock;
};
