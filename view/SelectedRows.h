// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Phrase.h"
#include "TellamoListCtrl.h"

// The selected-row walk: the selected rows are found once and visited from the last one up to
// row 0, so deleting a visited row leaves the index of every row still to come unchanged. Each
// selected row's phrase is the one the row is linked to; visit gets the row's index and its phrase
// (null for a row not linked).
template <typename Visit> void WalkSelectedRows(const CTellamoListCtrl& list, Visit visit)
{
    const std::vector<int> selected = list.GetSelectedItems();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        visit(*it, list.PhraseAt(*it));
}
