#include "TellamoDoc.h"

#include "Archive.h"
#include "PhraseFile.h"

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
        for (const std::unique_ptr<CPhrase>& pPhrase : m_phrases)
            WritePhrase(ar, *pPhrase);
        return;
    }
    ClearPhrases();
    ReadPhrases(ar, m_phrases);
}
