// Selection, focus and check marks. Each row keeps them as bits of its state byte, and the list
// counts the selected rows: QItemSelectionModel's ranges would make selecting a million scattered
// rows, and every question about them, quadratic. Every change of a row's state is told to the
// owner and to assistive tools.

#include "ListCtrlPrivate.h"

#include <algorithm>

unsigned CListCtrl::CPrivate::ComposeState(int nItem) const
{
    const std::uint8_t state = m_model.GetState(nItem);
    return (state & CListCtrlModel::stateSelected ? LVIS_SELECTED : 0u) |
           (nItem == m_nFocus ? LVIS_FOCUSED : 0u) |
           (state & CListCtrlModel::stateChecked ? LVIS_CHECKED : LVIS_UNCHECKED);
}

void CListCtrl::CPrivate::Notify(int nItem, unsigned uNewState, unsigned uOldState) const
{
    if (!m_pNotify)
        return;
    NMLISTVIEW nm;
    nm.iItem = nItem;
    nm.uNewState = uNewState;
    nm.uOldState = uOldState;
    nm.uChanged = LVIF_STATE;
    m_pNotify->OnListItemChanged(nm);
}

void CListCtrl::CPrivate::SetState(int nItem, unsigned nState, unsigned nMask)
{
    const std::uint8_t oldState = m_model.GetState(nItem);
    std::uint8_t state = oldState;
    if (nMask & LVIS_SELECTED) {
        state &= std::uint8_t(~CListCtrlModel::stateSelected);
        if (nState & LVIS_SELECTED)
            state |= CListCtrlModel::stateSelected;
    }
    if (nMask & LVIS_STATEIMAGEMASK) {
        state &= std::uint8_t(~CListCtrlModel::stateChecked);
        if ((nState & LVIS_STATEIMAGEMASK) == LVIS_CHECKED)
            state |= CListCtrlModel::stateChecked;
    }
    int nFocus = m_nFocus;
    if (nMask & LVIS_FOCUSED) {
        if (nState & LVIS_FOCUSED)
            nFocus = nItem;
        else if (nFocus == nItem)
            nFocus = -1;
    }
    if (state == oldState && nFocus == m_nFocus)
        return;

    const unsigned uOldState = ComposeState(nItem);
    if ((state ^ oldState) & CListCtrlModel::stateSelected)
        m_nSelected += state & CListCtrlModel::stateSelected ? 1 : -1;
    const int nLostFocus = nFocus == nItem && m_nFocus != nItem ? m_nFocus : -1;
    m_nFocus = nFocus;
    m_model.SetState(nItem, state);
    const unsigned uNewState = ComposeState(nItem);

    // The row that had the focus hears of losing it first, so that the owner never sees two
    // rows focused at once.
    if (IsValid(nLostFocus)) {
        UpdateRow(nLostFocus);
        const unsigned uState = ComposeState(nLostFocus);
        Notify(nLostFocus, uState, uState | LVIS_FOCUSED);
    }
    if (!IsValid(nItem))
        return;
    UpdateRow(nItem);
    m_accessibleEvents.StateChanged(nItem, uOldState, uNewState);
    Notify(nItem, uNewState, uOldState);
}

void CListCtrl::CPrivate::SetFocusItem(int nItem)
{
    if (IsValid(nItem))
        SetState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CListCtrl::CPrivate::DeselectOutside(int nFirst, int nLast)
{
    for (int i = 0; m_nSelected > 0 && i < m_model.GetCount(); ++i) {
        if ((i < nFirst || i > nLast) && IsSelected(i))
            SetState(i, 0, LVIS_SELECTED);
    }
}

void CListCtrl::CPrivate::SelectRange(int nFrom, int nTo, bool bClearOthers)
{
    const int nFirst = std::min(nFrom, nTo);
    const int nLast = std::max(nFrom, nTo);
    if (bClearOthers)
        DeselectOutside(nFirst, nLast);
    for (int i = nFirst; i <= nLast && i < m_model.GetCount(); ++i)
        SetState(i, LVIS_SELECTED, LVIS_SELECTED);
}

void CListCtrl::CPrivate::SelectOnly(int nItem)
{
    DeselectOutside(nItem, nItem);
    if (IsValid(nItem))
        SetState(nItem, LVIS_SELECTED, LVIS_SELECTED);
}

unsigned CListCtrl::GetItemState(int nItem, unsigned nMask) const
{
    return d->IsValid(nItem) ? d->ComposeState(nItem) & nMask : 0;
}

bool CListCtrl::SetItemState(int nItem, unsigned nState, unsigned nMask)
{
    if (nItem == -1) {
        // Item -1 stands for every row.
        if (nMask == LVIS_SELECTED && !(nState & LVIS_SELECTED)) {
            d->DeselectOutside(0, -1);
            return true;
        }
        for (int i = 0; i < d->m_model.GetCount(); ++i)
            d->SetState(i, nState, nMask);
        return true;
    }
    if (!d->IsValid(nItem))
        return false;
    d->SetState(nItem, nState, nMask);
    return true;
}

bool CListCtrl::GetCheck(int nItem) const
{
    return GetItemState(nItem, LVIS_STATEIMAGEMASK) == LVIS_CHECKED;
}

bool CListCtrl::SetCheck(int nItem, bool bCheck)
{
    return SetItemState(nItem, bCheck ? LVIS_CHECKED : LVIS_UNCHECKED, LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetFocusedItem() const
{
    return d->m_nFocus;
}

int CListCtrl::GetSelectedCount() const
{
    return d->m_nSelected;
}
