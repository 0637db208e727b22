#include "PhraseFileLock.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString LockFileName(const QString& strPath)
{
    // QSaveFile replaces the file a link points to, so the lock goes beside that file.
    const QString strTarget = QFileInfo(strPath).canonicalFilePath();
    return (strTarget.isEmpty() ? strPath : strTarget) + QLatin1String(".lock");
}

} // namespace

CPhraseFileLock::CPhraseFileLock(const QString& strPath) : m_strPath(strPath), m_lock(LockFileName(strPath))
{
    m_lock.setStaleLockTime(0);
}

bool CPhraseFileLock::TryLock(int nWaitMs)
{
    return m_lock.tryLock(nWaitMs);
}

CFileResult CPhraseFileLock::Failure() const
{
    if (m_lock.error() == QLockFile::LockFailedError)
        return CFileResult::FileError(CFileResult::lockViolation, m_strPath);
    if (!QFileInfo(m_strPath).absoluteDir().exists())
        return CFileResult::FileError(CFileResult::badPath, m_strPath);
    if (m_lock.error() == QLockFile::PermissionError)
        return CFileResult::FileError(CFileResult::accessDenied, m_strPath);
    return CFileResult::Failed(m_strPath);
}

std::optional<CPhraseFileLock::CHolder> CPhraseFileLock::Holder() const
{
    CHolder holder;
    if (m_lock.error() != QLockFile::LockFailedError ||
        !m_lock.getLockInfo(&holder.nPid, &holder.strHost, &holder.strApp))
        return std::nullopt;
    return holder;
}
