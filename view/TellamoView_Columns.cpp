#include "TellamoView.h"

#include "Resource.h"

namespace {

constexpr int nQuestionWidth = 21;

} // namespace

void CTellamoView::RegisterColumnCommands()
{
    OnCommand(ID_VIEW_QUESTIONCOLUMN, [this] { OnViewQuestionColumn(); });
    OnUpdateCommandUI(ID_VIEW_QUESTIONCOLUMN, [this](CCmdUI& cmdUI) { OnUpdateViewQuestionColumn(cmdUI); });
    OnCommand(ID_VIEW_TIMECOLUMN, [this] { OnViewTimeColumn(); });
    OnUpdateCommandUI(ID_VIEW_TIMECOLUMN, [this](CCmdUI& cmdUI) { OnUpdateViewTimeColumn(cmdUI); });
    OnCommand(ID_VIEW_DATECOLUMN, [this] { OnViewDateColumn(); });
    OnUpdateCommandUI(ID_VIEW_DATECOLUMN, [this](CCmdUI& cmdUI) { OnUpdateViewDateColumn(cmdUI); });
    OnCommand(ID_VIEW_PHRASECOLUMN, [this] { OnViewPhraseColumn(); });
    OnUpdateCommandUI(ID_VIEW_PHRASECOLUMN, [this](CCmdUI& cmdUI) { OnUpdateViewPhraseColumn(cmdUI); });
    OnCommand(ID_VIEW_BACKWARDSCOLUMN, [this] { OnViewBackwardsColumn(); });
    OnUpdateCommandUI(ID_VIEW_BACKWARDSCOLUMN, [this](CCmdUI& cmdUI) { OnUpdateViewBackwardsColumn(cmdUI); });
}

bool* CTellamoView::ColumnShownFlag(int nColumn)
{
    switch (nColumn) {
    case 0:
        return &m_bShowQuestion;
    case 1:
        return &m_bShowTime;
    case 2:
        return &m_bShowDate;
    case 3:
        return &m_bShowPhrase;
    case 4:
        return &m_bShowBackwards;
    default:
        return nullptr;
    }
}

int* CTellamoView::RememberedColumnWidth(int nColumn)
{
    switch (nColumn) {
    case 1:
        return &m_nTimeWidth;
    case 2:
        return &m_nDateWidth;
    case 3:
        return &m_nPhraseWidth;
    case 4:
        return &m_nBackwardsWidth;
    default:
        return nullptr;
    }
}

void CTellamoView::ApplyColumnWidths()
{
    m_wndList.SetColumnWidth(0, m_bShowQuestion ? nQuestionWidth : 0);
    for (int nColumn = 1; nColumn <= 4; ++nColumn) {
        // The list-view takes a column width as 16 bits.
        const int nWidth = *RememberedColumnWidth(nColumn) & 0xFFFF;
        m_wndList.SetColumnWidth(nColumn, *ColumnShownFlag(nColumn) ? nWidth : 0);
    }
}

void CTellamoView::ToggleColumn(bool& bShow)
{
    bShow = !bShow;
    // No command-enabling refresh of the view's own controls here: its only child is the list,
    // which has no command state, and the router brings menus and toolbars up to date at idle.
    ApplyColumnWidths();
}

void CTellamoView::OnViewQuestionColumn()
{
    ToggleColumn(m_bShowQuestion);
}

void CTellamoView::OnViewTimeColumn()
{
    ToggleColumn(m_bShowTime);
}

void CTellamoView::OnViewDateColumn()
{
    ToggleColumn(m_bShowDate);
}

void CTellamoView::OnViewPhraseColumn()
{
    ToggleColumn(m_bShowPhrase);
}

void CTellamoView::OnViewBackwardsColumn()
{
    ToggleColumn(m_bShowBackwards);
}

void CTellamoView::OnUpdateViewQuestionColumn(CCmdUI& cmdUI) const
{
    cmdUI.SetCheck(m_bShowQuestion ? 1 : 0);
}

void CTellamoView::OnUpdateViewTimeColumn(CCmdUI& cmdUI) const
{
    cmdUI.SetCheck(m_bShowTime ? 1 : 0);
}

void CTellamoView::OnUpdateViewDateColumn(CCmdUI& cmdUI) const
{
    cmdUI.SetCheck(m_bShowDate ? 1 : 0);
}

void CTellamoView::OnUpdateViewPhraseColumn(CCmdUI& cmdUI) const
{
    cmdUI.SetCheck(m_bShowPhrase ? 1 : 0);
}

void CTellamoView::OnUpdateViewBackwardsColumn(CCmdUI& cmdUI) const
{
    cmdUI.SetCheck(m_bShowBackwards ? 1 : 0);
}
