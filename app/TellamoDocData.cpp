// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellamoDocData.h"

#include "FileResultText.h"
#include "PhraseFile.h"
#include "PhraseFileLock.h"
#include "Resource.h"
#include "StringTable.h"
#include "TellamoDoc.h"

void CTellamoDocData::OnNewDocument()
{
    m_doc.OnNewDocument();
}

std::optional<QString> CTellamoDocData::ReadFile(const QString& strPath)
{
    const CFileResult result = ReadPhraseFile(strPath, [this](CArchive& ar) { m_doc.Serialize(ar); });
    if (result.IsOk())
        return std::nullopt;
    return OpenMessage(result);
}

std::optional<QString> CTellamoDocData::WriteFile(const QString& strPath)
{
    const CFileResult result = WritePhraseFile(strPath, [this](CArchive& ar) { m_doc.Serialize(ar); });
    if (result.IsOk())
        return std::nullopt;
    return SaveMessage(result);
}

std::unique_ptr<CDocumentFileLock> CTellamoDocData::LockFile(const QString& strPath, QString& strFailure)
{
    struct CHeld final : CDocumentFileLock
    {
        explicit CHeld(const QString& strPath) : lock(strPath) {}
        CPhraseFileLock lock;
    };
    auto pHeld = std::make_unique<CHeld>(strPath);
    if (pHeld->lock.TryLock(int(m_lockWait.count())))
        return pHeld;
    if (const auto holder = pHeld->lock.Holder()) {
        strFailure = LoadString(IDP_FILE_HELD_ELSEWHERE)
                         .arg(strPath, holder->strApp, QString::number(holder->nPid), holder->strHost);
    } else {
        strFailure = SaveMessage(pHeld->lock.Failure());
    }
    return nullptr;
}

bool CTellamoDocData::IsModified() const
{
    return m_doc.IsModified();
}

void CTellamoDocData::SetModifiedFlag(bool bModified)
{
    m_doc.SetModifiedFlag(bModified);
}

CDocManager::CDocType TellamoDocType()
{
    return {LoadString(IDS_FILE_FILTER), LoadString(IDS_FILE_EXTENSION)};
}

CDocManager::CTexts TellamoDocTexts()
{
    return {LoadString(IDS_APP_TITLE),
            LoadString(IDS_UNTITLED),
            LoadString(IDP_ASK_TO_SAVE),
            LoadString(IDS_OPENFILE),
            LoadString(IDS_SAVEFILE),
            LoadString(IDS_ALLFILTER),
            LoadString(IDP_FILE_CHANGED_ELSEWHERE)};
}
