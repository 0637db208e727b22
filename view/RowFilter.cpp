#include "RowFilter.h"

#include "Phrase.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Half a frame per slice leaves the other half for the keystroke and its paint.
constexpr qint64 nSliceBudgetNs = 8'000'000;
// Rows matched between looks at the clock.
constexpr std::size_t nStride = 4096;

} // namespace

CRowFilter::CRowFilter(ResultHandler onResult) : m_onResult(std::move(onResult))
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { RunSlice(false); });
}

void CRowFilter::Start(const Rows* pRows, const CPhraseMatcher& matcher)
{
    m_ownRows = Rows();
    m_pRows = pRows;
    m_shown.clear();
    m_nNext = 0;
    m_matcher = matcher;
    m_timer.start();
}

void CRowFilter::Start(Rows rows, const CPhraseMatcher& matcher)
{
    Start(&m_ownRows, matcher);
    m_ownRows = std::move(rows);
}

void CRowFilter::Cancel()
{
    m_timer.stop();
    m_pRows = nullptr;
    m_ownRows = Rows();
    m_shown = Rows();
}

void CRowFilter::Finish()
{
    if (IsRunning())
        RunSlice(true);
}

CRowFilter::Rows CRowFilter::MatchAll(const Rows& rows, const CPhraseMatcher& matcher)
{
    Rows shown;
    for (CPhrase* pPhrase : rows) {
        if (matcher.Matches(pPhrase->m_strPhrase.View()))
            shown.push_back(pPhrase);
    }
    return shown;
}

void CRowFilter::RunSlice(bool bToTheEnd)
{
    QElapsedTimer clock;
    clock.start();
    const Rows& rows = *m_pRows;
    const std::size_t nCount = rows.size();
    while (m_nNext < nCount) {
        const std::size_t nEnd = std::min(nCount, m_nNext + nStride);
        for (std::size_t i = m_nNext; i < nEnd; ++i) {
            CPhrase* const pPhrase = rows[i];
            if (m_matcher.Matches(pPhrase->m_strPhrase.View()))
                m_shown.push_back(pPhrase);
        }
        m_nNext = nEnd;
        if (!bToTheEnd && m_nNext < nCount && clock.nsecsElapsed() >= nSliceBudgetNs)
            return;
    }
    m_timer.stop();
    m_pRows = nullptr;
    m_ownRows = Rows();
    Rows shown = std::move(m_shown);
    m_shown = Rows();
    m_onResult(std::move(shown));
}
