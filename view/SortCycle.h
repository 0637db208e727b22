// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseCompare.h"

struct CPhrase;

// The header sort cycle, with no widgets. The first click on any header shows the rows in document
// order (Reverse); further clicks on the same column sort by it (Ascending), sort the other way
// (Descending), show the rows newest first (Normal) and start again with Reverse. A click on another
// column shows them newest first (Normal) and makes that column the one the cycle sorts by.
class CSortCycle
{
public:
    enum State
    {
        None = -1, // no header clicked yet
        Ascending,
        Descending,
        Normal,
        Reverse
    };

    // One click on the header of column nColumn: the state that the rows are now to be brought to.
    State Click(int nColumn);

    State GetState() const { return m_state; }
    // The column the cycle sorts by: the one clicked last, 0 before any click.
    int GetColumn() const { return m_nColumn; }

    // The status bar's message for a state reached by a click.
    static int MessageID(State state);

    // The header sort's comparison for a column: negative when p1 goes first. Null beyond the five
    // columns, whose clicks sort nothing.
    using PhraseCompare = int (*)(const CPhrase& p1, const CPhrase& p2);
    static PhraseCompare Comparison(int nColumn, bool bAscending);
    // The numbers that go with the comparison (see CPhraseValues); none beyond the five columns.
    static CPhraseValues Values(int nColumn, bool bAscending);

private:
    State m_state = None;
    int m_nColumn = 0;
};
