// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseList.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CArchive;

// Told of every change of the phrases right after the document has made it: the view keeping its
// rows, the recovery journal keeping the changes safe before the user saves. Positions count from
// the oldest phrase and come in ascending order. A listener overrides what it follows.
class CPhraseChangeListener
{
public:
    // The phrases from nFirst to the newest are new.
    virtual void OnPhrasesAppended(std::size_t /*nFirst*/) {}
    // The phrases that stood at these positions are gone.
    virtual void OnPhrasesRemoved(const std::vector<std::size_t>& /*positions*/) {}
    // The phrases at these positions have a new text or check mark.
    virtual void OnPhrasesChanged(const std::vector<std::size_t>& /*positions*/) {}
    // Every phrase is about to be destroyed: whatever points at them lets go now.
    virtual void OnPhrasesClearing() {}
    // Any other change: only the whole document tells what it is now.
    virtual void OnDocumentChanged() {}
    // Nothing is unsaved any more: opened, saved, emptied, or its changes let go.
    virtual void OnDocumentClean() {}

protected:
    ~CPhraseChangeListener() = default;
};

// The program's single document: the phrases, oldest first, and nothing else. Every change of the
// phrases is made here and announced once to every listener, so none of them can miss one.
class CTellamoDoc
{
public:
    CTellamoDoc() = default;
    ~CTellamoDoc();
    CTellamoDoc(const CTellamoDoc&) = delete;
    CTellamoDoc& operator=(const CTellamoDoc&) = delete;

    // Not owned; a listener removes itself before it is destroyed.
    void AddListener(CPhraseChangeListener* pListener);
    void RemoveListener(CPhraseChangeListener* pListener);
    bool IsListening(const CPhraseChangeListener* pListener) const;

    // Head (front) oldest, tail (back) newest. A phrase is reached by its position; references to
    // phrases hold until the next change.
    const CPhraseList& GetPhrases() const { return m_phrases; }
    std::size_t GetCount() const { return m_phrases.size(); }
    const CPhrase& GetAt(std::size_t nAt) const { return m_phrases[nAt]; }
    // The position of the phrase, or the count of phrases when it is not one of the document's.
    std::size_t IndexOf(const CPhrase* pPhrase) const;

    // The phrases' check marks as the last Serialize() read them, one byte each, oldest first, handed
    // out once; empty when a change came since or none was read.
    std::vector<std::uint8_t> TakeChecksAsRead() { return std::exchange(m_checksAsRead, {}); }

    // Room for nCount phrases, so that appending up to them moves none.
    void Reserve(std::size_t nCount) { m_phrases.reserve(nCount); }
    // The new phrases become the newest, in their order; announced as one change.
    const CPhrase& Append(CPhrase phrase);
    void Append(CPhraseList phrases);
    // The phrases at the positions (ascending, below the count) go, all in one change.
    void Remove(const std::vector<std::size_t>& positions);
    // Gives the phrase at each position in turn, in the order given, its changed text; positions
    // past the end and repeated ones are left alone. One change for them all.
    void ReplaceTexts(const std::vector<std::size_t>& positions, const std::function<void(QString&)>& change);
    void SetText(std::size_t nAt, const QString& strText);
    void SetCheck(std::size_t nAt, bool bQuestion);
    // The phrases of a file read elsewhere (a recovered document) replace the document's, unannounced
    // but for the emptying: whoever takes the file marks the document as it should be marked.
    void TakePhrases(CPhraseList phrases);

    // Hands the phrases out, leaving the document empty; listeners let go of them first, unannounced
    // otherwise, as for TakePhrases().
    CPhraseList ReleasePhrases();
    // Called before a change of the phrases while the document is not modified, with the phrases
    // still as they were (kept as they were read or written).
    void SetBeforeChangeHandler(std::function<void()> handler) { m_beforeChange = std::move(handler); }

    // Empties the document (listeners let go of the phrases first). Always succeeds.
    bool OnNewDocument();

    // Storing: writes every phrase, oldest first. Loading: empties the document, then appends the
    // file's records; on failure the archive's status says why and the phrases read before it stay.
    void Serialize(CArchive& ar);

    // Every change of the phrases marks the document modified, so that unsaved phrases are never
    // dropped without a question; opening and saving clear it through this call.
    void SetModifiedFlag(bool bModified = true);
    bool IsModified() const { return m_bModified; }

private:
    void ClearPhrases();
    void BeforeChange()
    {
        m_checksAsRead = {};
        if (!m_bModified && m_beforeChange)
            m_beforeChange();
    }
    void NotifyAppended(std::size_t nFirst);
    void NotifyRemoved(const std::vector<std::size_t>& positions);
    void NotifyChanged(const std::vector<std::size_t>& positions);

    CPhraseList m_phrases;
    std::vector<std::uint8_t> m_checksAsRead;
    std::vector<CPhraseChangeListener*> m_listeners;
    bool m_bModified = false;
    std::function<void()> m_beforeChange;
};
