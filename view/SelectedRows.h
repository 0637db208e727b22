// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Phrase.h"
#include "TellamoListCtrl.h"

// The selected-row walk: the row count is read once and the rows are visited from the last one up
// to row 0, so deleting a visited row leaves the index of every row still to come unchanged. Each
// selected row's phrase is the one the row is linked to, never one found by position; visit gets
// the row's index and its phrase (null for a row not linked).
template <typename Visit> void WalkSelectedRows(const CTellamoListCtrl& list, Visit visit)
{
    const int nCount = list.GetItemCount();
    for (int nItem = nCount - 1; nItem >= 0; --nItem) {
        if (list.IsSelected(nItem))
            visit(nItem, list.PhraseAt(nItem));
    }
}
