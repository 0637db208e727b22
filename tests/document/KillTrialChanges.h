// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The changes a kill trial makes, the same in the driver that is killed and in the test that checks
// what came back: a seeded generator picks each one from the document as it stands.

#include "TellamoDoc.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

// Makes change number nChange on doc with its notice, as the program's commands do. save() writes
// the document's file and marks it saved.
inline void MakeChange(std::mt19937& gen, int nChange, CTellamoDoc& doc, const std::function<void()>& save)
{
    const CPhraseList& phrases = doc.GetPhrases();
    const auto pick = [&gen](std::size_t nCount) {
        return std::uniform_int_distribution<std::size_t>(0, nCount - 1)(gen);
    };
    const auto newPhrase = [&gen, nChange](int nPart) {
        CPhrase phrase;
        // Now and then a long text, so that records and snapshots come in many sizes.
        const int nLength = std::uniform_int_distribution<int>(0, 19)(gen) == 0 ? 3000 : 1 + int(gen() % 40);
        phrase.m_strPhrase =
            QStringLiteral("%1.%2:").arg(nChange).arg(nPart).leftJustified(nLength, QChar(0x3b1));
        phrase.m_date.SetDateTime(2026, 12, 1 + nChange % 28, 0, 0, 0);
        phrase.m_time.SetDateTime(1899, 12, 30, nChange % 24, nPart % 60, 0);
        return phrase;
    };
    const double dKind = std::uniform_real_distribution<double>(0, 1)(gen);
    if (phrases.empty() || dKind < 0.45 || (dKind >= 0.85 && dKind < 0.995)) {
        // One phrase added, or a few imported at once.
        const int nCount = dKind < 0.85 || phrases.empty() ? 1 : 1 + int(gen() % 5);
        CPhraseList added;
        for (int i = 0; i < nCount; ++i)
            added.push_back(newPhrase(i));
        doc.Append(std::move(added));
    } else if (dKind < 0.60) {
        const std::size_t nAt = pick(phrases.size());
        doc.SetCheck(nAt, !phrases[nAt].m_bQuestion);
    } else if (dKind < 0.70) {
        const std::size_t nAt = pick(phrases.size());
        QString strText = phrases[nAt].m_strPhrase.ToString();
        std::reverse(strText.begin(), strText.end());
        doc.SetText(nAt, strText);
    } else if (dKind < 0.85) {
        std::set<std::size_t> doomed;
        const std::size_t nCount = 1 + pick(std::min<std::size_t>(3, phrases.size()));
        while (doomed.size() < nCount)
            doomed.insert(pick(phrases.size()));
        doc.Remove(std::vector<std::size_t>(doomed.begin(), doomed.end()));
    } else if (dKind < 0.998) {
        // Rare enough that most trials have changes a second old that only the journal holds.
        save();
    } else {
        doc.OnNewDocument();
    }
}

// The phrases as one comparable text, oldest first.
inline QString DescribePhrases(const CPhraseList& phrases)
{
    QStringList parts;
    for (const CPhrase& phrase : phrases)
        parts.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(phrase.m_strPhrase.ToString())
                         .arg(phrase.m_date.m_dt)
                         .arg(phrase.m_time.m_dt)
                         .arg(phrase.m_bQuestion));
    return parts.join(QLatin1Char('\n'));
}
