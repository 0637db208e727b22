// The view's Find: the list holds only the rows whose phrase contains a text, and every row again
// when finding ends. The rows of the list are the one truth of what is shown, so the commands, the
// accessibility bridge and the paint need to know nothing of it.

#include "TellamoView.h"

#include "PhraseSet.h"
#include "SelectedRows.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace {

// Puts new rows in the list in one model reset, as when a file is opened; the selection and the
// focus stay on the phrases that had them and are shown again.
class CRowsRebuilt
{
public:
    CRowsRebuilt(CTellamoListCtrl& list, std::size_t nRows, bool bKeepSelection)
        : m_list(list), m_pFocused(list.PhraseAt(list.GetFocusedItem()))
    {
        if (bKeepSelection && list.GetSelectedCount() > 0) {
            m_selected.emplace(std::size_t(list.GetSelectedCount()));
            WalkSelectedRows(list, [this](int /*nItem*/, const CPhrase* pPhrase) {
                if (pPhrase)
                    m_selected->Insert(pPhrase);
            });
        }
        m_list.SetRedraw(false);
        m_list.DeleteAllItems();
        m_list.SetItemCount(int(std::min<std::size_t>(nRows, INT_MAX)));
    }
    ~CRowsRebuilt()
    {
        m_list.SetRedraw(true);
        m_list.EnsureVisible(0, false);
    }
    CRowsRebuilt(const CRowsRebuilt&) = delete;
    CRowsRebuilt& operator=(const CRowsRebuilt&) = delete;

    void Add(CPhrase* pPhrase)
    {
        const int nItem = m_list.InsertItem(m_list.GetItemCount());
        if (nItem < 0)
            return;
        m_list.SetPhrase(nItem, pPhrase);
        m_list.SetCheck(nItem, pPhrase->m_bQuestion);
        if (m_selected && m_selected->Contains(pPhrase))
            m_list.SetSelected(nItem, true);
        // The focused row keeps the focus, so the keyboard goes on from where it was.
        if (pPhrase == m_pFocused)
            m_list.SetItemState(nItem, CListCtrl::RowState::Focused, CListCtrl::RowState::Focused);
    }

private:
    CTellamoListCtrl& m_list;
    const CPhrase* const m_pFocused;
    std::optional<CPhraseSet> m_selected;
};

} // namespace

void CTellamoView::Find(const QString& strText)
{
    if (!m_pDocument)
        return;
    if (!m_rowFilter.IsActive())
        m_rowFilter.Begin(*m_pDocument, RowPositions());
    // Every command that changes the rows settles the run first, so the rows it reads stay as they are.
    m_rowFilter.SetMatcher(CPhraseMatcher(strText));
}

void CTellamoView::EndFind()
{
    if (!m_rowFilter.IsActive())
        return;
    const std::vector<std::uint32_t> order = m_rowFilter.End();
    const CPhraseList& phrases = m_pDocument->GetPhrases();
    CRowsRebuilt rows(m_wndList, order.size(), true);
    for (const std::uint32_t nAt : order)
        rows.Add(phrases[nAt].get());
    emit RowsCountChanged();
}

void CTellamoView::FinishFind()
{
    m_rowFilter.Finish();
}

void CTellamoView::ShowFound(bool bKeepSelection)
{
    {
        CRowsRebuilt rows(m_wndList, 0, bKeepSelection);
        m_rowFilter.ForEachShown([&rows](CPhrase* pPhrase) { rows.Add(pPhrase); });
    }
    emit RowsCountChanged();
}

int CTellamoView::GetPhraseCount() const
{
    return m_pDocument ? int(m_pDocument->GetCount()) : 0;
}

std::vector<std::uint32_t> CTellamoView::RowPositions() const
{
    const CPhraseList& phrases = m_pDocument->GetPhrases();
    const std::size_t nCount = phrases.size();
    const std::size_t nRows = std::size_t(m_wndList.GetItemCount());
    std::vector<std::uint32_t> order;
    order.reserve(nRows);
    const auto keyAt = [this](std::size_t nRow) { return m_wndList.PhraseAt(int(nRow)); };

    // Until a column is sorted the rows are the document's, newest or oldest first.
    if (nRows == nCount) {
        bool bNewestFirst = true;
        bool bOldestFirst = true;
        for (std::size_t nRow = 0; nRow < nRows && (bNewestFirst || bOldestFirst); ++nRow) {
            const CPhrase* const pPhrase = keyAt(nRow);
            bNewestFirst = bNewestFirst && pPhrase == phrases[nCount - 1 - nRow].get();
            bOldestFirst = bOldestFirst && pPhrase == phrases[nRow].get();
        }
        if (bNewestFirst || bOldestFirst) {
            for (std::size_t nRow = 0; nRow < nRows; ++nRow)
                order.push_back(std::uint32_t(bNewestFirst ? nCount - 1 - nRow : nRow));
            return order;
        }
    }

    // Otherwise each row's phrase is looked up by its address.
    std::vector<std::pair<const CPhrase*, std::uint32_t>> byAddress;
    byAddress.reserve(nCount);
    for (std::size_t nAt = 0; nAt < nCount; ++nAt)
        byAddress.emplace_back(phrases[nAt].get(), std::uint32_t(nAt));
    std::sort(byAddress.begin(), byAddress.end());
    for (std::size_t nRow = 0; nRow < nRows; ++nRow) {
        const CPhrase* const pPhrase = keyAt(nRow);
        const auto found = std::lower_bound(byAddress.begin(), byAddress.end(), std::make_pair(pPhrase, 0u));
        if (found != byAddress.end() && found->first == pPhrase)
            order.push_back(found->second);
    }
    return order;
}
