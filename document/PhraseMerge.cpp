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

// Seeded once a run, so that no file can be made to collide on purpose.
std::uint64_t Identity(const CPhrase& phrase)
{
    static const std::size_t nSeed = QHashSeed::globalSeed();
    std::uint64_t n = qHash(phrase.m_strPhrase.View(), nSeed);
    n = Mix(n ^ std::bit_cast<std::uint64_t>(phrase.m_date.m_dt)) + std::uint32_t(phrase.m_date.m_status);
    n = Mix(n ^ std::bit_cast<std::uint64_t>(phrase.m_time.m_dt)) + std::uint32_t(phrase.m_time.m_status);
    // The lowest bit carries the check mark in a digest.
    return Mix(n) & ~std::uint64_t{1};
}

bool SameValue(const COleDateTime& a, const COleDateTime& b)
{
    return a.m_status == b.m_status &&
           std::bit_cast<std::uint64_t>(a.m_dt) == std::bit_cast<std::uint64_t>(b.m_dt);
}

bool SameIdentity(const CPhrase& a, const CPhrase& b)
{
    return SameValue(a.m_date, b.m_date) && SameValue(a.m_time, b.m_time) && a.m_strPhrase == b.m_strPhrase;
}

// The copies of one phrase on each side. The copies of a side are chained in file order, each
// pointing to the next, so that the k-th copies of the three sides can be paired in one walk.
struct CGroup
{
    const CPhrase* m_pPhrase = nullptr; // null while only the ancestor holds it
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

// Identity to group: open addressing over the digests, at most half full.
class CGroupTable
{
public:
    explicit CGroupTable(std::size_t nCount)
        : m_nMask(std::bit_ceil(std::max<std::size_t>(16, 2 * nCount)) - 1), m_slots(m_nMask + 1)
    {
        m_groups.reserve(nCount);
    }

    // The group of an ancestor's digest: the first one with that digest.
    std::uint32_t FindOrAdd(std::uint64_t nIdentity)
    {
        std::size_t i = nIdentity >> 20 & m_nMask;
        for (; m_slots[i].m_nGroup != nNone; i = (i + 1) & m_nMask) {
            if (m_slots[i].m_nIdentity == nIdentity)
                return m_slots[i].m_nGroup;
        }
        return Add(i, nIdentity, nullptr);
    }

    // The group of a phrase: the exact phrase's, or an ancestor's group of its digest not yet claimed.
    std::uint32_t FindOrAdd(std::uint64_t nIdentity, const CPhrase& phrase)
    {
        std::size_t i = nIdentity >> 20 & m_nMask;
        for (; m_slots[i].m_nGroup != nNone; i = (i + 1) & m_nMask) {
            if (m_slots[i].m_nIdentity != nIdentity)
                continue;
            CGroup& group = m_groups[m_slots[i].m_nGroup];
            if (!group.m_pPhrase)
                group.m_pPhrase = &phrase;
            if (SameIdentity(*group.m_pPhrase, phrase))
                return m_slots[i].m_nGroup;
        }
        return Add(i, nIdentity, &phrase);
    }

    CGroup& operator[](std::uint32_t nGroup) { return m_groups[nGroup]; }

private:
    struct CSlot
    {
        std::uint64_t m_nIdentity = 0;
        std::uint32_t m_nGroup = nNone;
    };

    std::uint32_t Add(std::size_t nSlot, std::uint64_t nIdentity, const CPhrase* pPhrase)
    {
        const auto nGroup = std::uint32_t(m_groups.size());
        m_slots[nSlot] = {nIdentity, nGroup};
        m_groups.push_back(CGroup{});
        m_groups.back().m_pPhrase = pPhrase;
        return nGroup;
    }

    std::size_t m_nMask;
    std::vector<CSlot> m_slots;
    std::vector<CGroup> m_groups;
};

} // namespace

CPhraseDigests DigestPhrases(const CPhraseList& phrases)
{
    CPhraseDigests digests;
    digests.reserve(phrases.size());
    for (const CPhrasePtr& pPhrase : phrases)
        digests.push_back(Identity(*pPhrase) | std::uint64_t(pPhrase->m_bQuestion));
    return digests;
}

CPhraseList MergePhrases(CPhraseList ours, CPhraseList theirs, const CPhraseDigests* pBase,
                         CPhraseMergeCounts* pCounts)
{
    CPhraseMergeCounts counts;
    const std::size_t nBase = pBase ? pBase->size() : 0;
    CGroupTable table(nBase + ours.size() + theirs.size());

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
        theirsGroups[i] = table.FindOrAdd(Identity(*theirs[i]), *theirs[i]);
        CGroup& group = table[theirsGroups[i]];
        ++group.m_nTheirs;
        (group.m_nTheirsTail == nNone ? group.m_nTheirsNext : theirsNext[group.m_nTheirsTail]) =
            std::uint32_t(i);
        group.m_nTheirsTail = std::uint32_t(i);
    }

    std::vector<std::uint32_t> oursGroups(ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        oursGroups[i] = table.FindOrAdd(Identity(*ours[i]), *ours[i]);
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
