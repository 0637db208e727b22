// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListCtrl.h"

#include <functional>

struct CPhrase;

// The phrase list: a report list whose rows are linked to phrases, that tells its owner about clicks
// on its header and the dividers the user drags.
class CTellamoListCtrl : public CListCtrl
{
    Q_OBJECT

public:
    explicit CTellamoListCtrl(QWidget* pParent = nullptr);
    ~CTellamoListCtrl() override;

    // The phrase row nItem is linked to; null for a row not linked yet and beyond the rows.
    CPhrase* PhraseAt(int nItem) const;
    void SetPhrase(int nItem, CPhrase* pPhrase);
    // Rows for the phrases, added at the end at once with their states (see AppendItems).
    void AppendPhrases(std::span<CPhrase* const> phrases, std::span<const RowStates> states);

    // The texts of column nSubItem of a row from its phrase (null for a row not linked), asked whenever
    // they are shown or read.
    using PhraseTextCallback = std::function<QString(int nSubItem, const CPhrase* pPhrase)>;
    void SetPhraseTextCallback(PhraseTextCallback callback);

    // Sorts the rows stably by their phrases, pfnCompare returning negative when p1 goes first; rows
    // not linked go last, so that no row is ever lost to a missing link. False as SortItems.
    using PhraseCompare = int (*)(const CPhrase& p1, const CPhrase& p2);
    bool SortByPhrase(PhraseCompare pfnCompare);

    // Decides whether the user may drag the divider of a column, by its own index; without a rule
    // every divider may be dragged.
    void SetResizeRule(std::function<bool(int nColumn)> canResize);

signals:
    // A click on the header of column nColumn: its own index, wherever it has been dragged.
    void ColumnClicked(int nColumn);
    // The user dragged the divider of column nColumn, or fitted it by a double-click, to nWidth pixels.
    void ColumnResized(int nColumn, int nWidth);

protected:
    bool OnHeaderBeginTrack(int iItem) override;
    void OnHeaderEndTrack(int iItem) override;
    void OnHeaderItemClick(int iItem) override;

private:
    std::function<bool(int nColumn)> m_canResize;
};
