// SPDX-License-Identifier: GPL-3.0-or-later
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

// One entry of the notebook, 40 bytes. Owned by the document. In this order every double and the
// text's pointer lie on 8-byte boundaries, though the values and the text are packed.
struct alignas(8) CPhrase
{
    COleDateTime m_date;
    CPhraseText m_strPhrase;
    COleDateTime m_time;
    bool m_bQuestion = false;
    CPhrasePlace m_place;
};
static_assert(sizeof(CPhrase) == 40);

// Ends a phrase made by new or laid in a block of phrases read from a file.
struct CPhraseDelete
{
    CPhraseDelete() = default;
    CPhraseDelete(std::default_delete<CPhrase>) {}
    void operator()(CPhrase* pPhrase) const;
};

using CPhrasePtr = std::unique_ptr<CPhrase, CPhraseDelete>;
