// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting by the owner's comparison of row indexes: stable, and every row keeps its key and state
// whatever the comparison answers. Each row's key travels with it, so that the comparison's
// GetItemKey calls are answered from the two rows compared, not from rows all over the list.

#include "ListCtrlPrivate.h"
#include "StableSort.h"

#include <algorithm>
#include <vector>

bool CListCtrl::SortItems(const RowCompare& compare)
{
    if (!compare || d->m_bSorting)
        return false;
    const int nCount = d->m_model.GetCount();
    if (nCount < 2)
        return true;

    // Each item carries its row's key, so the comparison's GetItemKey calls are answered from the
    // two items being compared instead of from rows all over the list.
    std::vector<CListSortItem> items(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        items[std::size_t(i)] = {d->m_model.GetKey(i), std::uint32_t(i)};
    const std::uint64_t nGeneration = d->m_nGeneration;
    d->m_bSorting = true;
    d->m_bAnswerFromCompared = true;
    SafeStableSort(
        items,
        [this, &compare](const CListSortItem& a, const CListSortItem& b) {
            d->m_compared[0] = &a;
            d->m_compared[1] = &b;
            return compare(int(a.nIndex), int(b.nIndex)) < 0;
        },
        // A key is mostly a pointer to the owner's record: fetching it early costs nothing when it
        // is not one, as a prefetch never faults.
        [](const CListSortItem& item) {
            __builtin_prefetch(reinterpret_cast<const void*>(quintptr(item.key)));
        });
    d->m_bSorting = false;
    d->m_bAnswerFromCompared = false;
    d->m_compared[0] = d->m_compared[1] = nullptr;
    // A comparison that inserted or deleted rows leaves nothing that the order could apply to.
    if (nGeneration != d->m_nGeneration)
        return false;

    std::vector<std::uint32_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].nIndex;
    items = {};
    for (int* pIndex : {&d->m_nFocus, &d->m_nAnchor, &d->m_nEditItem}) {
        if (*pIndex >= 0)
            *pIndex = int(std::find(order.begin(), order.end(), std::uint32_t(*pIndex)) - order.begin());
    }
    d->m_model.Permute(order);
    d->PlaceEditor();
    viewport()->update();
    return true;
}
