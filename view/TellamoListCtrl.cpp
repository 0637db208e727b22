#include "TellamoListCtrl.h"

#include "TellamoView.h"

CTellamoListCtrl::CTellamoListCtrl(QWidget* pParent) : CListCtrl(pParent) {}

CTellamoListCtrl::~CTellamoListCtrl() = default;

bool CTellamoListCtrl::OnHeaderBeginTrack(int iItem)
{
    // "?" keeps its fixed width, and a hidden column is not dragged open.
    if (iItem == 0)
        return true;
    if (m_pOwnerView) {
        const bool* const pShown = m_pOwnerView->ColumnShownFlag(iItem);
        if (pShown && !*pShown)
            return true;
    }
    return CListCtrl::OnHeaderBeginTrack(iItem);
}

void CTellamoListCtrl::OnHeaderEndTrack(int iItem)
{
    if (m_pOwnerView) {
        if (int* const pWidth = m_pOwnerView->RememberedColumnWidth(iItem))
            *pWidth = GetColumnWidth(iItem);
    }
    CListCtrl::OnHeaderEndTrack(iItem);
}

void CTellamoListCtrl::OnHeaderItemClick(int iItem)
{
    if (m_pOwnerView)
        m_pOwnerView->SortByColumn(iItem);
    CListCtrl::OnHeaderItemClick(iItem);
}
