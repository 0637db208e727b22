// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellamoListCtrl.h"

#include "Phrase.h"

#include <algorithm>

namespace {

// The one place where a row's key and its phrase stand for each other.
CPhrase* PhraseOf(CListCtrl::ItemKey key)
{
    return reinterpret_cast<CPhrase*>(quintptr(key));
}

CListCtrl::ItemKey KeyOf(const CPhrase* pPhrase)
{
    return CListCtrl::ItemKey(reinterpret_cast<quintptr>(pPhrase));
}

} // namespace

CTellamoListCtrl::CTellamoListCtrl(QWidget* pParent) : CListCtrl(pParent) {}

CTellamoListCtrl::~CTellamoListCtrl() = default;

CPhrase* CTellamoListCtrl::PhraseAt(int nItem) const
{
    return PhraseOf(GetItemKey(nItem));
}

void CTellamoListCtrl::SetPhrase(int nItem, CPhrase* pPhrase)
{
    SetItemKey(nItem, KeyOf(pPhrase));
}

void CTellamoListCtrl::AppendPhrases(std::span<CPhrase* const> phrases, std::span<const RowStates> states)
{
    std::vector<ItemKey> keys(phrases.size());
    std::transform(phrases.begin(), phrases.end(), keys.begin(), KeyOf);
    AppendItems(keys, states);
}

void CTellamoListCtrl::SetPhraseTextCallback(PhraseTextCallback callback)
{
    SetTextCallback([callback = std::move(callback)](int /*nItem*/, int nSubItem, ItemKey key) {
        return callback(nSubItem, PhraseOf(key));
    });
}

bool CTellamoListCtrl::SortByPhrase(PhraseCompare pfnCompare)
{
    return SortItems([this, pfnCompare](int nItem1, int nItem2) {
        const CPhrase* const p1 = PhraseAt(nItem1);
        const CPhrase* const p2 = PhraseAt(nItem2);
        if (!p1 || !p2)
            return int(!p1) - int(!p2);
        return pfnCompare(*p1, *p2);
    });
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
