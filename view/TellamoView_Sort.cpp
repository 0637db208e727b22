// SPDX-License-Identifier: GPL-3.0-or-later
// The view's header sort: each click on a column's header is one step of the sort cycle.

#include "TellamoView.h"

#include "StatusBar.h"
#include "StringTable.h"

void CTellamoView::SortByColumn(int nColumn)
{
    const CSortCycle::State state = m_sortCycle.Click(nColumn);
    switch (state) {
    case CSortCycle::Reverse:
        FillList(true);
        break;
    case CSortCycle::Normal:
        FillList(false);
        break;
    case CSortCycle::Ascending:
    case CSortCycle::Descending:
        if (const auto pfnCompare = CSortCycle::Comparison(nColumn, state == CSortCycle::Ascending))
            m_wndList.SortByPhrase(pfnCompare);
        break;
    case CSortCycle::None:
        return;
    }
    ShowSortMessage(CSortCycle::MessageID(state));
}

void CTellamoView::ShowSortMessage(int nIDS)
{
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(0, LoadString(nIDS));
    StartStatusTimer();
}
