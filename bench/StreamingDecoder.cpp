#include "StreamingDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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
    bool TakeText(std::u16string& strText, std::size_t nLength)
    {
        std::size_t nBytes = 2 * nLength;
        if (Available() >= nBytes) {
            strText.assign(reinterpret_cast<const char16_t*>(m_p), nLength);
            m_p += nBytes;
            return true;
        }
        strText.resize(nLength);
        char* pOut = reinterpret_cast<char*>(strText.data());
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

bool Decode(CStreamReader& reader, std::vector<CStreamedRecord>& records)
{
    if (!reader.Need(2))
        return false;
    std::uint64_t nCount = reader.Take<std::uint16_t>();
    if (nCount == 0xFFFF) {
        if (!reader.Need(4))
            return false;
        nCount = reader.Take<std::uint32_t>();
    }
    records.reserve(nCount);
    for (std::uint64_t i = 0; i < nCount; ++i) {
        // The dates, the UTF-16 marker and the first length byte.
        if (!reader.Need(24 + 3 + 1))
            return false;
        CStreamedRecord& record = records.emplace_back();
        record.nDateStatus = reader.Take<std::int32_t>();
        record.dDate = reader.Take<double>();
        record.nTimeStatus = reader.Take<std::int32_t>();
        record.dTime = reader.Take<double>();
        const auto nMarkerByte = reader.Take<std::uint8_t>();
        const auto nMarkerWord = reader.Take<std::uint16_t>();
        if (nMarkerByte != 0xFF || nMarkerWord != 0xFFFE)
            return false;
        std::size_t nLength = reader.Take<std::uint8_t>();
        if (nLength == 0xFF) {
            if (!reader.Need(2))
                return false;
            nLength = reader.Take<std::uint16_t>();
        }
        if (!reader.TakeText(record.strText, nLength) || !reader.Need(1))
            return false;
        record.bQuestion = reader.Take<std::uint8_t>() != 0;
    }
    return true;
}

} // namespace

bool StreamPhraseFile(const char* pszPath, std::vector<CStreamedRecord>& records)
{
    const int nFile = open(pszPath, O_RDONLY | O_CLOEXEC);
    if (nFile < 0)
        return false;
    // The buffer lives beside its reader on the stack: no allocation, no memory that stays touched.
    CStreamReader reader(nFile);
    const bool bOk = Decode(reader, records);
    close(nFile);
    return bOk;
}
