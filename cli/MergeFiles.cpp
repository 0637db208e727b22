// SPDX-License-Identifier: GPL-3.0-or-later
#include "MergeFiles.h"

#include "Archive.h"
#include "CliOutput.h"
#include "CommandSupport.h"
#include "PhraseFile.h"
#include "PhraseFileAccess.h"
#include "PhraseFileLock.h"
#include "Resource.h"
#include "StringTable.h"

#include <memory>
#include <optional>

CCliOutcome MergeFiles(const QString& strPath, QList<CMergedFile>& others, const QString& strBase,
                       const QString& strOut)
{
    CPhraseFileLock lock(strPath);
    if (const std::optional<CCliOutcome> failure = TakeLock(lock, strPath))
        return *failure;
    const QString strTarget = strOut.isEmpty() ? strPath : strOut;
    std::unique_ptr<CPhraseFileLock> pOutLock;
    if (!strOut.isEmpty() && !IsSameFile(strOut, strPath)) {
        pOutLock = std::make_unique<CPhraseFileLock>(strOut);
        if (const std::optional<CCliOutcome> failure = TakeLock(*pOutLock, strOut))
            return *failure;
    }

    std::optional<CPhraseDigests> base;
    if (!strBase.isEmpty()) {
        // Only the digests are kept, read record by record.
        const std::optional<CCliOutcome> failure = OpenPhraseFile(strBase, false, [&](CArchive& ar) {
            if (ar.GetRemaining() != 0)
                base = DigestPhraseRecords(ar);
            else
                base.emplace();
        });
        if (failure)
            return *failure;
    }
    CPhraseList merged;
    if (std::optional<CCliOutcome> failure = LoadPhrases(strPath, merged))
        return *failure;
    for (CMergedFile& other : others) {
        CPhraseList theirs;
        if (std::optional<CCliOutcome> failure = LoadPhrases(other.m_strPath, theirs))
            return *failure;
        merged = MergePhrases(std::move(merged), std::move(theirs), base ? &*base : nullptr, &other.m_counts);
    }

    const CFileResult written = WritePhraseFile(strTarget, [&](CArchive& ar) {
        WritePhraseCount(ar, merged.size());
        for (const CPhrase& phrase : merged)
            WritePhrase(ar, phrase);
    });
    if (!written.IsOk())
        return CCliOutcome::FileError(SaveFailure(written, strTarget));
    return CCliOutcome::Done();
}

QString DescribeMerges(const QList<CMergedFile>& merged)
{
    QString strText;
    for (const CMergedFile& file : merged) {
        strText += LoadString(IDS_CLI_MERGED)
                       .arg(file.m_strPath)
                       .arg(file.m_counts.m_nAdded)
                       .arg(file.m_counts.m_nRemoved)
                       .arg(file.m_counts.m_nChecks) +
                   QLatin1Char('\n');
    }
    return strText;
}
