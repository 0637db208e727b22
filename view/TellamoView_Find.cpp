// SPDX-License-Identifier: GPL-3.0-or-later
// The view's Find: the list holds only the rows whose phrase contains a text, and every row again
// when finding ends. The rows of the list are the one truth of what is shown, so the commands, the
// accessibility bridge and the paint need to know nothing of it.

#include "TellamoView.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace {

// A slice of rows shown leaves more than half a frame for a keystroke and the paint.
constexpr qint64 nShowBudgetNs = 5'000'000;
// Rows shown between looks at the clock.
constexpr std::size_t nShowStride = 4096;

} // namespace

void CTellamoView::Find(const QString& strText)
{
    if (!m_pDocument)
        return;
    if (!m_rowFilter.IsActive())
        m_rowFilter.Begin(*m_pDocument, RowPositions());
    // Every command that changes the rows settles the run first, so the rows it reads stay as they are.
    m_rowFilter.SetMatcher(CPhraseMatcher(strText));
}

void CTellamoView::EndFind()
{
    if (!m_rowFilter.IsActive())
        return;
    const std::vector<std::uint32_t> order = m_rowFilter.End();
    const CPhraseList& phrases = m_pDocument->GetPhrases();
    CRowsRebuild& rows = RowsRebuild(true);
    rows.BeginSlice(true);
    for (const std::uint32_t nAt : order)
        rows.Add(phrases[nAt].get());
    rows.EndSlice();
    m_rowsRebuild.reset();
    emit RowsCountChanged();
}

void CTellamoView::FinishFind()
{
    m_rowFilter.Finish();
}

CRowsRebuild& CTellamoView::RowsRebuild(bool bKeepSelection)
{
    // A rebuild abandoned for a newer text goes on with the selection it began with: the rows it
    // had not shown yet keep theirs.
    if (!m_rowsRebuild)
        m_rowsRebuild.emplace(m_wndList, bKeepSelection);
    return *m_rowsRebuild;
}

void CTellamoView::ShowFound(bool bFirst, bool bToTheEnd)
{
    CRowsRebuild& rows = RowsRebuild(true);
    rows.BeginSlice(bFirst);
    QElapsedTimer clock;
    clock.start();
    bool bAllShown = false;
    do {
        bAllShown = m_rowFilter.ShowNext([&rows](CPhrase* pPhrase) { rows.Add(pPhrase); }, nShowStride);
    } while (!bAllShown && (bToTheEnd || clock.nsecsElapsed() < nShowBudgetNs));
    rows.EndSlice();
    if (!bAllShown)
        return;
    m_rowsRebuild.reset();
    emit RowsCountChanged();
}

int CTellamoView::GetPhraseCount() const
{
    return m_pDocument ? int(m_pDocument->GetCount()) : 0;
}

std::vector<std::uint32_t> CTellamoView::RowPositions() const
{
    const CPhraseList& phrases = m_pDocument->GetPhrases();
    const std::size_t nCount = phrases.size();
    const std::size_t nRows = std::size_t(m_wndList.GetItemCount());
    std::vector<std::uint32_t> order;
    order.reserve(nRows);
    const auto keyAt = [this](std::size_t nRow) { return m_wndList.PhraseAt(int(nRow)); };

    // Until a column is sorted the rows are the document's, newest or oldest first.
    if (nRows == nCount) {
        bool bNewestFirst = true;
        bool bOldestFirst = true;
        for (std::size_t nRow = 0; nRow < nRows && (bNewestFirst || bOldestFirst); ++nRow) {
            const CPhrase* const pPhrase = keyAt(nRow);
            bNewestFirst = bNewestFirst && pPhrase == phrases[nCount - 1 - nRow].get();
            bOldestFirst = bOldestFirst && pPhrase == phrases[nRow].get();
        }
        if (bNewestFirst || bOldestFirst) {
            for (std::size_t nRow = 0; nRow < nRows; ++nRow)
                order.push_back(std::uint32_t(bNewestFirst ? nCount - 1 - nRow : nRow));
            return order;
        }
    }

    // Otherwise each row's phrase is looked up by its address.
    std::vector<std::pair<const CPhrase*, std::uint32_t>> byAddress;
    byAddress.reserve(nCount);
    for (std::size_t nAt = 0; nAt < nCount; ++nAt)
        byAddress.emplace_back(phrases[nAt].get(), std::uint32_t(nAt));
    std::sort(byAddress.begin(), byAddress.end());
    for (std::size_t nRow = 0; nRow < nRows; ++nRow) {
        const CPhrase* const pPhrase = keyAt(nRow);
        const auto found = std::lower_bound(byAddress.begin(), byAddress.end(), std::make_pair(pPhrase, 0u));
        if (found != byAddress.end() && found->first == pPhrase)
            order.push_back(found->second);
    }
    return order;
}
