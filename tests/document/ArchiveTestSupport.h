// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Archive.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

// Bytes written as hex pairs; spaces are for reading only.
inline QByteArray Hex(const char* pszHex)
{
    return QByteArray::fromHex(pszHex);
}

inline QByteArray Store(const std::function<void(CArchive&)>& write,
                        qsizetype nBufferSize = CArchive::nDefaultBufferSize)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store, nBufferSize);
    write(ar);
    ar.Close();
    return bytes;
}

// A pipe-like device: sequential, handing out at most a few bytes per read.
class CTrickleDevice : public QIODevice
{
public:
    explicit CTrickleDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* pData, qint64 nMax) override
    {
        const qint64 nTake = std::min({nMax, qint64(7), qint64(m_bytes.size() - m_nPos)});
        std::memcpy(pData, m_bytes.constData() + m_nPos, static_cast<size_t>(nTake));
        m_nPos += nTake;
        return nTake;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_nPos = 0;
};

// A stream that takes or gives nGood bytes, then fails every read and write.
class CFailingDevice : public QIODevice
{
public:
    CFailingDevice(QByteArray bytes, qint64 nGood) : m_bytes(std::move(bytes)), m_nGood(nGood) {}
    bool isSequential() const override { return true; }
    qint64 m_nWritten = 0;

protected:
    qint64 readData(char* pData, qint64 nMax) override
    {
        const qint64 nTake = std::min({nMax, m_nGood - m_nRead, qint64(m_bytes.size()) - m_nRead});
        if (nTake <= 0) {
            setErrorString(QStringLiteral("read refused"));
            return -1;
        }
        std::memcpy(pData, m_bytes.constData() + m_nRead, static_cast<size_t>(nTake));
        m_nRead += nTake;
        return nTake;
    }
    qint64 writeData(const char*, qint64 nSize) override
    {
        const qint64 nTake = std::min(nSize, m_nGood - m_nWritten);
        if (nTake <= 0) {
            setErrorString(QStringLiteral("write refused"));
            return -1;
        }
        m_nWritten += nTake;
        return nTake;
    }

private:
    QByteArray m_bytes;
    qint64 m_nGood;
    qint64 m_nRead = 0;
};

// While it lives, the process may map only nExtra bytes more than it has now: reading a file that
// claims gigabytes it does not hold must not even try to allocate them.
class CAddressSpaceLimit
{
public:
    explicit CAddressSpaceLimit(rlim_t nExtra)
    {
        getrlimit(RLIMIT_AS, &m_previous);
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const rlim_t nPages = statm.readAll().split(' ').value(0).toULongLong();
        const rlimit limit{nPages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + nExtra, m_previous.rlim_max};
        setrlimit(RLIMIT_AS, &limit);
    }
    ~CAddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_previous); }
    CAddressSpaceLimit(const CAddressSpaceLimit&) = delete;
    CAddressSpaceLimit& operator=(const CAddressSpaceLimit&) = delete;

private:
    rlimit m_previous{};
};
