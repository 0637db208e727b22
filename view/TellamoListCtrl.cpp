#include "TellamoListCtrl.h"

#include "Phrase.h"

namespace {

struct CPhraseSort
{
    const CTellamoListCtrl* pList;
    CTellamoListCtrl::PhraseCompare pfnCompare;
};

int ComparePhraseRows(LPARAM nItem1, LPARAM nItem2, LPARAM lParamSort)
{
    const auto& sort = *reinterpret_cast<const CPhraseSort*>(lParamSort);
    const CPhrase* const p1 = sort.pList->PhraseAt(int(nItem1));
    const CPhrase* const p2 = sort.pList->PhraseAt(int(nItem2));
    if (!p1 || !p2)
        return int(!p1) - int(!p2);
    return sort.pfnCompare(*p1, *p2);
}

} // namespace

CTellamoListCtrl::CTellamoListCtrl(QWidget* pParent) : CListCtrl(pParent) {}

CTellamoListCtrl::~CTellamoListCtrl() = default;

CPhrase* CTellamoListCtrl::PhraseAt(int nItem) const
{
    return reinterpret_cast<CPhrase*>(GetItemData(nItem));
}

void CTellamoListCtrl::SetPhrase(int nItem, CPhrase* pPhrase)
{
    SetItemData(nItem, reinterpret_cast<LPARAM>(pPhrase));
}

void CTellamoListCtrl::SetPhraseTextCallback(PhraseTextCallback callback)
{
    SetTextCallback([callback = std::move(callback)](int /*nItem*/, int nSubItem, LPARAM lParam) {
        return callback(nSubItem, reinterpret_cast<const CPhrase*>(lParam));
    });
}

bool CTellamoListCtrl::SortByPhrase(PhraseCompare pfnCompare)
{
    const CPhraseSort sort{this, pfnCompare};
    return SortItemsEx(&ComparePhraseRows, reinterpret_cast<LPARAM>(&sort));
}

void CTellamoListCtrl::SetResizeRule(std::function<bool(int nColumn)> canResize)
{
    m_canResize = std::move(canResize);
}

bool CTellamoListCtrl::OnHeaderBeginTrack(int iItem)
{
    if (m_canResize && !m_canResize(iItem))
        return true;
    return CListCtrl::OnHeaderBeginTrack(iItem);
}

void CTellamoListCtrl::OnHeaderEndTrack(int iItem)
{
    emit ColumnResized(iItem, GetColumnWidth(iItem));
    CListCtrl::OnHeaderEndTrack(iItem);
}

void CTellamoListCtrl::OnHeaderItemClick(int iItem)
{
    emit ColumnClicked(iItem);
    CListCtrl::OnHeaderItemClick(iItem);
}
