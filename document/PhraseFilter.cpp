// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFilter.h"

#include <algorithm>

void CPhraseFilter::Start(const CPhraseMatcher& matcher, std::size_t nCount, bool bSamePhrases)
{
    if (bSamePhrases && nCount == m_nCount && matcher.Narrows(m_matcher)) {
        // What the last matcher dropped, this one drops too: the rest, found or not yet looked at,
        // are the candidates, still ascending.
        const std::size_t nUnread = m_nListEnd - m_nRead;
        if (m_nFound != m_nRead)
            std::copy(m_positions.begin() + std::ptrdiff_t(m_nRead),
                      m_positions.begin() + std::ptrdiff_t(m_nListEnd),
                      m_positions.begin() + std::ptrdiff_t(m_nFound));
        m_nListEnd = m_nFound + nUnread;
    } else {
        m_nListEnd = 0;
        m_nNext = 0;
        m_nCount = nCount;
    }
    // Room for every position at once: the list never grows past one per phrase.
    m_positions.resize(nCount);
    m_nFound = 0;
    m_nRead = 0;
    m_matcher = matcher;
}
