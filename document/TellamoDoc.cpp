// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellamoDoc.h"

#include "Archive.h"
#include "PhraseFile.h"
#include "PhrasePositions.h"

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
    const CPhrase* const pFirst = m_phrases.data();
    if (!pFirst || pPhrase < pFirst || pPhrase >= pFirst + m_phrases.size())
        return m_phrases.size();
    return std::size_t(pPhrase - pFirst);
}

const CPhrase& CTellamoDoc::Append(CPhrase phrase)
{
    BeforeChange();
    m_phrases.push_back(std::move(phrase));
    NotifyAppended(m_phrases.size() - 1);
    return m_phrases.back();
}

void CTellamoDoc::Append(CPhraseList phrases)
{
    BeforeChange();
    const std::size_t nFirst = m_phrases.size();
    m_phrases.Append(std::move(phrases));
    NotifyAppended(nFirst);
}

void CTellamoDoc::Remove(const std::vector<std::size_t>& positions)
{
    BeforeChange();
    m_phrases.RemoveAt(positions);
    NotifyRemoved(positions);
}

void CTellamoDoc::ReplaceTexts(const std::vector<std::size_t>& positions,
                               const std::function<void(QString&)>& change)
{
    BeforeChange();
    std::vector<std::size_t> changed = AscendingPositions(positions, m_phrases.size());
    std::vector<bool> done(changed.size(), false);
    // In the order given, not the document's: the change may draw random numbers as it goes.
    for (const std::size_t nAt : positions) {
        const auto it = std::lower_bound(changed.begin(), changed.end(), nAt);
        if (it == changed.end() || *it != nAt || done[std::size_t(it - changed.begin())])
            continue;
        done[std::size_t(it - changed.begin())] = true;
        CPhrase& phrase = m_phrases[nAt];
        QString strText = phrase.m_strPhrase.ToString();
        change(strText);
        phrase.m_strPhrase = strText;
    }
    NotifyChanged(changed);
}

void CTellamoDoc::SetText(std::size_t nAt, const QString& strText)
{
    BeforeChange();
    m_phrases[nAt].m_strPhrase = strText;
    NotifyChanged({nAt});
}

void CTellamoDoc::SetCheck(std::size_t nAt, bool bQuestion)
{
    BeforeChange();
    m_phrases[nAt].m_bQuestion = bQuestion;
    NotifyChanged({nAt});
}

void CTellamoDoc::TakePhrases(CPhraseList phrases)
{
    ClearPhrases();
    m_phrases = std::move(phrases);
}

CPhraseList CTellamoDoc::ReleasePhrases()
{
    m_checksAsRead = {};
    if (!m_phrases.empty()) {
        for (CPhraseChangeListener* pListener : m_listeners)
            pListener->OnPhrasesClearing();
    }
    return std::exchange(m_phrases, {});
}

void CTellamoDoc::ClearPhrases()
{
    m_checksAsRead = {};
    // The listeners go first: they may point at the phrases that are about to be destroyed.
    if (!m_phrases.empty()) {
        for (CPhraseChangeListener* pListener : m_listeners)
            pListener->OnPhrasesClearing();
    }
    m_phrases = CPhraseList();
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
        for (const CPhrase& phrase : m_phrases)
            WritePhrase(ar, phrase);
        return;
    }
    ClearPhrases();
    ReadPhrases(ar, m_phrases, m_checksAsRead);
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
