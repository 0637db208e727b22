// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseSet.h"
#include "TellamoListCtrl.h"

#include <optional>
#include <vector>

// Puts new rows in place of a list's rows, in one go or a slice at a time: the first slice empties
// the list, each further one adds its rows at the end, and each is told as one reset of the list
// (a large list takes a reset faster than rows inserted at its end). The selection and the focus stay on the
// phrases that had them when it began and are shown again; other rows come unselected.
class CRowsRebuild
{
public:
    CRowsRebuild(CTellamoListCtrl& list, bool bKeepSelection);
    CRowsRebuild(const CRowsRebuild&) = delete;
    CRowsRebuild& operator=(const CRowsRebuild&) = delete;

    void BeginSlice(bool bFirst);
    void Add(CPhrase* pPhrase);
    void EndSlice();

private:
    void Flush();

    CTellamoListCtrl& m_list;
    const CPhrase* const m_pFocused;
    std::optional<CPhraseSet> m_selected;
    bool m_bFirst = false;
    std::vector<CPhrase*> m_phrases;
    std::vector<CListCtrl::RowStates> m_states;
};
