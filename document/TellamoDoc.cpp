#include "TellamoDoc.h"

#include "Archive.h"
#include "PhraseFile.h"

#include <algorithm>

CTellamoDoc::~CTellamoDoc()
{
    ClearPhrases();
}

void CTellamoDoc::ClearPhrases()
{
    m_phrases.clear();
    m_phrases.shrink_to_fit();
}

bool CTellamoDoc::OnNewDocument()
{
    SetModifiedFlag(false);
    // The rows go first: they point at the phrases that are about to be destroyed.
    if (m_pView)
        m_pView->DeleteAllRows();
    ClearPhrases();
    return true;
}

void CTellamoDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WritePhraseCount(ar, m_phrases.size());
        for (const CPhrasePtr& pPhrase : m_phrases)
            WritePhrase(ar, *pPhrase);
        return;
    }
    ClearPhrases();
    ReadPhrases(ar, m_phrases);
}

void CTellamoDoc::SetModifiedFlag(bool bModified)
{
    m_bModified = bModified;
    if (!m_pListener)
        return;
    if (bModified)
        m_pListener->OnDocumentChanged();
    else
        m_pListener->OnDocumentClean();
}

void CTellamoDoc::PhrasesAppended(std::size_t nFirst)
{
    m_bModified = true;
    if (m_pListener && nFirst < m_phrases.size())
        m_pListener->OnPhrasesAppended(nFirst);
}

void CTellamoDoc::PhrasesRemoved(const std::vector<std::size_t>& positions)
{
    m_bModified = true;
    if (m_pListener && !positions.empty())
        m_pListener->OnPhrasesRemoved(positions);
}

void CTellamoDoc::PhrasesChanged(const std::vector<std::size_t>& positions)
{
    m_bModified = true;
    if (m_pListener && !positions.empty())
        m_pListener->OnPhrasesChanged(positions);
}

std::size_t CTellamoDoc::IndexOf(const CPhrase* pPhrase) const
{
    const auto it = std::find_if(m_phrases.begin(), m_phrases.end(),
                                 [pPhrase](const CPhrasePtr& p) { return p.get() == pPhrase; });
    return std::size_t(it - m_phrases.begin());
}
