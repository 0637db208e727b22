// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseOutput.h"

#include "Archive.h"
#include "CliOutput.h"
#include "FileResultText.h"
#include "PhraseFile.h"
#include "Resource.h"
#include "StringTable.h"

void CPhraseSelection::ForEach(const CPhraseList& phrases,
                               const std::function<void(std::size_t nPosition)>& take) const
{
    std::int64_t nLeft = m_nLimit;
    const std::size_t nCount = phrases.size();
    for (std::size_t i = 0; i < nCount && nLeft != 0; ++i) {
        const std::size_t nPosition = m_bNewestFirst ? nCount - 1 - i : i;
        if (m_filter && !m_filter(phrases[nPosition]))
            continue;
        take(nPosition);
        if (nLeft > 0)
            --nLeft;
    }
}

CCliOutcome OutputPhrases(const CPhraseList& phrases, CPhraseFormat format, const CPhraseSelection& selection,
                          const QString& strOut)
{
    if (NeedsValidUtf16(format)) {
        QStringList problems;
        selection.ForEach(phrases, [&](std::size_t nPosition) {
            if (!QStringView(phrases[nPosition].m_strPhrase).isValidUtf16())
                problems.append(FormatString(IDS_CLI_NOT_UTF16, QString::number(nPosition + 1)));
        });
        if (!problems.isEmpty())
            return CCliOutcome::FileError(problems.join(QLatin1Char('\n')));
    }

    const auto write = [&](const COutputBuffer::CSink& sink) {
        COutputBuffer buffer(sink);
        CPhraseWriter writer(format, static_cast<qsizetype>(phrases.size()));
        writer.AppendHeader(buffer.Bytes());
        selection.ForEach(phrases, [&](std::size_t nPosition) {
            writer.AppendPhrase(buffer.Bytes(), static_cast<qsizetype>(nPosition + 1), phrases[nPosition]);
            buffer.MaybeFlush();
        });
        writer.AppendFooter(buffer.Bytes());
        return buffer.Flush();
    };

    if (strOut.isEmpty()) {
        if (!write(&WriteStandardOutputBytes))
            return CCliOutcome::FileError(SystemError(LoadString(IDS_CLI_STANDARD_OUTPUT), LastWriteErrno()));
        return CCliOutcome::Done();
    }
    // The phrase file's writer puts any bytes safely in place: the old file stays until all are written.
    const CFileResult result = WritePhraseFile(strOut, [&](CArchive& ar) {
        write([&](const char* pData, qint64 nSize) {
            ar.Write(pData, nSize);
            return ar.IsOk();
        });
    });
    if (!result.IsOk())
        return CCliOutcome::FileError(SaveFailure(result, strOut));
    return CCliOutcome::Done();
}
