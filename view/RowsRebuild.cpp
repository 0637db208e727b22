// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowsRebuild.h"

#include "Phrase.h"
#include "SelectedRows.h"

namespace {

// Rows handed to the list at once; it tells of them at the end of the slice.
constexpr std::size_t nBatch = 4096;

} // namespace

CRowsRebuild::CRowsRebuild(CTellamoListCtrl& list, bool bKeepSelection)
    : m_list(list), m_pFocused(list.PhraseAt(list.GetFocusedItem()))
{
    if (bKeepSelection && list.GetSelectedCount() > 0) {
        m_selected.emplace(std::size_t(list.GetSelectedCount()));
        WalkSelectedRows(list, [this](int /*nItem*/, const CPhrase* pPhrase) {
            if (pPhrase)
                m_selected->Insert(pPhrase);
        });
    }
}

void CRowsRebuild::BeginSlice(bool bFirst)
{
    m_bFirst = bFirst;
    m_list.SetRedraw(false);
    if (bFirst)
        m_list.DeleteAllItems();
}

void CRowsRebuild::Add(CPhrase* pPhrase)
{
    CListCtrl::RowStates state;
    if (pPhrase->m_bQuestion)
        state |= CListCtrl::RowState::Checked;
    if (m_selected && m_selected->Contains(pPhrase))
        state |= CListCtrl::RowState::Selected;
    m_phrases.push_back(pPhrase);
    m_states.push_back(state);
    if (m_phrases.size() == nBatch)
        Flush();
}

void CRowsRebuild::EndSlice()
{
    Flush();
    m_list.SetRedraw(true);
    if (m_bFirst)
        m_list.EnsureVisible(0, false);
}

void CRowsRebuild::Flush()
{
    const int nFirst = m_list.GetItemCount();
    m_list.AppendPhrases(m_phrases, m_states);
    // The focused row keeps the focus, so the keyboard goes on from where it was.
    if (m_pFocused) {
        for (std::size_t i = 0; i < m_phrases.size(); ++i) {
            if (m_phrases[i] == m_pFocused)
                m_list.SetItemState(nFirst + int(i), CListCtrl::RowState::Focused,
                                    CListCtrl::RowState::Focused);
        }
    }
    m_phrases.clear();
    m_states.clear();
}
