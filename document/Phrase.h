#pragma once

#include "OleDateTime.h"
#include "PhraseText.h"

#include <cstdint>
#include <memory>

// Where a phrase's own bytes were made. A copy is always made by new, whatever its original's.
class CPhrasePlace
{
public:
    CPhrasePlace() = default;
    explicit CPhrasePlace(bool bInBlock) : m_bInBlock(bInBlock) {}
    CPhrasePlace(const CPhrasePlace&) {}
    CPhrasePlace& operator=(const CPhrasePlace&) { return *this; }
    bool IsInBlock() const { return m_bInBlock; }

private:
    bool m_bInBlock = false;
};

// One entry of the notebook, 40 bytes. Owned by the document.
struct CPhrase
{
    COleDateTime m_date;
    COleDateTime m_time;
    CPhraseText m_strPhrase;
    bool m_bQuestion = false;
    CPhrasePlace m_place;
};

// Ends a phrase made by new or laid in a block of phrases read from a file.
struct CPhraseDelete
{
    CPhraseDelete() = default;
    CPhraseDelete(std::default_delete<CPhrase>) {}
    void operator()(CPhrase* pPhrase) const;
};

using CPhrasePtr = std::unique_ptr<CPhrase, CPhraseDelete>;
