// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

// The rule by which Find and `tellamo-cli list --grep` decide that a phrase contains a text: case
// folded (simple Unicode case folding, so "ß" stays itself) and accents ignored (a character that
// decomposes into a base and nonspacing marks stands for its base, and nonspacing marks are
// dropped). The text is folded once; a phrase is folded unit by unit as it is read, without
// allocating.
class CPhraseMatcher
{
public:
    // Matches every phrase.
    CPhraseMatcher() = default;
    explicit CPhraseMatcher(QStringView text);

    // True when the text, folded, is empty (nothing, or only accents): every phrase matches.
    bool IsEmpty() const { return m_folded.empty(); }
    bool Matches(QStringView phrase) const;
    // True when every phrase this matcher finds is also found by previous (its folded text lies
    // within this one's), so filtering may start from what previous found instead of from all
    // phrases.
    bool Narrows(const CPhraseMatcher& previous) const;

private:
    std::u16string m_folded;
    // For each length k of a partial match, the length of the longest proper prefix of the folded
    // text that is also a suffix of its first k units: a phrase is read once, never backed up.
    std::vector<std::uint32_t> m_fallback;
};
