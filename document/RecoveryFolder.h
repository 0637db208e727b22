// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;

// One recovery file and the lock that marks it as a running program's. The lock is held while the
// slot lives; destroying the slot lets it go and leaves the file for a later start.
class CRecoverySlot
{
public:
    CRecoverySlot(QString strFile, std::unique_ptr<QLockFile> pLock);
    ~CRecoverySlot();
    CRecoverySlot(const CRecoverySlot&) = delete;
    CRecoverySlot& operator=(const CRecoverySlot&) = delete;

    const QString& GetFile() const { return m_strFile; }
    // Deletes the recovery file (and what an interrupted write left beside it), then the lock.
    void Remove();
    // Moves the recovery file into strFolder, out of the way of later starts, then deletes the lock.
    // The file's new path; empty when it could not be moved (it then stays where it was).
    QString Keep(const QString& strFolder);

private:
    QString m_strFile;
    std::unique_ptr<QLockFile> m_pLock;
};

// The per-user folder of recovery files, one for each running document. Only its owner may look
// into it, and only this program's own files are ever deleted from it.
class CRecoveryFolder
{
public:
    explicit CRecoveryFolder(QString strFolder = DefaultFolder());

    // "recovery" in the user's application data folder.
    static QString DefaultFolder();

    // A new slot for this program's document, locked; null when the folder cannot be made.
    std::unique_ptr<CRecoverySlot> CreateSlot() const;
    // The recovery files that no running program holds, locked now for this one, oldest first.
    // Files beside them that this program did not write are moved to GetKeptFolder(), their new
    // paths added to pKept (if any).
    std::vector<std::unique_ptr<CRecoverySlot>> TakeOrphans(QStringList* pKept = nullptr) const;

    const QString& GetFolder() const { return m_strFolder; }
    // Where recovery data that cannot be used, or was not this program's, is kept for the user.
    QString GetKeptFolder() const;

private:
    QString m_strFolder;
};
