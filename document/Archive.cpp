// SPDX-License-Identifier: GPL-3.0-or-later
#include "Archive.h"

#include "OleDateTime.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// The file's 8-bit texts are Windows-1252: 0x80 to 0x9F differ from Latin-1, and the five bytes
// Windows-1252 leaves undefined keep their own code points.
constexpr std::array<char16_t, 32> cp1252Controls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline char16_t FromWindows1252(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? cp1252Controls[b - 0x80] : char16_t(b);
}

constexpr std::uint8_t nWideMarkerByte = 0xFF;
constexpr std::uint16_t nWideMarkerWord = 0xFFFE;

// Makes str nSize long, doubling its room when it runs out so a text growing in chunks is copied
// only a few times.
void GrowTo(QString& str, qsizetype nSize)
{
    if (str.size() >= nSize)
        return;
    if (str.capacity() < nSize)
        str.reserve(std::max(nSize, 2 * str.capacity()));
    str.resize(nSize);
}

} // namespace

CArchive::CArchive(QIODevice* pDevice, Mode mode, qsizetype nBufferSize)
    : m_pDevice(pDevice), m_mode(mode), m_bSequential(pDevice && pDevice->isSequential()),
      m_pBuffer(std::make_unique<char[]>(std::max<qsizetype>(nBufferSize, 64))),
      m_nBufferSize(std::max<qsizetype>(nBufferSize, 64))
{
    m_pCur = m_pBuffer.get();
    m_pEnd = mode == store ? m_pBuffer.get() + m_nBufferSize : m_pBuffer.get();
    const bool bUsable = pDevice && (mode == load ? pDevice->isReadable() : pDevice->isWritable());
    if (!bUsable) {
        m_bClosed = true;
        Fail(Status::Failed);
    }
}

CArchive::~CArchive()
{
    Close();
}

void CArchive::Fail(Status status)
{
    if (status == Status::Ok || m_status != Status::Ok)
        return;
    m_status = status;
    // An empty window sends every later call down the slow path, which sees the status.
    m_pCur = m_pEnd = m_pBuffer.get();
}

qint64 CArchive::GetRemaining() const
{
    if (m_status != Status::Ok || m_bClosed || !IsLoading())
        return 0;
    if (m_bSequential)
        return -1;
    return (m_pEnd - m_pCur) + std::max<qint64>(0, m_pDevice->size() - m_pDevice->pos());
}

void CArchive::Flush()
{
    if (m_bClosed)
        return;
    if (IsStoring()) {
        FlushBuffer();
        return;
    }
    const qint64 nUnread = m_pEnd - m_pCur;
    if (nUnread > 0 && !m_bSequential) {
        m_pDevice->seek(m_pDevice->pos() - nUnread);
        m_pCur = m_pEnd = m_pBuffer.get();
    }
}

void CArchive::Close()
{
    if (m_bClosed)
        return;
    Flush();
    m_bClosed = true;
    m_pCur = m_pEnd = m_pBuffer.get();
}

bool CArchive::FlushBuffer()
{
    if (m_status != Status::Ok)
        return false;
    const qint64 nSize = m_pCur - m_pBuffer.get();
    m_pCur = m_pBuffer.get();
    return nSize == 0 || DeviceWrite(m_pBuffer.get(), nSize);
}

bool CArchive::DeviceWrite(const char* pData, qint64 nSize)
{
    while (nSize > 0) {
        const qint64 nWritten = m_pDevice->write(pData, nSize);
        if (nWritten <= 0) {
            const int err = errno;
            const auto* pFile = qobject_cast<const QFileDevice*>(m_pDevice);
            m_deviceError = pFile ? pFile->error() : QFileDevice::WriteError;
            // Qt takes only ENOSPC for a resource error; a file-size limit or a quota is as full.
            if (pFile && m_deviceError == QFileDevice::WriteError && (err == EFBIG || err == EDQUOT))
                m_deviceError = QFileDevice::ResourceError;
            if (m_deviceError == QFileDevice::NoError)
                m_deviceError = QFileDevice::WriteError;
            m_strError = m_pDevice->errorString();
            Fail(Status::WriteFailed);
            return false;
        }
        pData += nWritten;
        nSize -= nWritten;
    }
    return true;
}

void CArchive::Write(const void* pData, qint64 nSize)
{
    if (m_bClosed || !IsStoring()) {
        Fail(Status::Failed);
        return;
    }
    const char* pBytes = static_cast<const char*>(pData);
    while (nSize > 0 && m_status == Status::Ok) {
        qint64 nRoom = m_pEnd - m_pCur;
        if (nRoom == 0) {
            if (!FlushBuffer())
                return;
            nRoom = m_pEnd - m_pCur;
        }
        // A block larger than the buffer goes to the device without a copy.
        if (m_pCur == m_pBuffer.get() && nSize >= m_nBufferSize) {
            DeviceWrite(pBytes, nSize);
            return;
        }
        const qint64 nChunk = std::min(nRoom, nSize);
        std::memcpy(m_pCur, pBytes, static_cast<size_t>(nChunk));
        m_pCur += nChunk;
        pBytes += nChunk;
        nSize -= nChunk;
    }
}

qint64 CArchive::DeviceRead(char* pData, qint64 nSize)
{
    qint64 nRead = m_pDevice->read(pData, nSize);
    // A pipe or socket may simply not have its next bytes yet.
    if (nRead == 0 && m_bSequential && m_pDevice->waitForReadyRead(-1))
        nRead = m_pDevice->read(pData, nSize);
    if (nRead < 0) {
        m_strError = m_pDevice->errorString();
        Fail(Status::Failed);
    }
    return nRead;
}

bool CArchive::FillBuffer()
{
    if (m_status != Status::Ok)
        return false;
    const qint64 nUnread = m_pEnd - m_pCur;
    std::memmove(m_pBuffer.get(), m_pCur, static_cast<size_t>(nUnread));
    m_pCur = m_pBuffer.get();
    m_pEnd = m_pCur + nUnread;
    const qint64 nRead = DeviceRead(m_pEnd, m_nBufferSize - nUnread);
    if (nRead < 0)
        return false;
    if (nRead == 0) {
        Fail(Status::EndOfData);
        return false;
    }
    m_pEnd += nRead;
    return true;
}

void CArchive::SkipUnbuffered(std::uint64_t nBytes)
{
    if (m_bClosed || !IsLoading())
        Fail(Status::Failed);
    if (!CanRead(nBytes))
        return;
    while (nBytes > 0) {
        if (m_pCur == m_pEnd && !FillBuffer())
            return;
        const auto nTake = std::min<std::uint64_t>(nBytes, m_pEnd - m_pCur);
        m_pCur += nTake;
        nBytes -= nTake;
    }
}

bool CArchive::Read(void* pData, qint64 nSize)
{
    if (m_bClosed || !IsLoading())
        Fail(Status::Failed);
    char* pBytes = static_cast<char*>(pData);
    while (nSize > 0) {
        if (m_status != Status::Ok)
            return false;
        const qint64 nBuffered = m_pEnd - m_pCur;
        if (nBuffered > 0) {
            const qint64 nChunk = std::min(nBuffered, nSize);
            std::memcpy(pBytes, m_pCur, static_cast<size_t>(nChunk));
            m_pCur += nChunk;
            pBytes += nChunk;
            nSize -= nChunk;
        } else if (nSize >= m_nBufferSize) {
            const qint64 nRead = DeviceRead(pBytes, nSize);
            if (nRead == 0)
                Fail(Status::EndOfData);
            if (nRead <= 0)
                return false;
            pBytes += nRead;
            nSize -= nRead;
        } else if (!FillBuffer()) {
            return false;
        }
    }
    return m_status == Status::Ok;
}

bool CArchive::CanRead(std::uint64_t nBytes)
{
    if (m_status != Status::Ok)
        return false;
    if (nBytes <= static_cast<std::uint64_t>(m_pEnd - m_pCur) || m_bSequential)
        return true;
    if (nBytes > static_cast<std::uint64_t>(GetRemaining())) {
        Fail(Status::EndOfData);
        return false;
    }
    return true;
}

void CArchive::WriteCount(std::uint64_t nCount)
{
    if (nCount < 0xFFFF) {
        WriteValue(static_cast<std::uint16_t>(nCount));
        return;
    }
    WriteValue(std::uint16_t{0xFFFF});
    if (nCount < 0xFFFFFFFF) {
        WriteValue(static_cast<std::uint32_t>(nCount));
        return;
    }
    WriteValue(std::uint32_t{0xFFFFFFFF});
    WriteValue(nCount);
}

std::uint64_t CArchive::ReadCount()
{
    const auto nWord = ReadValue<std::uint16_t>();
    if (nWord != 0xFFFF)
        return nWord;
    const auto nDword = ReadValue<std::uint32_t>();
    if (nDword != 0xFFFFFFFF)
        return nDword;
    return ReadValue<std::uint64_t>();
}

void CArchive::WriteTextLength(std::uint64_t nLength)
{
    WriteValue(nWideMarkerByte);
    WriteValue(nWideMarkerWord);
    if (nLength < 0xFF) {
        WriteValue(static_cast<std::uint8_t>(nLength));
        return;
    }
    WriteValue(std::uint8_t{0xFF});
    if (nLength < 0xFFFE) {
        WriteValue(static_cast<std::uint16_t>(nLength));
        return;
    }
    WriteValue(std::uint16_t{0xFFFF});
    if (nLength < 0xFFFFFFFF) {
        WriteValue(static_cast<std::uint32_t>(nLength));
        return;
    }
    WriteValue(std::uint32_t{0xFFFFFFFF});
    WriteValue(nLength);
}

CArchive& CArchive::operator<<(QStringView str)
{
    const qsizetype nLength = str.size();
    WriteTextLength(static_cast<std::uint64_t>(nLength));
    if constexpr (std::endian::native == std::endian::little) {
        Write(str.utf16(), nLength * 2);
    } else {
        for (const QChar ch : str)
            WriteValue(ch.unicode());
    }
    return *this;
}

CArchive& CArchive::operator<<(const COleDateTime& dt)
{
    WriteValue(dt.m_status);
    WriteValue(dt.m_dt);
    return *this;
}

std::uint32_t CArchive::ReadTextLength(bool& bWide)
{
    bWide = false;
    auto nByte = ReadValue<std::uint8_t>();
    if (nByte < 0xFF)
        return nByte;
    auto nWord = ReadValue<std::uint16_t>();
    if (nWord == nWideMarkerWord) {
        bWide = true;
        nByte = ReadValue<std::uint8_t>();
        if (nByte < 0xFF)
            return nByte;
        nWord = ReadValue<std::uint16_t>();
    }
    if (nWord < 0xFFFF)
        return nWord;
    const auto nDword = ReadValue<std::uint32_t>();
    if (nDword < 0xFFFFFFFF)
        return nDword;
    return static_cast<std::uint32_t>(ReadValue<std::uint64_t>());
}

bool CArchive::ReadTextUnits(char16_t* pUnits, std::uint32_t nLength, bool bWide)
{
    if (!CanRead(bWide ? std::uint64_t{nLength} * 2 : nLength))
        return false;
    if (bWide) {
        if (!Read(pUnits, qint64{nLength} * 2))
            return false;
        if constexpr (std::endian::native != std::endian::little)
            qFromLittleEndian<char16_t>(pUnits, nLength, pUnits);
        return true;
    }
    std::uint32_t nDone = 0;
    while (nDone < nLength) {
        if (m_pCur == m_pEnd && !FillBuffer())
            return false;
        const auto nTake = std::uint32_t(std::min<qint64>(nLength - nDone, m_pEnd - m_pCur));
        for (std::uint32_t i = 0; i < nTake; ++i)
            pUnits[nDone + i] = FromWindows1252(static_cast<unsigned char>(m_pCur[i]));
        m_pCur += nTake;
        nDone += nTake;
    }
    return true;
}

void CArchive::ReadText(QString& str, std::uint32_t nLength, bool bWide)
{
    if (!CanRead(bWide ? std::uint64_t{nLength} * 2 : nLength)) {
        str.clear();
        return;
    }
    // A sequential device could not be checked, so its text grows only as its bytes arrive.
    const qsizetype nChunk = !m_bSequential ? qsizetype(nLength) : bWide ? m_nBufferSize / 2 : m_nBufferSize;
    QString strText;
    qsizetype nDone = 0;
    while (nDone < nLength) {
        const auto nTake = std::uint32_t(std::min<qsizetype>(nLength - nDone, nChunk));
        GrowTo(strText, nDone + nTake);
        if (!ReadTextUnits(reinterpret_cast<char16_t*>(strText.data()) + nDone, nTake, bWide)) {
            str.clear();
            return;
        }
        nDone += nTake;
    }
    str = std::move(strText);
}

CArchive& CArchive::operator>>(QString& str)
{
    bool bWide = false;
    const std::uint32_t nLength = ReadTextLength(bWide);
    if (m_status != Status::Ok)
        str.clear();
    else
        ReadText(str, nLength, bWide);
    return *this;
}

CArchive& CArchive::operator>>(COleDateTime& dt)
{
    dt.m_status = ReadValue<std::int32_t>();
    dt.m_dt = ReadValue<double>();
    return *this;
}
