// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

// Positions of phrases in a list, as the document and whoever links to its phrases use them.

// Where the phrases of a list went when those at some positions were removed: each moves down by
// the number removed before it. A few removals are searched; many are laid out in a table once, so
// that following a million links costs one pass either way.
class CRemovedPositions
{
public:
    static constexpr std::uint32_t nGone = ~std::uint32_t(0);

    // removed ascends and outlives this; nCountBefore is the list's length before the removal.
    CRemovedPositions(const std::vector<std::size_t>& removed, std::size_t nCountBefore) : m_removed(removed)
    {
        if (removed.size() <= nSearched)
            return;
        m_table.resize(nCountBefore);
        std::uint32_t nNew = 0;
        auto next = removed.begin();
        for (std::size_t nAt = 0; nAt < nCountBefore; ++nAt) {
            const bool bGone = next != removed.end() && *next == nAt;
            next += bGone;
            m_table[nAt] = bGone ? nGone : nNew++;
        }
    }

    // The new position of the phrase that stood at nAt, or nGone when it was removed.
    std::uint32_t operator()(std::uint32_t nAt) const
    {
        if (nAt < m_table.size())
            return m_table[nAt];
        const auto it = std::lower_bound(m_removed.begin(), m_removed.end(), std::size_t{nAt});
        if (it != m_removed.end() && *it == nAt)
            return nGone;
        return nAt - std::uint32_t(it - m_removed.begin());
    }

private:
    static constexpr std::size_t nSearched = 64;

    const std::vector<std::size_t>& m_removed;
    std::vector<std::uint32_t> m_table;
};

// Moves each position of links (but nGone) to where its phrase went when those at removed
// (ascending) left a list of nCountBefore; a link to a removed phrase becomes nGone. Returns how many
// did. A few removals, as a Delete of one row makes, are counted in registers.
inline std::size_t FollowRemoval(std::span<std::uint32_t> links, const std::vector<std::size_t>& removed,
                                 std::size_t nCountBefore)
{
    constexpr std::uint32_t nGone = CRemovedPositions::nGone;
    std::size_t nLost = 0;
    if (removed.size() <= 8) {
        // Four links a step in the processor's vector registers; a link already gone, all ones, stays.
        using CLinks = std::uint32_t __attribute__((vector_size(16)));
        std::uint32_t few[8];
        const std::size_t nFew = removed.size();
        std::copy(removed.begin(), removed.end(), few);
        const auto follow = [&](CLinks links4) {
            CLinks before = {};
            CLinks lost = {};
            for (std::size_t k = 0; k < nFew; ++k) {
                before -= CLinks(links4 > few[k]);
                lost |= CLinks(links4 == few[k]);
            }
            for (int j = 0; j < 4; ++j)
                nLost += lost[j] & 1;
            return CLinks((links4 - before) | lost | CLinks(links4 == nGone));
        };
        std::size_t i = 0;
        for (; i + 4 <= links.size(); i += 4) {
            CLinks links4;
            std::memcpy(&links4, links.data() + i, sizeof(links4));
            links4 = follow(links4);
            std::memcpy(links.data() + i, &links4, sizeof(links4));
        }
        for (; i < links.size(); ++i)
            links[i] = follow(CLinks{links[i], nGone, nGone, nGone})[0];
        return nLost;
    }
    // Links in the list's order either way, as the rows of a list in the document's order are,
    // follow in one walk beside the removed positions, with no table.
    const auto isLinked = [](std::uint32_t nLink) { return nLink != nGone; };
    const auto firstLinked = std::find_if(links.begin(), links.end(), isLinked);
    bool bDescending = true;
    bool bAscending = true;
    for (auto it = firstLinked, last = firstLinked; it != links.end() && (bDescending || bAscending); ++it) {
        if (*it == nGone)
            continue;
        bDescending = bDescending && *it <= *last;
        bAscending = bAscending && *it >= *last;
        last = it;
    }
    if (bAscending || bDescending) {
        const auto follow = [&](auto first, auto last) {
            std::size_t nBefore = 0;
            for (auto it = first; it != last; ++it) {
                if (*it == nGone)
                    continue;
                while (nBefore < removed.size() && removed[nBefore] < *it)
                    ++nBefore;
                if (nBefore < removed.size() && removed[nBefore] == *it) {
                    *it = nGone;
                    ++nLost;
                } else {
                    *it -= std::uint32_t(nBefore);
                }
            }
        };
        if (bAscending)
            follow(links.begin(), links.end());
        else
            follow(links.rbegin(), links.rend());
        return nLost;
    }
    const CRemovedPositions moved(removed, nCountBefore);
    for (std::uint32_t& nLink : links) {
        if (nLink == nGone)
            continue;
        nLink = moved(nLink);
        nLost += nLink == nGone;
    }
    return nLost;
}

// The positions below nCount, each once, ascending: sorted when they are few, else marked in one
// pass over the list, so that a million of them in any order cost no sort.
inline std::vector<std::size_t> AscendingPositions(std::vector<std::size_t> positions, std::size_t nCount)
{
    const auto outside = [nCount](std::size_t nAt) { return nAt >= nCount; };
    positions.erase(std::remove_if(positions.begin(), positions.end(), outside), positions.end());
    // Rows in the document's order, either way, give their positions in order already.
    if (std::is_sorted(positions.begin(), positions.end(), std::greater<>()))
        std::reverse(positions.begin(), positions.end());
    const bool bSorted = std::is_sorted(positions.begin(), positions.end());
    if (bSorted || positions.size() < nCount / 32) {
        if (!bSorted)
            std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
    }
    std::vector<bool> marked(nCount, false);
    for (const std::size_t nAt : positions)
        marked[nAt] = true;
    positions.clear();
    for (std::size_t nAt = 0; nAt < nCount; ++nAt) {
        if (marked[nAt])
            positions.push_back(nAt);
    }
    return positions;
}
