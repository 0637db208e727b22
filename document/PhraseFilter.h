// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseMatcher.h"

#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Makes the list of the positions of the phrases a matcher finds, ascending, in slices that a caller
// can spread over its event loop and abandon for a newer matcher. The phrases are reached by
// position through the caller's textAt(std::uint32_t) -> QStringView, so that any order of them
// (the document's, the rows') can be filtered. It holds at most one position (4 bytes) per phrase.
class CPhraseFilter
{
public:
    // Starts filtering nCount phrases for matcher, abandoning any filtering under way. With
    // bSamePhrases (the phrases are those of the last Start, in the same order, unchanged) and a
    // matcher that narrows the last one, only what that one found, or had not looked at yet, is
    // looked at again.
    void Start(const CPhraseMatcher& matcher, std::size_t nCount, bool bSamePhrases);

    // Looks at up to nBudget more phrases; returns IsDone().
    template <typename TextAt> bool Run(TextAt textAt, std::size_t nBudget);

    bool IsDone() const { return m_nRead == m_nListEnd && m_nNext == m_nCount; }
    // The positions found so far; all of them once IsDone().
    std::span<const std::uint32_t> GetFound() const { return {m_positions.data(), m_nFound}; }
    const CPhraseMatcher& GetMatcher() const { return m_matcher; }
    // The memory its list holds: at most 4 bytes for each phrase of the largest Start.
    std::size_t GetHeldBytes() const { return m_positions.capacity() * sizeof(std::uint32_t); }

private:
    CPhraseMatcher m_matcher;
    // [0, m_nFound): found; [m_nRead, m_nListEnd): positions still to look at, found by an earlier
    // matcher that this one narrows; then every position from m_nNext up to m_nCount.
    std::vector<std::uint32_t> m_positions;
    std::size_t m_nFound = 0;
    std::size_t m_nRead = 0;
    std::size_t m_nListEnd = 0;
    std::size_t m_nNext = 0;
    std::size_t m_nCount = 0;
};

template <typename TextAt> bool CPhraseFilter::Run(TextAt textAt, std::size_t nBudget)
{
    // The list has room for every position: what is found is written in place, behind what is read.
    std::uint32_t* const pPositions = m_positions.data();
    std::size_t nFound = m_nFound;
    while (nBudget > 0 && m_nRead != m_nListEnd) {
        const std::uint32_t nAt = pPositions[m_nRead++];
        --nBudget;
        if (m_matcher.Matches(QStringView(textAt(nAt))))
            pPositions[nFound++] = nAt;
    }
    if (m_nRead == m_nListEnd) {
        // The list is used up: what follows is found anew, after what was found in it.
        const std::size_t nEnd = m_nNext + std::min(nBudget, m_nCount - m_nNext);
        for (std::size_t nAt = m_nNext; nAt != nEnd; ++nAt) {
            if (m_matcher.Matches(QStringView(textAt(std::uint32_t(nAt)))))
                pPositions[nFound++] = std::uint32_t(nAt);
        }
        m_nNext = nEnd;
        m_nRead = m_nListEnd = nFound;
    }
    m_nFound = nFound;
    return IsDone();
}
