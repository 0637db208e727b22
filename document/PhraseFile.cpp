#include "PhraseFile.h"

#include "Archive.h"
#include "PhraseBlocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two values of 24 bytes, an empty 8-bit text (its length byte) and the check byte.
constexpr qint64 nMinRecordSize = 2 * (4 + 8) + 1 + 1;

bool IsDirectory(const QByteArray& path)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray FolderOf(const QString& strPath)
{
    return QFile::encodeName(QFileInfo(strPath).absolutePath());
}

// A missing file is not found; a missing folder on the way makes the path incorrect.
CFileResult::Cause OpenCause(const QString& strPath, int err)
{
    if (err == ENOENT && !IsDirectory(FolderOf(strPath)))
        return CFileResult::badPath;
    return CFileResult::CauseFromErrno(err);
}

// QSaveFile does not say why it could not create its file, so the path is examined the way
// creating it would have failed; err is what errno held after the attempt.
CFileResult::Cause CreateCause(const QString& strPath, int err)
{
    const QByteArray path = QFile::encodeName(strPath);
    struct stat st = {};
    if (::stat(path.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return CFileResult::CauseFromErrno(EISDIR);
        if (::access(path.constData(), W_OK) != 0)
            return CFileResult::CauseFromErrno(errno);
    } else if (errno != ENOENT) {
        return CFileResult::CauseFromErrno(errno);
    }
    const QByteArray folder = FolderOf(strPath);
    if (!IsDirectory(folder))
        return CFileResult::badPath;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return CFileResult::CauseFromErrno(errno);
    return err != 0 ? CFileResult::CauseFromErrno(err) : CFileResult::genericException;
}

// The rename that put the new file in place lives in the folder, which is synced for it to
// survive a power cut. False with errno set when the sync failed.
bool SyncFolder(const QString& strPath)
{
    const int fd = ::open(FolderOf(strPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bSynced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return bSynced;
}

// QSaveFile links its unnamed temporary file to the target's name and six random letters, then
// renames that over the target; a kill in between leaves the link, a complete file, behind. The
// letters mix cases at random, so a name a person gives, such as "notes.tlq.backup" or
// "notes.tlq.Backup", is never taken for one.
bool IsSaveLeftoverName(const QString& strName, const QString& strTarget)
{
    constexpr qsizetype nRandomLetters = 6;
    if (strName.size() != strTarget.size() + 1 + nRandomLetters || !strName.startsWith(strTarget) ||
        strName[strTarget.size()] != u'.')
        return false;
    bool bUpperAfterFirst = false;
    bool bLower = false;
    bool bFirst = true;
    for (const QChar ch : QStringView(strName).right(nRandomLetters)) {
        const bool bIsUpper = ch >= u'A' && ch <= u'Z';
        const bool bIsLower = ch >= u'a' && ch <= u'z';
        if (!bIsUpper && !bIsLower)
            return false;
        bUpperAfterFirst = bUpperAfterFirst || (bIsUpper && !bFirst);
        bLower = bLower || bIsLower;
        bFirst = false;
    }
    return bUpperAfterFirst && bLower;
}

void RemoveSaveLeftovers(const QString& strPath)
{
    const QFileInfo target(strPath);
    const QDir folder = target.absoluteDir();
    const QString strTarget = target.fileName();
    // The pattern holds no part of the name, which may itself hold wildcard characters.
    const QStringList names = folder.entryList({QStringLiteral("*.??????")},
                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort);
    for (const QString& strName : names) {
        if (IsSaveLeftoverName(strName, strTarget))
            QFile::remove(folder.filePath(strName));
    }
}

} // namespace

void WritePhraseCount(CArchive& ar, std::uint64_t nCount)
{
    ar.WriteCount(nCount);
}

void WritePhrase(CArchive& ar, const CPhrase& phrase)
{
    ar << phrase.m_date << phrase.m_time << phrase.m_strPhrase << phrase.m_bQuestion;
}

std::int32_t ReadPhraseCount(CArchive& ar)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ar.ReadCount()));
}

namespace {

// Reads the next record: its values into date, time and bQuestion, its text handed to take() (empty
// after a failure). A scan reads record after record, so a short text goes through the stack.
template <typename Take>
void ReadRecord(CArchive& ar, COleDateTime& date, COleDateTime& time, bool& bQuestion, const Take& take)
{
    ar >> date >> time;
    bool bWide = false;
    const std::uint32_t nLength = ar.ReadTextLength(bWide);
    constexpr std::uint32_t nShortText = 1024;
    if (nLength <= nShortText) {
        char16_t units[nShortText];
        const bool bRead = ar.IsOk() && ar.ReadTextUnits(units, nLength, bWide);
        take(bRead ? QStringView(units, nLength) : QStringView());
    } else {
        QString strText;
        if (ar.IsOk())
            ar.ReadText(strText, nLength, bWide);
        take(QStringView(strText));
    }
    ar >> bQuestion;
}

} // namespace

void ReadPhrase(CArchive& ar, CPhrase& phrase)
{
    ReadRecord(ar, phrase.m_date, phrase.m_time, phrase.m_bQuestion,
               [&phrase](QStringView text) { phrase.m_strPhrase = text; });
}

void SkipPhrase(CArchive& ar)
{
    COleDateTime date;
    COleDateTime time;
    bool bQuestion = false;
    ReadRecord(ar, date, time, bQuestion, [](QStringView) {});
}

namespace {

template <typename T> T LoadLittleEndian(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// The next record decoded straight from the archive's buffer when it lies there whole in the form
// the program writes (16-bit text, length below 0xFFFF); null, with nothing read, otherwise.
CPhrasePtr ReadBufferedPhrase(CArchive& ar, CPhraseBlockWriter& blocks)
{
    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    const QByteArrayView bytes = ar.GetBuffered();
    const char* const p = bytes.data();
    constexpr qsizetype nValues = 2 * (4 + 8);
    constexpr qsizetype nShortLength = nValues + 4;
    if (bytes.size() < nShortLength + 2 || std::memcmp(p + nValues, "\xFF\xFE\xFF", 3) != 0)
        return nullptr;
    std::uint32_t nLength = static_cast<unsigned char>(p[nValues + 3]);
    qsizetype nText = nShortLength;
    if (nLength == 0xFF) {
        nLength = LoadLittleEndian<std::uint16_t>(p + nShortLength);
        nText = nShortLength + 2;
        if (nLength == 0xFFFF)
            return nullptr;
    }
    const qsizetype nRecord = nText + 2 * qsizetype(nLength) + 1;
    if (bytes.size() < nRecord)
        return nullptr;
    char16_t* const pUnits = blocks.Room(nLength);
    if (!pUnits)
        return nullptr;
    std::memcpy(pUnits, p + nText, 2 * std::size_t(nLength));
    CPhrasePtr pPhrase = blocks.Commit(nLength);
    pPhrase->m_date = COleDateTime(LoadLittleEndian<double>(p + 4), LoadLittleEndian<std::int32_t>(p));
    pPhrase->m_time = COleDateTime(LoadLittleEndian<double>(p + 16), LoadLittleEndian<std::int32_t>(p + 12));
    pPhrase->m_bQuestion = p[nRecord - 1] != 0;
    ar.Skip(nRecord);
    return pPhrase;
}

} // namespace

namespace {

void ReadPhraseRecords(CArchive& ar, std::int32_t nCount, CPhraseList& phrases, CPhraseBlockWriter& blocks);

} // namespace

void ReadPhrases(CArchive& ar, CPhraseList& phrases)
{
    // Each phrase is read straight into its final place, behind the one before it.
    CPhraseBlockWriter blocks(ar.GetRemaining());
    ReadPhrases(ar, phrases, blocks);
}

void ReadPhrases(CArchive& ar, CPhraseList& phrases, CPhraseBlockWriter& blocks)
{
    const std::int32_t nCount = ReadPhraseCount(ar);
    if (nCount <= 0 || !ar.IsOk())
        return;

    // Room only for what the bytes left could hold, so a count the file cannot back costs nothing.
    const qint64 nRemaining = ar.GetRemaining();
    if (nRemaining > 0)
        phrases.reserve(phrases.size() + std::min<std::size_t>(nCount, nRemaining / nMinRecordSize));
    ReadPhraseRecords(ar, nCount, phrases, blocks);
}

namespace {

void ReadPhraseRecords(CArchive& ar, std::int32_t nCount, CPhraseList& phrases, CPhraseBlockWriter& blocks)
{
    for (std::int32_t i = 0; i < nCount; ++i) {
        if (CPhrasePtr pPhrase = ReadBufferedPhrase(ar, blocks)) {
            phrases.push_back(std::move(pPhrase));
            continue;
        }
        COleDateTime date;
        COleDateTime time;
        bool bWide = false;
        ar >> date >> time;
        const std::uint32_t nLength = ar.ReadTextLength(bWide);
        if (!ar.IsOk())
            return;
        CPhrasePtr pPhrase;
        if (char16_t* const pUnits = blocks.Room(nLength)) {
            if (!ar.ReadTextUnits(pUnits, nLength, bWide))
                return;
            pPhrase = blocks.Commit(nLength);
        } else {
            QString strText;
            ar.ReadText(strText, nLength, bWide);
            if (!ar.IsOk())
                return;
            pPhrase = std::make_unique<CPhrase>();
            pPhrase->m_strPhrase = strText;
        }
        pPhrase->m_date = date;
        pPhrase->m_time = time;
        ar >> pPhrase->m_bQuestion;
        if (!ar.IsOk())
            return;
        phrases.push_back(std::move(pPhrase));
    }
}

} // namespace

CFileResult ArchiveResult(const CArchive& ar, const QString& strPath)
{
    switch (ar.GetStatus()) {
    case CArchive::Status::Ok:
        return CFileResult::Ok();
    case CArchive::Status::EndOfData:
        return CFileResult::EndOfArchive();
    case CArchive::Status::WriteFailed:
        if (ar.GetDeviceError() == QFileDevice::ResourceError)
            return CFileResult::FileError(CFileResult::diskFull, strPath);
        break;
    case CArchive::Status::Failed:
        break;
    }
    return CFileResult::Failed(strPath);
}

CFileResult ReadPhraseFile(const QString& strPath, const std::function<void(CArchive&)>& read)
{
    const QByteArray path = QFile::encodeName(strPath);
    // Without O_NONBLOCK a named pipe that nobody writes to would hang here.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return CFileResult::FileError(OpenCause(strPath, errno), strPath);

    // Linux opens a folder for reading, a device may never end and a pipe may never be written to:
    // only regular files are read, anything else is refused as a folder is.
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return CFileResult::FileError(CFileResult::CauseFromErrno(EISDIR), strPath);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return CFileResult::Failed(strPath);
    }
    CArchive ar(&file, CArchive::load);
    read(ar);
    return ArchiveResult(ar, strPath);
}

CFileResult WritePhraseFile(const QString& strPath, const std::function<void(CArchive&)>& write)
{
    // QSaveFile would put a regular file in the place of a device or a pipe.
    struct stat st = {};
    if (::stat(QFile::encodeName(strPath).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return CFileResult::FileError(CreateCause(strPath, EACCES), strPath);

    QSaveFile file(strPath);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CFileResult::FileError(CreateCause(strPath, errno), strPath);

    CFileResult result = CFileResult::Ok();
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
        result = ArchiveResult(ar, strPath);
    }
    if (!result.IsOk()) {
        // The temporary file goes with the QSaveFile; the old file was never touched.
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::ResourceError)
            return CFileResult::FileError(CFileResult::diskFull, strPath);
        return CFileResult::Failed(strPath);
    }
    RemoveSaveLeftovers(strPath);
    if (!SyncFolder(strPath)) {
        const CFileResult::Cause cause = CFileResult::CauseFromErrno(errno);
        if (cause == CFileResult::diskFull)
            return CFileResult::FileError(cause, strPath);
        return CFileResult::Failed(strPath);
    }
    return CFileResult::Ok();
}
