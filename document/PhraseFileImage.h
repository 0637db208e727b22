// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct stat;

// The bytes of a phrase file as the document last read or wrote them, held open: another program
// that puts a new file in its place (as saving programs, file synchronisation and git do) leaves
// them be, so that what the document was when it was last clean can be copied or read again later,
// off the user-interface thread, without a copy in memory. One that writes into the very file
// changes its size or its modification time, and the image is no longer whole (its change time is
// no guide: taking the file's name away changes it too). Its reads may run on any thread.
class CPhraseFileImage
{
public:
    // Holds on to the file open at fd (duplicated; the caller keeps its own), whose first nBytes
    // bytes are a count and nPhrases records; null when the file cannot be held, or was written
    // since pBefore (when given) was taken of it.
    static std::unique_ptr<CPhraseFileImage> Hold(int fd, qint64 nBytes, std::size_t nPhrases,
                                                  const struct stat* pBefore = nullptr);
    ~CPhraseFileImage();
    CPhraseFileImage(const CPhraseFileImage&) = delete;
    CPhraseFileImage& operator=(const CPhraseFileImage&) = delete;

    qint64 GetSize() const { return m_nBytes; }
    std::size_t GetCount() const { return m_nPhrases; }

    // Nothing has written into the file since it was held.
    bool IsWhole() const;
    // Hands the bytes to take, in pieces of at most nPiece bytes, in order; false when the file could
    // not be read, was written meanwhile, or take returned false.
    bool Read(qint64 nPiece, const std::function<bool(const QByteArray& piece)>& take) const;
    // The bytes as a device of their own, open for reading, that the image outlives; whoever reads it
    // asks IsWhole() afterwards.
    std::unique_ptr<QIODevice> Open() const;

private:
    struct CStamp
    {
        std::int64_t nSize = 0;
        std::int64_t nModifiedNs = 0;
        bool operator==(const CStamp&) const = default;
    };
    CPhraseFileImage(int fd, qint64 nBytes, std::size_t nPhrases, CStamp stamp)
        : m_fd(fd), m_nBytes(nBytes), m_nPhrases(nPhrases), m_stamp(stamp)
    {
    }
    static bool StampOf(int fd, CStamp& stamp);
    static CStamp StampOf(const struct stat& st);

    const int m_fd;
    const qint64 m_nBytes;
    const std::size_t m_nPhrases;
    const CStamp m_stamp;
};
