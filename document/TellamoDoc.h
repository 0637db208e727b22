#pragma once

#include "Phrase.h"

#include <cstddef>
#include <memory>
#include <vector>

class CArchive;

// The document's phrases: head (front) oldest, tail (back) newest; owned.
using CPhraseList = std::vector<CPhrasePtr>;

// What the document needs from its view: emptying the rows when the document is emptied.
class CDocumentView
{
public:
    virtual void DeleteAllRows() = 0;

protected:
    ~CDocumentView() = default;
};

// Told of every change of the phrases right after it is made, so that it can be kept safe before
// the user saves. Positions count from the oldest phrase and come in ascending order.
class CPhraseChangeListener
{
public:
    // The phrases from nFirst to the newest are new.
    virtual void OnPhrasesAppended(std::size_t nFirst) = 0;
    // The phrases that stood at these positions are gone.
    virtual void OnPhrasesRemoved(const std::vector<std::size_t>& positions) = 0;
    // The phrases at these positions have a new text or check mark.
    virtual void OnPhrasesChanged(const std::vector<std::size_t>& positions) = 0;
    // Any other change: only the whole document tells what it is now.
    virtual void OnDocumentChanged() = 0;
    // Nothing is unsaved any more: opened, saved, emptied, or its changes let go.
    virtual void OnDocumentClean() = 0;

protected:
    ~CPhraseChangeListener() = default;
};

// The program's single document: the phrases, oldest first, and nothing else.
class CTellamoDoc
{
public:
    CTellamoDoc() = default;
    ~CTellamoDoc();
    CTellamoDoc(const CTellamoDoc&) = delete;
    CTellamoDoc& operator=(const CTellamoDoc&) = delete;

    // Destroys every phrase and empties the list.
    void ClearPhrases();

    // Empties the document and, when a view is attached, its rows. Always succeeds.
    bool OnNewDocument();

    // Storing: writes every phrase, oldest first. Loading: clears, then appends the file's records;
    // on failure the archive's status says why and the phrases read before it stay appended.
    void Serialize(CArchive& ar);

    // Every change of the phrases marks the document modified through this one call, so that
    // unsaved phrases are never dropped without a question; opening and saving clear it.
    void SetModifiedFlag(bool bModified = true);
    bool IsModified() const { return m_bModified; }

    // A change the listener can follow by its parts; each marks the document modified.
    void PhrasesAppended(std::size_t nFirst);
    void PhrasesRemoved(const std::vector<std::size_t>& positions);
    void PhrasesChanged(const std::vector<std::size_t>& positions);

    // The position of the phrase, or the count of phrases when it is not in the document.
    std::size_t IndexOf(const CPhrase* pPhrase) const;

    CPhraseList m_phrases;
    CDocumentView* m_pView = nullptr;
    CPhraseChangeListener* m_pListener = nullptr;

private:
    bool m_bModified = false;
};
