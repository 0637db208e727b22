// SPDX-License-Identifier: GPL-3.0-or-later
// The view's column commands: each shows or hides one column of the list.

#include "TellamoView.h"

void CTellamoView::RegisterColumnCommands()
{
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn) {
        const int nID = CColumnLayout::CommandID(nColumn);
        OnCommand(nID, [this, nColumn] { OnViewColumn(nColumn); });
        OnUpdateCommandUI(nID, [this, nColumn](CCmdUI& cmdUI) { OnUpdateViewColumn(nColumn, cmdUI); });
    }
}

void CTellamoView::ApplyColumnWidths()
{
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn)
        m_wndList.SetColumnWidth(nColumn, m_columns.GetWidth(nColumn));
}

void CTellamoView::OnViewColumn(int nColumn)
{
    m_columns.Toggle(nColumn);
    ApplyColumnWidths();
}

void CTellamoView::OnUpdateViewColumn(int nColumn, CCmdUI& cmdUI) const
{
    cmdUI.SetCheck(m_columns.IsShown(nColumn) ? 1 : 0);
}
