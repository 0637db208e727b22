// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OleDateTime.h"
#include "PhraseText.h"

// One entry of the notebook, 40 bytes, held by value in a CPhraseList. In this order every double
// and the text's pointer lie on 8-byte boundaries, though the values and the text are packed. Nothing
// in a phrase points into the phrase itself, so a list may move phrases as plain bytes.
struct alignas(8) CPhrase
{
    COleDateTime m_date;
    CPhraseText m_strPhrase;
    COleDateTime m_time;
    bool m_bQuestion = false;
};
static_assert(sizeof(CPhrase) == 40);
