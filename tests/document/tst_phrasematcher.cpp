// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFilter.h"
#include "PhraseMatcher.h"

#include <QTest>

#include <vector>

// Checks a text search that ignores case and accents, alone and in a filter that works in slices.
// CPhraseMatcher folds a search text and looks for it anywhere in a phrase; Narrows tells whether
// a new text can match just within what an earlier one found. CPhraseFilter takes a matcher and
// the number of phrases in Start, then Run is repeated until it returns true, and GetFound holds
// the indexes in ascending order. The last test holds that result against a plain loop over the
// same phrases.
class TestPhraseMatcher : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void narrows_data();
    void narrows();
    void filterInSlicesFindsWhatOneLoopFinds_data();
    void filterInSlicesFindsWhatOneLoopFinds();
};

void TestPhraseMatcher::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("expected");

    QTest::newRow("case") << "rent"
                          << "pay RENT" << true;
    QTest::newRow("not there") << "rant"
                               << "pay RENT" << false;
    QTest::newRow("empty text") << ""
                                << "anything" << true;
    QTest::newRow("empty text, empty phrase") << ""
                                              << "" << true;
    QTest::newRow("text longer than the phrase") << "milks"
                                                 << "milk" << false;
    // Both are four units long, but the phrase folds to caf, so a length check on the unfolded
    // text is not enough.
    QTest::newRow("text longer once folded away") << "cafe" << u"caf\u0301"_qs << false;
    QTest::newRow("accent in the phrase") << "e" << u"\u00C9t\u00E9"_qs << true;
    QTest::newRow("accent in the text") << u"\u00C9T\u00C9"_qs << "ete" << true;
    QTest::newRow("composed text, decomposed phrase") << u"caf\u00E9"_qs << u"CAFE\u0301!"_qs << true;
    QTest::newRow("decomposed text, composed phrase") << u"CAFE\u0301"_qs << u"au caf\u00E9"_qs << true;
    // The accent folds away and leaves an empty text, which is found in any phrase.
    QTest::newRow("only an accent") << u"\u0301"_qs << "abc" << true;
    QTest::newRow("stacked marks") << u"\u01D6"_qs << "u" << true; // u with diaeresis and macron
    QTest::newRow("greek final sigma") << u"\u03A3"_qs << u"\u03C2"_qs << true;
    QTest::newRow("greek tonos") << u"\u03B1\u03B8\u03B7\u03BD\u03B1"_qs
                                 << u"\u0391\u0398\u0389\u039D\u0391"_qs << true;
    QTest::newRow("cyrillic") << u"\u0451\u0436"_qs << u"\u0401\u0416"_qs << true;
    // Full case folding would turn sharp s into ss; here it stays one letter, and the next row
    // shows that its capital form matches it.
    QTest::newRow("sharp s is not ss") << "strasse" << u"Stra\u00DFe"_qs << false;
    QTest::newRow("capital sharp s") << u"\u00DF"_qs << u"GRO\u1E9E"_qs << true;
    QTest::newRow("dotless i stays apart") << "i" << u"\u0131"_qs << false;
    QTest::newRow("hangul kept whole") << u"\uD55C"_qs << u"\uD55C\uAE00"_qs << true;
    // Canonical decomposition would split U+D55C into U+1112, U+1161 and U+11AB, and the lone
    // U+1112 would then be found. Syllables must therefore be left whole.
    QTest::newRow("hangul jamo do not find a syllable") << u"\u1112"_qs << u"\uD55C"_qs << false;
    // Deseret capital and small long I, outside the Basic Multilingual Plane.
    QTest::newRow("surrogate pair, case") << u"\U00010428"_qs << u"x\U00010400y"_qs << true;
    QTest::newRow("surrogate pair, other letter") << u"\U00010428"_qs << u"x\U00010401y"_qs << false;
    QTest::newRow("surrogate pair, emoji") << u"\U0001F600"_qs << u"hi \U0001F600"_qs << true;
    QTest::newRow("pairs sharing their first unit") << u"\U0001F601"_qs << u"\U0001F600"_qs << false;
    QTest::newRow("lone surrogate") << u"\xD83D"_qs << u"a\xD83D"_qs << true;
    // The third a of the phrase meets the b of the text; the search has to resume one place after
    // its last start, not behind the part already matched.
    QTest::newRow("repeated prefix") << "aab"
                                     << "aaab" << true;
    QTest::newRow("overlapping near miss") << "abab"
                                           << "abaabab" << true;
    QTest::newRow("near miss at the end") << "abac"
                                          << "ababab" << false;
}

void TestPhraseMatcher::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, phrase);
    QFETCH(bool, expected);
    QCOMPARE(CPhraseMatcher(text).Matches(phrase), expected);
}

void TestPhraseMatcher::narrows_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("a letter added") << "ca"
                                    << "caf" << true;
    QTest::newRow("a letter added in front") << "af"
                                             << "caf" << true;
    QTest::newRow("a letter removed") << "caf"
                                      << "ca" << false;
    QTest::newRow("from empty") << ""
                                << "c" << true;
    QTest::newRow("to empty") << "c"
                              << "" << false;
    QTest::newRow("case changed") << "caf"
                                  << "CAF" << true;
    QTest::newRow("accent added") << "cafe" << u"caf\u00E9"_qs << true;
    QTest::newRow("a letter replaced") << "caf"
                                       << "cab" << false;
}

void TestPhraseMatcher::narrows()
{
    QFETCH(QString, previous);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // The new text is asked about the earlier one. It narrows when its folded form contains the
    // earlier folded form, so going from caf to CAF counts as narrowing though it excludes
    // nothing.
    QCOMPARE(CPhraseMatcher(text).Narrows(CPhraseMatcher(previous)), expected);
}

void TestPhraseMatcher::filterInSlicesFindsWhatOneLoopFinds_data()
{
    QTest::addColumn<int>("budget");
    QTest::addColumn<int>("stepsBeforeNarrowing");

    QTest::newRow("one slice") << 1000 << 1;
    // There are 101 phrases, so 1000 steps of one let the filter finish first, while 12 steps of
    // five in the last row stop it after 60.
    QTest::newRow("slices of one, narrowed when done") << 1 << 1000;
    QTest::newRow("slices of three, narrowed early") << 3 << 2;
    QTest::newRow("slices of seven, narrowed within what was found") << 7 << 9;
    QTest::newRow("slices of five, narrowed halfway") << 5 << 12;
}

// A filter that a narrower text interrupts, in any slices, finds what a plain loop over all phrases
// finds, in ascending order.
void TestPhraseMatcher::filterInSlicesFindsWhatOneLoopFinds()
{
    QFETCH(int, budget);
    QFETCH(int, stepsBeforeNarrowing);

    std::vector<QString> phrases;
    for (const char* pszWord : {"ab", "abc", "xabcx", "b", "ABC", "zzz", "cab", "abcd", "a", "abcabc"}) {
        for (int i = 0; i < 10; ++i)
            phrases.push_back(QString::fromLatin1(pszWord) + QString::number(i));
    }
    // Unlike the others it has no digit at the end, so abc finds it and abc1 does not.
    phrases.push_back(u"\u00C1BC"_qs);
    const auto textAt = [&](std::uint32_t nAt) { return QStringView(phrases[nAt]); };
    const auto expected = [&](const CPhraseMatcher& matcher) {
        std::vector<std::uint32_t> found;
        for (std::uint32_t i = 0; i < phrases.size(); ++i) {
            if (matcher.Matches(phrases[i]))
                found.push_back(i);
        }
        return found;
    };
    const auto found = [](const CPhraseFilter& filter) {
        return std::vector<std::uint32_t>(filter.GetFound().begin(), filter.GetFound().end());
    };

    // Each text narrows the last one, which it interrupts after the same number of slices.
    CPhraseFilter filter;
    const CPhraseMatcher wide(u"b");
    filter.Start(wide, phrases.size(), false);
    for (const char16_t* pszText : {u"bc", u"abc", u"abc1"}) {
        for (int i = 0; i < stepsBeforeNarrowing && !filter.IsDone(); ++i)
            filter.Run(textAt, std::size_t(budget));
        // The filter may go on from what it has found, since each text contains the one before: b,
        // bc, abc, abc1.
        filter.Start(CPhraseMatcher(pszText), phrases.size(), true);
    }
    while (!filter.Run(textAt, std::size_t(budget))) {
    }
    // The text abc1 occurs in abc1, ABC1 and abcabc1, at indexes 11, 41 and 91.
    QCOMPARE(found(filter), expected(CPhraseMatcher(u"abc1")));

    // Wider again: starts over.
    filter.Start(wide, phrases.size(), true);
    while (!filter.Run(textAt, std::size_t(budget))) {
    }
    // Although Start was again given true, b does not narrow abc1, so continuing from its three
    // finds would miss the rest of the 81 phrases that contain a b.
    QCOMPARE(found(filter), expected(wide));
}

QTEST_APPLESS_MAIN(TestPhraseMatcher)
#include "tst_phrasematcher.moc"
