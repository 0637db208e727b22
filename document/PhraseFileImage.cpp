// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFileImage.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CPhraseFileImage::CStamp CPhraseFileImage::StampOf(const struct stat& st)
{
    return {st.st_size, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

namespace {

// pread, again when a signal broke it off.
ssize_t ReadAt(int fd, char* pData, qint64 nBytes, qint64 nAt)
{
    for (;;) {
        const ssize_t nRead = ::pread(fd, pData, std::size_t(nBytes), off_t(nAt));
        if (nRead >= 0 || errno != EINTR)
            return nRead;
    }
}

// Reads at its own position, so that readers on other threads, each with a device, never meet.
class CImageDevice final : public QIODevice
{
public:
    CImageDevice(int fd, qint64 nSize) : m_fd(fd), m_nSize(nSize)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_nSize; }

protected:
    qint64 readData(char* pData, qint64 nMax) override
    {
        const qint64 nAt = pos();
        const qint64 nWant = std::min(nMax, m_nSize - nAt);
        if (nWant <= 0)
            return nWant == 0 ? 0 : -1;
        return ReadAt(m_fd, pData, nWant, nAt);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const int m_fd;
    const qint64 m_nSize;
};

} // namespace

bool CPhraseFileImage::StampOf(int fd, CStamp& stamp)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return false;
    stamp = StampOf(st);
    return true;
}

std::unique_ptr<CPhraseFileImage> CPhraseFileImage::Hold(int fd, qint64 nBytes, std::size_t nPhrases,
                                                         const struct stat* pBefore)
{
    CStamp stamp;
    if (nBytes <= 0 || !StampOf(fd, stamp) || stamp.nSize < nBytes || (pBefore && StampOf(*pBefore) != stamp))
        return nullptr;
    const int fdHeld = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fdHeld < 0)
        return nullptr;
    return std::unique_ptr<CPhraseFileImage>(new CPhraseFileImage(fdHeld, nBytes, nPhrases, stamp));
}

CPhraseFileImage::~CPhraseFileImage()
{
    ::close(m_fd);
}

std::unique_ptr<QIODevice> CPhraseFileImage::Open() const
{
    return std::make_unique<CImageDevice>(m_fd, m_nBytes);
}

bool CPhraseFileImage::IsWhole() const
{
    CStamp now;
    return StampOf(m_fd, now) && now == m_stamp;
}

bool CPhraseFileImage::Read(qint64 nPiece, const std::function<bool(const QByteArray& piece)>& take) const
{
    if (!IsWhole())
        return false;
    QByteArray piece(std::min(nPiece, m_nBytes), Qt::Uninitialized);
    for (qint64 nAt = 0; nAt < m_nBytes;) {
        const qint64 nWant = std::min<qint64>(piece.size(), m_nBytes - nAt);
        const ssize_t nRead = ReadAt(m_fd, piece.data(), nWant, nAt);
        if (nRead <= 0)
            return false;
        nAt += nRead;
        if (!take(nRead == piece.size() ? piece : QByteArray(piece.constData(), nRead)))
            return false;
    }
    // What was read is what was held only if nothing wrote into the file meanwhile.
    return IsWhole();
}
