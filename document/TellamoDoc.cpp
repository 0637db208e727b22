// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellamoDoc.h"

#include "Archive.h"
#include "PhraseFile.h"
#include "PhraseSet.h"

#include <algorithm>
#include <utility>

CTellamoDoc::~CTellamoDoc()
{
    ClearPhrases();
}

void CTellamoDoc::AddListener(CPhraseChangeListener* pListener)
{
    if (pListener && !IsListening(pListener))
        m_listeners.push_back(pListener);
}

void CTellamoDoc::RemoveListener(CPhraseChangeListener* pListener)
{
    std::erase(m_listeners, pListener);
}

bool CTellamoDoc::IsListening(const CPhraseChangeListener* pListener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), pListener) != m_listeners.end();
}

std::size_t CTellamoDoc::IndexOf(const CPhrase* pPhrase) const
{
    const auto it = std::find_if(m_phrases.begin(), m_phrases.end(),
                                 [pPhrase](const CPhrasePtr& p) { return p.get() == pPhrase; });
    return std::size_t(it - m_phrases.begin());
}

const CPhrase& CTellamoDoc::Append(CPhrasePtr pPhrase)
{
    BeforeChange();
    CPhrase& phrase = *pPhrase;
    m_phrases.push_back(std::move(pPhrase));
    NotifyAppended(m_phrases.size() - 1);
    return phrase;
}

void CTellamoDoc::Append(CPhraseList phrases)
{
    BeforeChange();
    const std::size_t nFirst = m_phrases.size();
    // An empty document takes the list whole instead of a second array of a million pointers.
    if (m_phrases.empty())
        m_phrases = std::move(phrases);
    else
        m_phrases.insert(m_phrases.end(), std::make_move_iterator(phrases.begin()),
                         std::make_move_iterator(phrases.end()));
    NotifyAppended(nFirst);
}

void CTellamoDoc::Remove(const CPhraseSet& doomed)
{
    BeforeChange();
    std::vector<std::size_t> positions;
    positions.reserve(doomed.GetCount());
    CPhraseList removed;
    removed.reserve(doomed.GetCount());
    // The slots before kept that are not kept's own hold nothing, so a move into them frees none.
    auto kept = m_phrases.begin();
    for (CPhrasePtr& pPhrase : m_phrases) {
        if (doomed.Contains(pPhrase.get())) {
            positions.push_back(std::size_t(&pPhrase - m_phrases.data()));
            removed.push_back(std::move(pPhrase));
            continue;
        }
        if (&*kept != &pPhrase)
            *kept = std::move(pPhrase);
        ++kept;
    }
    m_phrases.erase(kept, m_phrases.end());
    // Announced while the phrases still live, so a listener may still compare against them.
    NotifyRemoved(positions);
}

void CTellamoDoc::ReplaceTexts(const std::vector<const CPhrase*>& phrases,
                               const std::function<void(QString&)>& change)
{
    BeforeChange();
    CPhraseSet given(phrases.size());
    for (const CPhrase* pPhrase : phrases)
        given.Insert(pPhrase);
    std::vector<std::size_t> positions;
    positions.reserve(phrases.size());
    for (std::size_t i = 0; i < m_phrases.size(); ++i) {
        if (given.Contains(m_phrases[i].get()))
            positions.push_back(i);
    }
    // In the order given, not the document's: the change may draw random numbers as it goes.
    const bool bAllOwn = positions.size() == phrases.size();
    CPhraseSet own(bAllOwn ? 0 : positions.size());
    if (!bAllOwn) {
        for (std::size_t nAt : positions)
            own.Insert(m_phrases[nAt].get());
    }
    for (const CPhrase* pPhrase : phrases) {
        if (!bAllOwn && !own.Contains(pPhrase))
            continue;
        // One of this document's phrases, found above among those it owns.
        CPhrase& phrase = const_cast<CPhrase&>(*pPhrase);
        QString strText = phrase.m_strPhrase.ToString();
        change(strText);
        phrase.m_strPhrase = strText;
    }
    NotifyChanged(positions);
}

void CTellamoDoc::SetText(std::size_t nAt, const QString& strText)
{
    BeforeChange();
    m_phrases[nAt]->m_strPhrase = strText;
    NotifyChanged({nAt});
}

void CTellamoDoc::SetCheck(std::size_t nAt, bool bQuestion)
{
    BeforeChange();
    m_phrases[nAt]->m_bQuestion = bQuestion;
    NotifyChanged({nAt});
}

void CTellamoDoc::TakePhrases(CPhraseList phrases)
{
    ClearPhrases();
    m_phrases = std::move(phrases);
}

CPhraseList CTellamoDoc::ReleasePhrases()
{
    if (!m_phrases.empty()) {
        for (CPhraseChangeListener* pListener : m_listeners)
            pListener->OnPhrasesClearing();
    }
    return std::exchange(m_phrases, {});
}

void CTellamoDoc::ClearPhrases()
{
    // The listeners go first: they may point at the phrases that are about to be destroyed.
    if (!m_phrases.empty()) {
        for (CPhraseChangeListener* pListener : m_listeners)
            pListener->OnPhrasesClearing();
    }
    m_phrases.clear();
    m_phrases.shrink_to_fit();
}

bool CTellamoDoc::OnNewDocument()
{
    SetModifiedFlag(false);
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
    for (CPhraseChangeListener* pListener : m_listeners) {
        if (bModified)
            pListener->OnDocumentChanged();
        else
            pListener->OnDocumentClean();
    }
}

void CTellamoDoc::NotifyAppended(std::size_t nFirst)
{
    m_bModified = true;
    if (nFirst >= m_phrases.size())
        return;
    for (CPhraseChangeListener* pListener : m_listeners)
        pListener->OnPhrasesAppended(nFirst);
}

void CTellamoDoc::NotifyRemoved(const std::vector<std::size_t>& positions)
{
    m_bModified = true;
    if (positions.empty())
        return;
    for (CPhraseChangeListener* pListener : m_listeners)
        pListener->OnPhrasesRemoved(positions);
}

void CTellamoDoc::NotifyChanged(const std::vector<std::size_t>& positions)
{
    m_bModified = true;
    if (positions.empty())
        return;
    for (CPhraseChangeListener* pListener : m_listeners)
        pListener->OnPhrasesChanged(positions);
}
