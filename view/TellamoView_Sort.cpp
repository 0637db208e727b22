#include "TellamoView.h"

#include "PhraseCompare.h"
#include "Resource.h"
#include "StatusBar.h"
#include "StringTable.h"

#include <iterator>

namespace {

using PhraseCompare = int (*)(const CPhrase&, const CPhrase&);

// A comparison of two rows from the comparison of their phrases. A row without a phrase goes last,
// so that no row is ever lost to a null link.
template <PhraseCompare pfnCompare> int CompareRows(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    const auto* const pList = reinterpret_cast<const CListCtrl*>(lParamSort);
    const auto* const p1 = reinterpret_cast<const CPhrase*>(pList->GetItemData(int(nItem1)));
    const auto* const p2 = reinterpret_cast<const CPhrase*>(pList->GetItemData(int(nItem2)));
    if (!p1 || !p2)
        return int(!p1) - int(!p2);
    return pfnCompare(*p1, *p2);
}

} // namespace

int CTellamoView::CompareQuestionAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareQuestionAsc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::CompareQuestionDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareQuestionDesc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::CompareTimeAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareTimeAsc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::CompareTimeDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareTimeDesc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::CompareDateAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareDateAsc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::CompareDateDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareDateDesc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::ComparePhraseAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::ComparePhraseAsc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::ComparePhraseDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::ComparePhraseDesc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::CompareBackwardsAsc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareBackwardsAsc>(nItem1, nItem2, lParamSort);
}

int CTellamoView::CompareBackwardsDesc(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    return CompareRows<&::CompareBackwardsDesc>(nItem1, nItem2, lParamSort);
}

void CTellamoView::SortByColumn(int nColumn)
{
    if (m_nSortState == SortNone) {
        m_nSortColumn = nColumn;
        m_nSortState = SortReverse;
        FillList(true);
        ShowSortMessage(IDS_SORT_REVERSE);
        return;
    }
    if (nColumn != m_nSortColumn) {
        m_nSortColumn = nColumn;
        m_nSortState = SortNormal;
        FillList(false);
        ShowSortMessage(IDS_SORT_NORMAL);
        return;
    }
    switch (m_nSortState) {
    case SortReverse:
        ShowSortMessage(IDS_SORT_ASCENDING);
        SortRows(true);
        m_nSortState = SortAscending;
        break;
    case SortAscending:
        ShowSortMessage(IDS_SORT_DESCENDING);
        SortRows(false);
        m_nSortState = SortDescending;
        break;
    case SortDescending:
        ShowSortMessage(IDS_SORT_NORMAL);
        FillList(false);
        m_nSortState = SortNormal;
        break;
    case SortNormal:
        FillList(true);
        ShowSortMessage(IDS_SORT_REVERSE);
        m_nSortState = SortReverse;
        break;
    default:
        break;
    }
}

void CTellamoView::ShowSortMessage(int nIDS)
{
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(0, LoadString(nIDS));
    StartStatusTimer();
}

void CTellamoView::SortRows(bool bAscending)
{
    struct CComparisons
    {
        CListCtrl::PFNLVCOMPARE pfnAscending;
        CListCtrl::PFNLVCOMPARE pfnDescending;
    };
    static constexpr CComparisons comparisons[] = {
        {&CompareQuestionAsc, &CompareQuestionDesc},   {&CompareTimeAsc, &CompareTimeDesc},
        {&CompareDateAsc, &CompareDateDesc},           {&ComparePhraseAsc, &ComparePhraseDesc},
        {&CompareBackwardsAsc, &CompareBackwardsDesc},
    };
    if (m_nSortColumn < 0 || m_nSortColumn >= int(std::size(comparisons)))
        return;
    const CComparisons& pair = comparisons[m_nSortColumn];
    m_wndList.SortItemsEx(bAscending ? pair.pfnAscending : pair.pfnDescending,
                          reinterpret_cast<LPARAM>(static_cast<CListCtrl*>(&m_wndList)));
}
