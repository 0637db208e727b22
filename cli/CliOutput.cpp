// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOutput.h"

#include "FileResultText.h"
#include "Resource.h"
#include "StringTable.h"

#include <cerrno>

#include <unistd.h>

namespace {

bool WriteAll(int fd, const char* pData, qint64 nSize)
{
    while (nSize > 0) {
        const ssize_t nWritten = ::write(fd, pData, static_cast<size_t>(nSize));
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        pData += nWritten;
        nSize -= nWritten;
    }
    return true;
}

QString WithPath(const QString& strText, const QString& strPath)
{
    if (strText.isEmpty() || strText.contains(strPath))
        return strText;
    return strPath + QLatin1String(": ") + strText;
}

} // namespace

void WriteStandardOutput(const QString& strText)
{
    const QByteArray bytes = strText.toUtf8();
    WriteStandardOutputBytes(bytes.constData(), bytes.size());
}

bool WriteStandardOutputBytes(const char* pData, qint64 nSize)
{
    return WriteAll(STDOUT_FILENO, pData, nSize);
}

void WriteError(const QString& strMessage)
{
    const QByteArray bytes =
        (LoadString(IDS_CLI_NAME) + QLatin1String(": ") + strMessage + QLatin1Char('\n')).toUtf8();
    WriteAll(STDERR_FILENO, bytes.constData(), bytes.size());
}

QString OpenFailure(const CFileResult& result, const QString& strPath)
{
    return WithPath(OpenMessage(result), strPath);
}

QString SaveFailure(const CFileResult& result, const QString& strPath)
{
    return WithPath(SaveMessage(result), strPath);
}

COutputBuffer::COutputBuffer(CSink sink) : m_sink(std::move(sink))
{
    m_bytes.reserve(nBlockSize + nBlockSize / 4);
}

bool COutputBuffer::Flush()
{
    if (m_bOk && !m_bytes.isEmpty())
        m_bOk = m_sink(m_bytes.constData(), m_bytes.size());
    m_bytes.resize(0);
    return m_bOk;
}
