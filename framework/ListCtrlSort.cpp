// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting by the owner's comparison of row indexes: stable, and every row keeps its key and state
// whatever the comparison answers. Each row's key travels with it, so that the comparison's
// GetItemKey calls are answered from the two rows compared, not from rows all over the list.

#include "ListCtrlPrivate.h"
#include "StableSort.h"

#include <algorithm>
#include <vector>

bool CListCtrl::SortItems(const RowCompare& compare, const KeyTouch& touch)
{
    return SortItems(compare, touch, CSortValues());
}

bool CListCtrl::SortItems(const RowCompare& compare, const KeyTouch& touch, const CSortValues& values)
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
        items[std::size_t(i)] = {0, d->m_model.GetKey(i), std::uint32_t(i)};
    const bool bValued = values.value && values.compareValues;
    if (bValued) {
        // What each number is made of is fetched some rows ahead.
        constexpr std::size_t nAhead = 16;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (touch && i + nAhead < items.size())
                touch(items[i + nAhead].key);
            items[i].nValue = values.value(items[i].key);
        }
    }
    const std::uint64_t nGeneration = d->m_nGeneration;
    d->m_bSorting = true;
    d->m_bAnswerFromCompared = true;
    SafeStableSort(
        items,
        [this, &compare, pfnValues = bValued ? values.compareValues : nullptr](const CListSortItem& a,
                                                                               const CListSortItem& b) {
            if (pfnValues) {
                const int nOrder = pfnValues(a.nValue, b.nValue);
                if (nOrder != nValuesTellNothing)
                    return nOrder < 0;
            }
            d->m_compared[0] = &a;
            d->m_compared[1] = &b;
            return compare(int(a.nIndex), int(b.nIndex)) < 0;
        },
        // With numbers, a comparison reads the owner's records too seldom to fetch them ahead.
        [&touch, bValued](const CListSortItem& item) {
            if (touch && !bValued)
                touch(item.key);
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
