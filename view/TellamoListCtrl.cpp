#include "TellamoListCtrl.h"

CTellamoListCtrl::CTellamoListCtrl(QWidget* pParent) : CListCtrl(pParent) {}

CTellamoListCtrl::~CTellamoListCtrl() = default;

bool CTellamoListCtrl::OnHeaderBeginTrack(int iItem)
{
    return CListCtrl::OnHeaderBeginTrack(iItem);
}

void CTellamoListCtrl::OnHeaderEndTrack(int iItem)
{
    CListCtrl::OnHeaderEndTrack(iItem);
}

void CTellamoListCtrl::OnHeaderItemClick(int iItem)
{
    CListCtrl::OnHeaderItemClick(iItem);
}
