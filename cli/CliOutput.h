// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Text out to the standard output and the standard error, always UTF-8.
void WriteStandardOutput(const QString& strText);
// "tellamo-cli: " and the message on the standard error.
void WriteError(const QString& strMessage);

// Bytes to the standard output; false when it refused them.
bool WriteStandardOutputBytes(const char* pData, qint64 nSize);

// A file result for the terminal: a file error as "PATH: " and the system's words for its cause; any
// other failure as the window tells it, with the file's path in front when that text does not name
// it. Empty when Ok.
QString OpenFailure(const CFileResult& result, const QString& strPath);
QString SaveFailure(const CFileResult& result, const QString& strPath);

// "NAME: " and the system's words for nErrno.
QString SystemError(const QString& strName, int nErrno);
// The error number of the last write to the standard output or error that failed.
int LastWriteErrno();

// Gathers text in one buffer and hands it on in large blocks, so a million lines cost a few writes.
class COutputBuffer
{
public:
    using CSink = std::function<bool(const char* pData, qint64 nSize)>;

    explicit COutputBuffer(CSink sink);
    // What is still gathered is not flushed here: a caller that fails wants nothing more out.

    QByteArray& Bytes() { return m_bytes; }
    // Hands the gathered bytes on once they reach the block size.
    void MaybeFlush()
    {
        if (m_bytes.size() >= nBlockSize)
            Flush();
    }
    // Hands on everything gathered; false once the sink has refused anything.
    bool Flush();

private:
    static constexpr qsizetype nBlockSize = 1 << 20;

    CSink m_sink;
    QByteArray m_bytes;
    bool m_bOk = true;
};
