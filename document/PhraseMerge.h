// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TellamoDoc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;

// Merging two versions of one phrase file, as two machines or two branches leave them. A phrase is
// told by its date, its time (status and exact stored value of both) and its text; its check mark is
// a property of it. Either file may hold one phrase more than once, and the counts are merged.

// What is kept of a version of the file to merge against later: for each phrase, in file order, its
// identity's digest with the check mark in the lowest bit. Eight bytes a phrase, in place of a copy.
using CPhraseDigests = std::vector<std::uint64_t>;

CPhraseDigests DigestPhrases(const CPhraseList& phrases);
// The digests of a file's records as ReadPhrases would read them, without keeping the phrases; on a
// failure the archive's status says why.
CPhraseDigests DigestPhraseRecords(CArchive& ar);

// What a merge changed in ours.
struct CPhraseMergeCounts
{
    std::size_t m_nAdded = 0;
    std::size_t m_nRemoved = 0;
    std::size_t m_nChecks = 0;

    bool IsEmpty() const { return m_nAdded == 0 && m_nRemoved == 0 && m_nChecks == 0; }
};

// The merged phrases: ours in their order, less those theirs removed since pBase, with a check mark
// that only theirs changed since pBase taken from theirs (changed on both sides it ends checked),
// then the phrases theirs added since pBase, in theirs' order. The k-th copy of a phrase on one side
// pairs with the k-th on the other; the copies removed are the last ones.
// Without pBase (no common ancestor known) the result is the union: ours, then the copies of theirs
// beyond ours' count; nothing is removed, and a check mark set on either side stays set.
// The phrases move from ours and theirs into the result.
CPhraseList MergePhrases(CPhraseList ours, CPhraseList theirs, const CPhraseDigests* pBase,
                         CPhraseMergeCounts* pCounts = nullptr);
