// SPDX-License-Identifier: GPL-3.0-or-later
// Find at a million phrases, each figure beside a baseline measured in the same run: the phrase
// matcher beside Qt's case-insensitive contains over the same phrases, for plain ASCII texts and for
// accented ones apart; filtering on a keystroke, in the slices the window runs, beside a plain loop
// calling the matcher on each phrase; a further keystroke narrowing what the last one found beside
// starting again; the memory the filter keeps. Usage: bench_find [phrases] (default 1000000).

#include "BenchMeasure.h"
#include "PhraseFileGenerator.h"
#include "PhraseFilter.h"
#include "PhraseMatcher.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int nRuns = 5;
// Phrases looked at in one slice of the event loop; well within a frame at this speed.
constexpr std::size_t nSlice = 20000;

bool Report(const char* pszWhat, double dValue, double dBaseline, const char* pszUnit, double dTarget,
            const char* pszBaseline)
{
    const double dRatio = dValue / dBaseline;
    const bool bMet = dRatio <= dTarget;
    std::printf("%-12s %9.1f %s   baseline %9.1f %s   ratio %.2f   target <= %.2f   %s\n             "
                "baseline: %s\n",
                pszWhat, dValue, pszUnit, dBaseline, pszUnit, dRatio, dTarget, bMet ? "met" : "MISSED",
                pszBaseline);
    return bMet;
}

// The generated phrases with about every third letter accented, in either case.
void Accent(CPhraseList& phrases)
{
    static constexpr char16_t accented[] = u"\u00E9\u00E8\u00EA\u00E0\u00E2\u00E7\u00F1\u00F6\u00FC\u00E5"
                                           u"\u00C9\u00C8\u00C0\u00C7\u00D1\u00D6\u00DC\u00C5";
    std::size_t nNext = 0;
    for (CPhrase& phrase : phrases) {
        QString strText = phrase.m_strPhrase.ToString();
        for (qsizetype i = 0; i < strText.size(); i += 3)
            strText[i] = QChar(accented[nNext++ % (std::size(accented) - 1)]);
        phrase.m_strPhrase = strText;
    }
}

// The matcher over every phrase for each text, and Qt's case-insensitive contains beside it.
bool CompareWithContains(const char* pszWhat, const CPhraseList& phrases, const std::vector<QString>& texts)
{
    std::vector<CPhraseMatcher> matchers;
    for (const QString& strText : texts)
        matchers.emplace_back(strText);
    std::size_t nFound = 0;
    std::size_t nContained = 0;
    const auto [matching, containing] = BestOfPair(
        nRuns,
        [&] {
            nFound = 0;
            for (const CPhraseMatcher& matcher : matchers) {
                for (const CPhrase& phrase : phrases)
                    nFound += matcher.Matches(phrase.m_strPhrase);
            }
        },
        [&] {
            nContained = 0;
            for (const QString& strText : texts) {
                for (const CPhrase& phrase : phrases)
                    nContained += phrase.m_strPhrase.View().contains(strText, Qt::CaseInsensitive);
            }
        });
    std::printf("%s: %zu texts (\"%s\"...), found %zu times, by contains %zu times\n", pszWhat, texts.size(),
                qPrintable(texts.front()), nFound, nContained);
    return Report(
        pszWhat, matching.dMs, containing.dMs, "ms", 1.5,
        "QStringView::contains(text, Qt::CaseInsensitive) over the same phrases for the same texts");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::size_t nPhrases = argc > 1 ? std::stoul(argv[1]) : 1000000;
    bool bAllMet = true;

    CPhraseList ascii;
    GeneratePhrases(ascii, nPhrases);
    CPhraseList mixed;
    GeneratePhrases(mixed, nPhrases, 2);
    Accent(mixed);
    // The folding table is built at the first matcher, once for the program's run.
    CPhraseMatcher(u"warm").Matches(u"up");

    std::printf("Find: %zu phrases of 5 to 60 letters; times are the best of %d runs.\n\n", nPhrases, nRuns);
    bAllMet &= CompareWithContains("ascii", ascii,
                                   {QStringLiteral("e"), QStringLiteral("Qu"), QStringLiteral("the"),
                                    QStringLiteral("Hello"), QStringLiteral("xyzzyx")});
    bAllMet &= CompareWithContains(
        "accented", mixed,
        {u"\u00E9"_qs, u"\u00E7a"_qs, u"\u00C9t\u00E9"_qs, u"n\u00F6"_qs, u"cr\u00E8me"_qs});
    std::printf("\n");

    // A word typed letter by letter, on the accented phrases.
    const std::vector<CPhraseMatcher> keystrokes{CPhraseMatcher(u"c"), CPhraseMatcher(u"cR"),
                                                 CPhraseMatcher(u"cR\u00E8"), CPhraseMatcher(u"cR\u00E8m")};
    const auto textAt = [&](std::uint32_t nAt) { return mixed[nAt].m_strPhrase.View(); };
    CPhraseFilter filter;
    std::size_t nLooped = 0;
    const auto filterAgain = [&](const CPhraseMatcher& matcher, bool bNarrow) {
        filter.Start(matcher, nPhrases, bNarrow);
        while (!filter.Run(textAt, nSlice)) {
        }
    };
    // Each keystroke filtered from all phrases, in slices.
    const auto filterEach = [&] {
        for (const CPhraseMatcher& matcher : keystrokes)
            filterAgain(matcher, false);
    };
    const auto loopEach = [&] {
        for (const CPhraseMatcher& matcher : keystrokes) {
            nLooped = 0;
            for (const CPhrase& phrase : mixed)
                nLooped += matcher.Matches(phrase.m_strPhrase);
        }
    };
    const auto [filtering, looping] = BestOfPair(nRuns, filterEach, loopEach);
    if (filter.GetFound().size() != nLooped)
        qFatal("the filter found %zu phrases, the loop %zu", filter.GetFound().size(), nLooped);
    std::printf(
        "Typing \"c\", \"cR\", \"cR\u00E8\", \"cR\u00E8m\" on the accented phrases: %zu phrases shown at "
        "the end\n",
        nLooped);
    bAllMet &= Report("filtering", filtering.dMs, looping.dMs, "ms", 1.2,
                      "a plain loop calling the matcher on each phrase, for each keystroke");

    // The keystrokes after the first, each narrowing what the last one found, or each filtering all
    // phrases again; both start where the first keystroke's filter left them.
    const auto further = [&](bool bNarrow) {
        for (std::size_t i = 1; i < keystrokes.size(); ++i)
            filterAgain(keystrokes[i], bNarrow);
    };
    const auto firstKeystroke = [&] { filterAgain(keystrokes.front(), false); };
    const auto [narrowing, restarting] = BestOfPair(
        nRuns, [&] { further(true); }, [&] { further(false); }, firstKeystroke, firstKeystroke);
    if (filter.GetFound().size() != nLooped)
        qFatal("narrowing found %zu phrases, the loop %zu", filter.GetFound().size(), nLooped);
    bAllMet &= Report("narrowing", narrowing.dMs, restarting.dMs, "ms", 1.0,
                      "filtering all phrases again at each keystroke after the first");

    // The most the filter holds: its list after a text that finds every phrase.
    filterAgain(CPhraseMatcher(), false);
    bAllMet &= Report("memory", double(filter.GetHeldBytes()) / double(nPhrases), 8.0, "B/phrase", 1.0,
                      "8 bytes per phrase");
    return bAllMet ? 0 : 1;
}
