#include "FileResult.h"

#include "Resource.h"
#include "StringTable.h"

#include <cerrno>

namespace {

// The file error texts stand in the table in the order of the causes.
QString FileErrorText(CFileResult::Cause cause, const QString& strPath)
{
    return FormatString(AFX_IDP_FILE_NONE + static_cast<int>(cause), strPath);
}

} // namespace

CFileResult::Cause CFileResult::CauseFromErrno(int err)
{
    switch (err) {
    case 0:
        return none;
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EBADF:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case ETXTBSY:
    case EBUSY:
        return sharingViolation;
    case ENOLCK:
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

QString CFileResult::OpenMessage() const
{
    switch (m_kind) {
    case Kind::Ok:
        return {};
    case Kind::FileError:
        return FileErrorText(m_cause, m_strPath);
    case Kind::EndOfArchive:
        return LoadString(AFX_IDP_FAILED_INVALID_FORMAT);
    case Kind::Failed:
        break;
    }
    return LoadString(AFX_IDP_FAILED_TO_OPEN_DOC);
}

QString CFileResult::SaveMessage() const
{
    switch (m_kind) {
    case Kind::Ok:
        return {};
    case Kind::FileError:
        return FileErrorText(m_cause, m_strPath);
    case Kind::EndOfArchive:
    case Kind::Failed:
        break;
    }
    return LoadString(AFX_IDP_FAILED_TO_SAVE_DOC);
}

QString CFileResult::CommandMessage() const
{
    // An archive error carries no file name, so its text names "an unnamed file".
    const QString strName = m_strPath.isEmpty() ? LoadString(AFX_IDS_UNNAMED_FILE) : m_strPath;
    switch (m_kind) {
    case Kind::Ok:
        return {};
    case Kind::FileError:
        return FileErrorText(m_cause, strName);
    case Kind::EndOfArchive:
        return FileErrorText(endOfFile, LoadString(AFX_IDS_UNNAMED_FILE));
    case Kind::Failed:
        break;
    }
    return FileErrorText(genericException, strName);
}
