// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortCycle.h"

#include "ColumnLayout.h"
#include "PhraseCompare.h"
#include "Resource.h"

namespace {

struct CComparisons
{
    CSortCycle::PhraseCompare pfnAscending;
    CSortCycle::PhraseCompare pfnDescending;
    CPhraseValues (*pfnValues)(bool bAscending);
};
constexpr CComparisons kComparisons[ColumnCount] = {
    {&CompareQuestionAsc, &CompareQuestionDesc, &QuestionValues},
    {&CompareTimeAsc, &CompareTimeDesc, &TimeValues},
    {&CompareDateAsc, &CompareDateDesc, &DateValues},
    {&ComparePhraseAsc, &ComparePhraseDesc, &PhraseValues},
    {&CompareBackwardsAsc, &CompareBackwardsDesc, &BackwardsValues},
};

} // namespace

CSortCycle::State CSortCycle::Click(int nColumn)
{
    if (m_state == None) {
        m_state = Reverse;
    } else if (nColumn != m_nColumn) {
        m_state = Normal;
    } else {
        switch (m_state) {
        case Reverse:
            m_state = Ascending;
            break;
        case Ascending:
            m_state = Descending;
            break;
        case Descending:
            m_state = Normal;
            break;
        case Normal:
            m_state = Reverse;
            break;
        case None:
            break;
        }
    }
    m_nColumn = nColumn;
    return m_state;
}

int CSortCycle::MessageID(State state)
{
    switch (state) {
    case Ascending:
        return IDS_SORT_ASCENDING;
    case Descending:
        return IDS_SORT_DESCENDING;
    case Normal:
        return IDS_SORT_NORMAL;
    case Reverse:
        return IDS_SORT_REVERSE;
    case None:
        break;
    }
    return 0;
}

CSortCycle::PhraseCompare CSortCycle::Comparison(int nColumn, bool bAscending)
{
    if (nColumn < 0 || nColumn >= ColumnCount)
        return nullptr;
    return bAscending ? kComparisons[nColumn].pfnAscending : kComparisons[nColumn].pfnDescending;
}

CPhraseValues CSortCycle::Values(int nColumn, bool bAscending)
{
    if (nColumn < 0 || nColumn >= ColumnCount)
        return {};
    return kComparisons[nColumn].pfnValues(bAscending);
}
