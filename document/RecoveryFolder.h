#pragma once

#include <QString>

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

private:
    QString m_strFile;
    std::unique_ptr<QLockFile> m_pLock;
};

// The per-user folder of recovery files, one for each running document.
class CRecoveryFolder
{
public:
    explicit CRecoveryFolder(QString strFolder = DefaultFolder());

    // "recovery" in the user's application data folder.
    static QString DefaultFolder();

    // A new slot for this program's document, locked; null when the folder cannot be made.
    std::unique_ptr<CRecoverySlot> CreateSlot() const;
    // The recovery files that no running program holds, locked now for this one, oldest first.
    std::vector<std::unique_ptr<CRecoverySlot>> TakeOrphans() const;

    const QString& GetFolder() const { return m_strFolder; }

private:
    QString m_strFolder;
};
