#pragma once

#include "Phrase.h"

#include <memory>
#include <vector>

class CArchive;

// The document's phrases: head (front) oldest, tail (back) newest; owned.
using CPhraseList = std::vector<std::unique_ptr<CPhrase>>;

// What the document needs from its view: emptying the rows when the document is emptied.
class CDocumentView
{
public:
    virtual void DeleteAllRows() = 0;

protected:
    ~CDocumentView() = default;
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
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }
    bool IsModified() const { return m_bModified; }

    CPhraseList m_phrases;
    CDocumentView* m_pView = nullptr;

private:
    bool m_bModified = false;
};
