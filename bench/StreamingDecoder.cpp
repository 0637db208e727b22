// SPDX-License-Identifier: GPL-3.0-or-later
#include "StreamingDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's block size, which is also a huge page.
constexpr std::size_t nStep = std::size_t{2} << 20;

} // namespace

template <typename T> bool CMappedArray<T>::Reserve(std::size_t nCapacity)
{
    Release();
    const std::size_t nBytes = std::max<std::size_t>(nCapacity * sizeof(T), 1);
    // Aligned to the step, as the program's blocks are, so that each step may be one huge page.
    m_nMapped = (nBytes + nStep - 1) / nStep * nStep + nStep;
    m_pMapped = ::mmap(nullptr, m_nMapped, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m_pMapped == MAP_FAILED) {
        m_pMapped = nullptr;
        m_nMapped = 0;
        return false;
    }
    const auto nAligned = (reinterpret_cast<std::uintptr_t>(m_pMapped) + nStep - 1) & ~(nStep - 1);
    m_p = reinterpret_cast<T*>(nAligned);
    m_nCapacity = nCapacity;
    m_bLarge = nBytes >= nStep;
    return true;
}

template <typename T> T* CMappedArray<T>::Room(std::size_t nCount)
{
    if (nCount > m_nCapacity - m_nSize)
        return nullptr;
    const std::size_t nEnd = (m_nSize + nCount) * sizeof(T);
    while (m_nTouchedBytes < nEnd) {
        char* const pStep = reinterpret_cast<char*>(m_p) + m_nTouchedBytes;
        if (m_bLarge) {
#ifdef MADV_HUGEPAGE
            ::madvise(pStep, nStep, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
            ::madvise(pStep, nStep, MADV_POPULATE_WRITE);
#endif
        }
        m_nTouchedBytes += nStep;
    }
    return m_p + m_nSize;
}

template <typename T> void CMappedArray<T>::Release()
{
    if (m_pMapped)
        ::munmap(m_pMapped, m_nMapped);
    m_pMapped = nullptr;
    m_nMapped = 0;
    m_p = nullptr;
    m_nSize = m_nCapacity = m_nTouchedBytes = 0;
}

template <typename T> void CMappedArray<T>::Swap(CMappedArray& other) noexcept
{
    std::swap(m_pMapped, other.m_pMapped);
    std::swap(m_nMapped, other.m_nMapped);
    std::swap(m_p, other.m_p);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_nTouchedBytes, other.m_nTouchedBytes);
    std::swap(m_bLarge, other.m_bLarge);
}

template class CMappedArray<CStreamedRecord>;
template class CMappedArray<char16_t>;

namespace {

constexpr std::size_t nBufferSize = 64 * 1024;

class CStreamReader
{
public:
    explicit CStreamReader(int nFile) : m_nFile(nFile) {}

    std::size_t Available() const { return std::size_t(m_pEnd - m_p); }

    // At least nBytes (at most the buffer's size) in the buffer, the unread tail carried to its start.
    bool Need(std::size_t nBytes)
    {
        if (Available() >= nBytes)
            return true;
        const std::size_t nTail = Available();
        std::memmove(m_buffer, m_p, nTail);
        m_p = m_buffer;
        m_pEnd = m_buffer + nTail;
        while (Available() < nBytes) {
            const ssize_t nRead = read(m_nFile, m_pEnd, std::size_t(m_buffer + nBufferSize - m_pEnd));
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead <= 0)
                return false;
            m_pEnd += nRead;
        }
        return true;
    }

    template <typename T> T Take()
    {
        T value;
        std::memcpy(&value, m_p, sizeof(T));
        m_p += sizeof(T);
        return value;
    }

    // A text longer than what the buffer holds is copied through it in pieces.
    bool TakeBytes(char* pOut, std::size_t nBytes)
    {
        while (nBytes != 0) {
            if (!Need(1))
                return false;
            const std::size_t nPiece = std::min(nBytes, Available());
            std::memcpy(pOut, m_p, nPiece);
            pOut += nPiece;
            m_p += nPiece;
            nBytes -= nPiece;
        }
        return true;
    }

private:
    int m_nFile;
    char m_buffer[nBufferSize];
    const char* m_p = m_buffer;
    char* m_pEnd = m_buffer;
};

class CMemoryReader
{
public:
    CMemoryReader(const char* p, std::size_t n) : m_p(p), m_pEnd(p + n) {}

    bool Need(std::size_t nBytes) const { return std::size_t(m_pEnd - m_p) >= nBytes; }

    template <typename T> T Take()
    {
        T value;
        std::memcpy(&value, m_p, sizeof(T));
        m_p += sizeof(T);
        return value;
    }

    bool TakeBytes(char* pOut, std::size_t nBytes)
    {
        if (!Need(nBytes))
            return false;
        std::memcpy(pOut, m_p, nBytes);
        m_p += nBytes;
        return true;
    }

private:
    const char* m_p;
    const char* m_pEnd;
};

// nBytes, the input's size, bounds the texts and the records it can hold.
template <typename Reader> bool Decode(Reader& reader, std::size_t nBytes, CStreamedPhrases& phrases)
{
    if (!reader.Need(2))
        return false;
    std::uint64_t nCount = reader.template Take<std::uint16_t>();
    if (nCount == 0xFFFF) {
        if (!reader.Need(4))
            return false;
        nCount = reader.template Take<std::uint32_t>();
    }
    constexpr std::size_t nSmallestRecord = 24 + 3 + 1 + 1;
    if (nCount > nBytes / nSmallestRecord || !phrases.records.Reserve(nCount) ||
        !phrases.texts.Reserve(nBytes / 2))
        return false;
    for (std::uint64_t i = 0; i < nCount; ++i) {
        // The dates, the UTF-16 marker and the first length byte.
        if (!reader.Need(24 + 3 + 1))
            return false;
        CStreamedRecord& record = *phrases.records.Room(1);
        record.nDateStatus = reader.template Take<std::int32_t>();
        record.dDate = reader.template Take<double>();
        record.nTimeStatus = reader.template Take<std::int32_t>();
        record.dTime = reader.template Take<double>();
        const auto nMarkerByte = reader.template Take<std::uint8_t>();
        const auto nMarkerWord = reader.template Take<std::uint16_t>();
        if (nMarkerByte != 0xFF || nMarkerWord != 0xFFFE)
            return false;
        std::uint32_t nLength = reader.template Take<std::uint8_t>();
        if (nLength == 0xFF) {
            if (!reader.Need(2))
                return false;
            nLength = reader.template Take<std::uint16_t>();
        }
        char16_t* const pText = phrases.texts.Room(nLength);
        if (!pText || !reader.TakeBytes(reinterpret_cast<char*>(pText), 2 * std::size_t(nLength)) ||
            !reader.Need(1))
            return false;
        record.nText = phrases.texts.size();
        record.nTextLength = nLength;
        phrases.texts.Commit(nLength);
        record.bQuestion = reader.template Take<std::uint8_t>() != 0;
        phrases.records.Commit(1);
    }
    return true;
}

} // namespace

bool StreamPhraseFile(const char* pszPath, CStreamedPhrases& phrases)
{
    const int nFile = open(pszPath, O_RDONLY | O_CLOEXEC);
    if (nFile < 0)
        return false;
    struct stat info
    {
    };
    // The buffer lives beside its reader on the stack: no allocation, no memory that stays touched.
    CStreamReader reader(nFile);
    const bool bOk = fstat(nFile, &info) == 0 && Decode(reader, std::size_t(info.st_size), phrases);
    close(nFile);
    return bOk;
}

bool DecodePhraseBytes(const char* pBytes, std::size_t nBytes, CStreamedPhrases& phrases)
{
    CMemoryReader reader(pBytes, nBytes);
    return Decode(reader, nBytes, phrases);
}
