#include "RecoveryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

namespace {

const QString strSuffix = QStringLiteral(".tlr");

std::unique_ptr<QLockFile> TryLock(const QString& strFile)
{
    auto pLock = std::make_unique<QLockFile>(strFile + QStringLiteral(".lock"));
    // A lock is stale only when its program is gone, however long that program has run.
    pLock->setStaleLockTime(0);
    if (!pLock->tryLock(0))
        return nullptr;
    return pLock;
}

} // namespace

CRecoverySlot::CRecoverySlot(QString strFile, std::unique_ptr<QLockFile> pLock)
    : m_strFile(std::move(strFile)), m_pLock(std::move(pLock))
{
}

CRecoverySlot::~CRecoverySlot() = default;

void CRecoverySlot::Remove()
{
    QFile::remove(m_strFile);
    // A snapshot cut short leaves its temporary file, named after the recovery file.
    const QFileInfo info(m_strFile);
    QDir folder = info.absoluteDir();
    const QStringList leftovers = folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files);
    for (const QString& strName : leftovers) {
        if (!strName.endsWith(QStringLiteral(".lock")))
            folder.remove(strName);
    }
    m_pLock.reset();
}

CRecoveryFolder::CRecoveryFolder(QString strFolder) : m_strFolder(std::move(strFolder)) {}

QString CRecoveryFolder::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

std::unique_ptr<CRecoverySlot> CRecoveryFolder::CreateSlot() const
{
    if (!QDir().mkpath(m_strFolder))
        return nullptr;
    const QString strFile =
        QDir(m_strFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + strSuffix);
    auto pLock = TryLock(strFile);
    if (!pLock)
        return nullptr;
    return std::make_unique<CRecoverySlot>(strFile, std::move(pLock));
}

std::vector<std::unique_ptr<CRecoverySlot>> CRecoveryFolder::TakeOrphans() const
{
    std::vector<std::unique_ptr<CRecoverySlot>> orphans;
    const QDir folder(m_strFolder);
    // Every run's files begin with its recovery file's name: the file, its lock, and what a write
    // cut short left. Oldest first, so that the offers come in the order the runs ended.
    QStringList recoveryFiles;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*") + strSuffix + QStringLiteral("*")},
                                                     QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files) {
        const QString strName = info.fileName();
        const QString strFile = folder.filePath(strName.left(strName.indexOf(strSuffix) + strSuffix.size()));
        if (!recoveryFiles.contains(strFile))
            recoveryFiles.append(strFile);
    }
    for (const QString& strFile : recoveryFiles) {
        auto pLock = TryLock(strFile);
        if (!pLock)
            continue;
        auto pSlot = std::make_unique<CRecoverySlot>(strFile, std::move(pLock));
        // A run that ended with nothing unsaved left at most a lock and a cut-short write.
        if (QFileInfo::exists(strFile))
            orphans.push_back(std::move(pSlot));
        else
            pSlot->Remove();
    }
    return orphans;
}
