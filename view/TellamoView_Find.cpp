// The view's Find: the list holds only the rows whose phrase contains a text, and every row again
// when finding ends. The rows of the list are the one truth of what is shown, so the commands, the
// accessibility bridge and the paint need to know nothing of it.

#include "TellamoView.h"

#include "PhraseSet.h"
#include "SelectedRows.h"

#include <optional>

void CTellamoView::Find(const QString& strText)
{
    const CPhraseMatcher matcher(strText);
    // What the previous text left out, a longer one leaves out too; so only the shown rows are
    // matched again, unless they are not settled yet.
    const bool bNarrow = m_bFinding && !m_rowFilter.IsRunning() && matcher.Narrows(m_matcher);
    if (!m_bFinding) {
        m_allRows = ListedPhrases();
        m_bFinding = true;
    }
    m_matcher = matcher;
    if (matcher.IsEmpty()) {
        m_rowFilter.Cancel();
        ShowPhrases(m_allRows, true);
        return;
    }
    // Every command that changes the rows settles the run first, so the rows it reads stay as they are.
    if (bNarrow)
        m_rowFilter.Start(ListedPhrases(), matcher);
    else
        m_rowFilter.Start(&m_allRows, matcher);
}

void CTellamoView::EndFind()
{
    m_rowFilter.Cancel();
    if (!m_bFinding)
        return;
    m_bFinding = false;
    m_matcher = CPhraseMatcher();
    const std::vector<CPhrase*> all = std::move(m_allRows);
    m_allRows = {};
    ShowPhrases(all, true);
}

void CTellamoView::FinishFind()
{
    m_rowFilter.Finish();
}

int CTellamoView::GetPhraseCount() const
{
    return m_pDocument ? int(m_pDocument->GetCount()) : 0;
}

std::vector<CPhrase*> CTellamoView::ListedPhrases() const
{
    const int nCount = m_wndList.GetItemCount();
    std::vector<CPhrase*> phrases;
    phrases.reserve(std::size_t(nCount));
    for (int nItem = 0; nItem < nCount; ++nItem) {
        if (CPhrase* const pPhrase = m_wndList.PhraseAt(nItem))
            phrases.push_back(pPhrase);
    }
    return phrases;
}

void CTellamoView::ShowPhrases(const std::vector<CPhrase*>& phrases, bool bKeepSelection)
{
    const CPhrase* const pFocused = m_wndList.PhraseAt(m_wndList.GetFocusedItem());
    std::optional<CPhraseSet> selected;
    if (bKeepSelection && m_wndList.GetSelectedCount() > 0) {
        selected.emplace(std::size_t(m_wndList.GetSelectedCount()));
        WalkSelectedRows(m_wndList, [&selected](int /*nItem*/, const CPhrase* pPhrase) {
            if (pPhrase)
                selected->Insert(pPhrase);
        });
    }

    // One model reset for the whole rebuild, as when a file is opened.
    m_wndList.SetRedraw(false);
    m_wndList.DeleteAllItems();
    m_wndList.SetItemCount(int(phrases.size()));
    for (CPhrase* const pPhrase : phrases) {
        const int nItem = m_wndList.InsertItem(m_wndList.GetItemCount());
        if (nItem < 0)
            continue;
        m_wndList.SetPhrase(nItem, pPhrase);
        m_wndList.SetCheck(nItem, pPhrase->m_bQuestion);
        if (selected && selected->Contains(pPhrase))
            m_wndList.SetSelected(nItem, true);
        // The focused row keeps the focus, so the keyboard goes on from where it was.
        if (pPhrase == pFocused)
            m_wndList.SetItemState(nItem, CListCtrl::RowState::Focused, CListCtrl::RowState::Focused);
    }
    m_wndList.SetRedraw(true);
    m_wndList.EnsureVisible(0, false);
    emit RowsCountChanged();
}
