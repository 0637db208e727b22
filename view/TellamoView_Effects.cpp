// SPDX-License-Identifier: GPL-3.0-or-later
// The view's phrase effects: Randomize, Reverse and Shuffle, which changes nothing. Expand, Set Time,
// Set Date, the Effects Toolbar entry and the input toolbar's button have no handler and stay disabled.

#include "TellamoView.h"

#include "Resource.h"
#include "SelectedRows.h"

#include <algorithm>

void CTellamoView::RegisterEffectCommands()
{
    OnCommand(ID_EFFECTS_RANDOMIZE, [this] { OnEffectsRandomize(); });
    OnUpdateCommandUI(ID_EFFECTS_RANDOMIZE, [this](CCmdUI& cmdUI) { OnUpdateHasSelection(cmdUI); });
    OnCommand(ID_EFFECTS_REVERSE, [this] { OnEffectsReverse(); });
    OnUpdateCommandUI(ID_EFFECTS_REVERSE, [this](CCmdUI& cmdUI) { OnUpdateHasSelection(cmdUI); });
    // Shuffle has a handler that does nothing, so that it is enabled like the other effects.
    OnCommand(ID_EFFECTS_SHUFFLE, [] {});
    OnUpdateCommandUI(ID_EFFECTS_SHUFFLE, [this](CCmdUI& cmdUI) { OnUpdateHasSelection(cmdUI); });
}

void CTellamoView::ChangeSelectedPhrases(const std::function<void(QString&)>& change)
{
    FinishFind();
    std::vector<int> rows;
    std::vector<std::size_t> changed;
    WalkSelectedRows(m_wndList, [this, &rows, &changed](int nItem, const CPhrase* pPhrase) {
        if (!pPhrase)
            return;
        rows.push_back(nItem);
        changed.push_back(m_wndList.PositionAt(nItem));
    });
    if (changed.empty() || !m_pDocument)
        return;
    // In the rows' order, which decides the order of the random draws.
    m_pDocument->ReplaceTexts(changed, change);
    // The rows are shown anew once, those between the first and the last changed in one go: a
    // paint of what is on view, not one per phrase.
    const auto [nFirst, nLast] = std::minmax_element(rows.begin(), rows.end());
    m_wndList.RedrawItems(*nFirst, *nLast);
}

void CTellamoView::OnEffectsRandomize()
{
    ChangeSelectedPhrases([this](QString& s) {
        const qsizetype n = s.size();
        // Every position is the first partner of a swap four times, in order; the second is drawn
        // afresh each time, after the first's unit has been read. No pointer into the text is held
        // across a draw: the generator is outside code and may take a copy of the text.
        for (qsizetype i = 0; i < 4 * n; ++i) {
            const qsizetype a = i % n;
            const QChar t = s[a];
            const qsizetype b = Rand() % n;
            s[a] = s[b];
            s[b] = t;
        }
    });
}

void CTellamoView::OnEffectsReverse()
{
    // The whole text, a zero unit included: the row shows it up to that unit.
    ChangeSelectedPhrases([](QString& s) { std::reverse(s.begin(), s.end()); });
}
