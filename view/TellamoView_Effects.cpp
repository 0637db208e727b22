// The view's phrase effects: Randomize, Reverse and Shuffle, which changes nothing. Expand, Set Time,
// Set Date, the Effects Toolbar entry and the input toolbar's button have no handler and stay disabled.

#include "TellamoView.h"

#include "PhraseSet.h"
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
    std::vector<const CPhrase*> changed;
    // The rows are shown anew once at the end, not once per phrase.
    m_wndList.SetRedraw(false);
    WalkSelectedRows(m_wndList, [this, &change, &changed](int nItem, CPhrase* pPhrase) {
        if (!pPhrase)
            return;
        QString strText = pPhrase->m_strPhrase.ToString();
        change(strText);
        pPhrase->m_strPhrase = strText;
        UpdateBackwards(nItem);
        changed.push_back(pPhrase);
    });
    m_wndList.SetRedraw(true);
    if (changed.empty() || !m_pDocument)
        return;
    // The document's positions of the changed phrases, found in one walk of the document.
    CPhraseSet set(changed.size());
    for (const CPhrase* pPhrase : changed)
        set.Insert(pPhrase);
    std::vector<std::size_t> positions;
    positions.reserve(changed.size());
    const CPhraseList& phrases = m_pDocument->m_phrases;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (set.Contains(phrases[i].get()))
            positions.push_back(i);
    }
    m_pDocument->PhrasesChanged(positions);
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
