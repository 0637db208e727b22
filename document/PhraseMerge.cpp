#include "PhraseMerge.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint32_t nNone = std::numeric_limits<std::uint32_t>::max();

std::uint64_t Mix(std::uint64_t n)
{
    n ^= n >> 33;
    n *= 0xFF51AFD7ED558CCDull;
    n ^= n >> 33;
    n *= 0xC4CEB9FE1A85EC53ull;
    return n ^ (n >> 33);
}

// A phrase's identity as 95 bits: 63 to find it by and 32 more, of another hash, that tell two
// phrases apart when those collide, so that two of a few million phrases are taken for one about
// once in 10^16 merges. Seeded once a run, so that no file can be made to collide on purpose.
struct CIdentity
{
    std::uint64_t m_nKey;
    std::uint32_t m_nCheck;
};

CIdentity Identify(const CPhrase& phrase)
{
    static const std::size_t nSeed = QHashSeed::globalSeed();
    const std::uint64_t nDate =
        std::bit_cast<std::uint64_t>(phrase.m_date.m_dt) + std::uint32_t(phrase.m_date.m_status);
    const std::uint64_t nTime =
        std::bit_cast<std::uint64_t>(phrase.m_time.m_dt) + std::uint32_t(phrase.m_time.m_status);
    // Two hashes of the text under two seeds, so that the check bits do not collide with the key.
    const std::uint64_t nKey = Mix(Mix(qHash(phrase.m_strPhrase.View(), nSeed) ^ nDate) ^ nTime);
    const std::uint64_t nCheck = Mix(Mix(qHash(phrase.m_strPhrase.View(), ~nSeed) + nTime) + nDate);
    // The lowest bit carries the check mark in a digest.
    return {nKey & ~std::uint64_t{1}, std::uint32_t(nCheck)};
}

// The copies of one phrase on each side. The copies of a side are chained in file order, each
// pointing to the next, so that the k-th copies of the three sides can be paired in one walk.
struct CGroup
{
    std::uint32_t m_nBase = 0;
    std::uint32_t m_nTheirs = 0;
    std::uint32_t m_nOurs = 0;
    std::uint32_t m_nOursSeen = 0;
    std::uint32_t m_nTheirsSeen = 0;
    std::uint32_t m_nBaseNext = nNone;   // head of the ancestor's chain, then the walk's place in it
    std::uint32_t m_nTheirsNext = nNone; // the same for theirs
    std::uint32_t m_nBaseTail = nNone;
    std::uint32_t m_nTheirsTail = nNone;
};

// Identity to group: open addressing, grown to stay at most half full. Sized for the largest side
// at first, as two versions of one file share most of their phrases.
class CGroupTable
{
public:
    explicit CGroupTable(std::size_t nCount) : m_slots(std::bit_ceil(std::max<std::size_t>(16, 2 * nCount)))
    {
        m_groups.reserve(nCount);
    }

    // The group of an ancestor's digest, which has no check bits: the first group of that key.
    std::uint32_t FindOrAdd(std::uint64_t nKey) { return FindOrAdd({nKey, 0}, false); }
    // The group of a phrase: its own, or an ancestor's group of its key not yet claimed by a phrase.
    std::uint32_t FindOrAdd(const CIdentity& identity) { return FindOrAdd(identity, true); }

    CGroup& operator[](std::uint32_t nGroup) { return m_groups[nGroup]; }

private:
    struct CSlot
    {
        std::uint64_t m_nKey = 0;
        std::uint32_t m_nCheck = 0;
        std::uint32_t m_nGroup = nNone;
    };
    static constexpr std::uint32_t nUnclaimed = 1; // an ancestor's slot's check bits, of no phrase

    std::size_t Start(std::uint64_t nKey) const { return (nKey >> 20) & (m_slots.size() - 1); }

    std::uint32_t FindOrAdd(const CIdentity& identity, bool bPhrase)
    {
        const std::size_t nMask = m_slots.size() - 1;
        const std::uint32_t nCheck = bPhrase ? identity.m_nCheck & ~nUnclaimed : nUnclaimed;
        std::size_t i = Start(identity.m_nKey);
        for (; m_slots[i].m_nGroup != nNone; i = (i + 1) & nMask) {
            CSlot& slot = m_slots[i];
            if (slot.m_nKey != identity.m_nKey)
                continue;
            if (!bPhrase)
                return slot.m_nGroup;
            if (slot.m_nCheck == nUnclaimed)
                slot.m_nCheck = nCheck;
            if (slot.m_nCheck == nCheck)
                return slot.m_nGroup;
        }
        const auto nGroup = std::uint32_t(m_groups.size());
        m_slots[i] = {identity.m_nKey, nCheck, nGroup};
        m_groups.emplace_back();
        if (2 * m_groups.size() > m_slots.size())
            Grow();
        return nGroup;
    }

    void Grow()
    {
        std::vector<CSlot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t nMask = m_slots.size() - 1;
        for (const CSlot& slot : old) {
            if (slot.m_nGroup == nNone)
                continue;
            std::size_t i = Start(slot.m_nKey);
            while (m_slots[i].m_nGroup != nNone)
                i = (i + 1) & nMask;
            m_slots[i] = slot;
        }
    }

    std::vector<CSlot> m_slots;
    std::vector<CGroup> m_groups;
};

} // namespace

CPhraseDigests DigestPhrases(const CPhraseList& phrases)
{
    CPhraseDigests digests;
    digests.reserve(phrases.size());
    for (const CPhrasePtr& pPhrase : phrases)
        digests.push_back(Identify(*pPhrase).m_nKey | std::uint64_t(pPhrase->m_bQuestion));
    return digests;
}

CPhraseList MergePhrases(CPhraseList ours, CPhraseList theirs, const CPhraseDigests* pBase,
                         CPhraseMergeCounts* pCounts)
{
    CPhraseMergeCounts counts;
    const std::size_t nBase = pBase ? pBase->size() : 0;
    CGroupTable table(std::max({nBase, ours.size(), theirs.size()}));

    std::vector<std::uint32_t> baseNext(nBase, nNone);
    for (std::size_t i = 0; i < nBase; ++i) {
        CGroup& group = table[table.FindOrAdd((*pBase)[i] & ~std::uint64_t{1})];
        ++group.m_nBase;
        (group.m_nBaseTail == nNone ? group.m_nBaseNext : baseNext[group.m_nBaseTail]) = std::uint32_t(i);
        group.m_nBaseTail = std::uint32_t(i);
    }

    std::vector<std::uint32_t> theirsGroups(theirs.size());
    std::vector<std::uint32_t> theirsNext(theirs.size(), nNone);
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        theirsGroups[i] = table.FindOrAdd(Identify(*theirs[i]));
        CGroup& group = table[theirsGroups[i]];
        ++group.m_nTheirs;
        (group.m_nTheirsTail == nNone ? group.m_nTheirsNext : theirsNext[group.m_nTheirsTail]) =
            std::uint32_t(i);
        group.m_nTheirsTail = std::uint32_t(i);
    }

    std::vector<std::uint32_t> oursGroups(ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        oursGroups[i] = table.FindOrAdd(Identify(*ours[i]));
        ++table[oursGroups[i]].m_nOurs;
    }

    CPhraseList merged;
    merged.reserve(ours.size() + theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        CGroup& group = table[oursGroups[i]];
        const std::uint32_t nCopy = group.m_nOursSeen++;
        const std::uint32_t nBaseAt = group.m_nBaseNext;
        const std::uint32_t nTheirsAt = group.m_nTheirsNext;
        if (nBaseAt != nNone)
            group.m_nBaseNext = baseNext[nBaseAt];
        if (nTheirsAt != nNone)
            group.m_nTheirsNext = theirsNext[nTheirsAt];
        const std::uint32_t nRemoved = pBase && group.m_nBase > group.m_nTheirs
                                           ? std::min(group.m_nOurs, group.m_nBase - group.m_nTheirs)
                                           : 0;
        if (nCopy >= group.m_nOurs - nRemoved) {
            ++counts.m_nRemoved;
            continue;
        }
        CPhrasePtr& pPhrase = ours[i];
        bool bMark = pPhrase->m_bQuestion;
        if (nTheirsAt != nNone) {
            const bool bTheirs = theirs[nTheirsAt]->m_bQuestion;
            if (!pBase) {
                bMark = bMark || bTheirs;
            } else if (nBaseAt != nNone) {
                // Two marks on and off have no two different changes: the side that changed wins.
                if (bTheirs != (((*pBase)[nBaseAt] & 1) != 0))
                    bMark = bTheirs;
            }
        }
        if (bMark != pPhrase->m_bQuestion) {
            pPhrase->m_bQuestion = bMark;
            ++counts.m_nChecks;
        }
        merged.push_back(std::move(pPhrase));
    }

    // Theirs' copies beyond those the ancestor held are theirs' additions; without an ancestor,
    // those beyond our count.
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        CGroup& group = table[theirsGroups[i]];
        const std::uint32_t nCopy = group.m_nTheirsSeen++;
        if (nCopy >= (pBase ? group.m_nBase : group.m_nOurs)) {
            merged.push_back(std::move(theirs[i]));
            ++counts.m_nAdded;
        }
    }
    if (pCounts)
        *pCounts = counts;
    return merged;
}
