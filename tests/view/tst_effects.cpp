// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandRouter.h"
#include "PhraseTexts.h"
#include "Resource.h"
#include "TellamoView.h"
#include "PhraseFixtures.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <random>

class TestEffects : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void randomizeSwapsInOrder_data();
    void randomizeSwapsInOrder();
    void randomizeKeepsTheUnitsOfSelectedPhrasesOnly();
    void randomizeWalksFromTheBottomRow();
    void reverse_data();
    void reverse();
    void effectsChangeTheShownPhrasesWhereTheyStand();
    void shuffleIsEnabledWithASelectionAndChangesNothing();

private:
    // Shows the document's phrases in normal order (newest at the top).
    void Load(const QString& strFixture);
    // One phrase of this text, the empty text included.
    void LoadText(const QString& strText);
    CTellamoListCtrl& List() { return m_pView->GetListCtrl(); }

    std::unique_ptr<CTellamoDoc> m_pDoc;
    std::unique_ptr<CTellamoView> m_pView;
    std::unique_ptr<CCommandRouter> m_pRouter;
};

void TestEffects::init()
{
    m_pDoc = std::make_unique<CTellamoDoc>();
    m_pView = std::make_unique<CTellamoView>();
    QCOMPARE(m_pView->OnCreate(m_pDoc.get(), nullptr, nullptr), 0);
    m_pRouter = std::make_unique<CCommandRouter>();
    m_pRouter->SetTargets({m_pView.get()});
}

void TestEffects::cleanup()
{
    m_pRouter.reset();
    m_pView.reset();
    m_pDoc.reset();
}

void TestEffects::Load(const QString& strFixture)
{
    AddPhrases(*m_pDoc, strFixture);
    m_pView->FillList(false);
}

void TestEffects::LoadText(const QString& strText)
{
    CPhrase phrase;
    phrase.m_strPhrase = strText;
    const bool bModified = m_pDoc->IsModified();
    m_pDoc->Append(std::move(phrase));
    if (!bModified)
        m_pDoc->SetModifiedFlag(false);
    m_pView->FillList(false);
}

void TestEffects::randomizeSwapsInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("draws"); // repeated as long as numbers are drawn
    QTest::addColumn<QString>("expected");

    // Worked by hand: position i mod n swaps with the draw mod n, four rounds.
    QTest::newRow("abc, draws 0") << "abc" << QList<int>{0} << "cab";
    QTest::newRow("abcde, draws 32767") << "abcde" << QList<int>{32767} << "bdaec";
    QTest::newRow("tellamo, a cycle") << "tellamo" << QList<int>{3, 1, 4, 1, 5, 9, 2, 6} << "maletlo";
    QTest::newRow("one unit") << "x" << QList<int>{7} << "x";
}

void TestEffects::randomizeSwapsInOrder()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, draws);
    QFETCH(QString, expected);

    LoadText(text);
    int nDrawn = 0;
    m_pView->SetRandomGenerator([&] { return draws[nDrawn++ % draws.size()]; });
    SelectRows(List(), {0});
    QVERIFY(m_pRouter->Execute(ID_EFFECTS_RANDOMIZE));

    QCOMPARE(m_pDoc->GetPhrases()[0].m_strPhrase, expected);
    QCOMPARE(nDrawn, 4 * text.size());
    QCOMPARE(List().GetItemText(0, 3), expected);
    QVERIFY(m_pDoc->IsModified());
}

void TestEffects::randomizeKeepsTheUnitsOfSelectedPhrasesOnly()
{
    // Rows from the top: z😀, "", x, héllo wörld, ab.
    Load(QStringLiteral("ab;héllo wörld;x;;z😀"));
    const QStringList before = PhraseTexts(*m_pDoc);
    auto pEngine = std::make_shared<std::mt19937>(42);
    int nDrawn = 0;
    m_pView->SetRandomGenerator([&nDrawn, pEngine] {
        ++nDrawn;
        return int((*pEngine)() & 0x7FFF);
    });
    SelectRows(List(), {0, 1, 2, 3});

    m_pView->OnEffectsRandomize();

    QCOMPARE(nDrawn, 4 * (3 + 0 + 1 + 11));
    const QStringList after = PhraseTexts(*m_pDoc);
    QCOMPARE(after[0], before[0]); // not selected
    QCOMPARE(after[2], QStringLiteral("x"));
    QCOMPARE(after[3], QString());
    for (const int i : {1, 4}) {
        QString sortedBefore = before[i];
        QString sortedAfter = after[i];
        std::sort(sortedBefore.begin(), sortedBefore.end());
        std::sort(sortedAfter.begin(), sortedAfter.end());
        QCOMPARE(sortedAfter, sortedBefore);
    }
    QVERIFY(after[1] != before[1]);
    QCOMPARE(RowTexts(List()), QStringList({after[4], after[3], after[2], after[1], after[0]}));
    QCOMPARE(List().GetItemText(3, 4), ReversedUnits(after[1]));
}

void TestEffects::randomizeWalksFromTheBottomRow()
{
    Load(QStringLiteral("bottom;top"));
    const CPhrase& bottom = m_pDoc->GetPhrases()[0];
    const CPhrase& top = m_pDoc->GetPhrases()[1];
    QStringList bottomAtDraw;
    QStringList topAtDraw;
    m_pView->SetRandomGenerator([&] {
        bottomAtDraw.append(bottom.m_strPhrase.ToString());
        topAtDraw.append(top.m_strPhrase.ToString());
        return int(bottomAtDraw.size());
    });
    SelectRows(List(), {0, 1});

    m_pView->OnEffectsRandomize();

    // The bottom row's 24 draws come first, and its text is final before the top row's first draw.
    QCOMPARE(topAtDraw.size(), 24 + 12);
    QCOMPARE(topAtDraw.mid(0, 24), QStringList(24, QStringLiteral("top")));
    QCOMPARE(bottomAtDraw.mid(24), QStringList(12, bottom.m_strPhrase.ToString()));
}

void TestEffects::reverse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reversed");
    QTest::addColumn<QString>("shown"); // column 3 after one Reverse

    QTest::newRow("letters") << "abc"
                             << "cba"
                             << "cba";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // The pair's two units change places too.
    const QString strPairReversed = QStringView(u"b\xDE00\xD83D"
                                                u"a")
                                        .toString();
    QTest::newRow("surrogate pair") << "a😀b" << strPairReversed << strPairReversed;
    QTest::newRow("zero unit") << QStringView(u"ab\0cd", 5).toString() << QStringView(u"dc\0ba", 5).toString()
                               << "dc";
}

void TestEffects::reverse()
{
    QFETCH(QString, text);
    QFETCH(QString, reversed);
    QFETCH(QString, shown);

    LoadText(text);
    SelectRows(List(), {0});
    const QString strColumn3 = List().GetItemText(0, 3);
    const QString strColumn4 = List().GetItemText(0, 4);

    QVERIFY(m_pRouter->Execute(ID_EFFECTS_REVERSE));
    QCOMPARE(m_pDoc->GetPhrases()[0].m_strPhrase, reversed);
    QCOMPARE(List().GetItemText(0, 3), shown);
    if (!text.contains(QChar(u'\0'))) {
        QCOMPARE(List().GetItemText(0, 3), strColumn4);
        QCOMPARE(List().GetItemText(0, 4), strColumn3);
    }
    QVERIFY(m_pDoc->IsModified());

    QVERIFY(m_pRouter->Execute(ID_EFFECTS_REVERSE));
    QCOMPARE(m_pDoc->GetPhrases()[0].m_strPhrase, text);
    QCOMPARE(List().GetItemText(0, 3), strColumn3);
}

void TestEffects::effectsChangeTheShownPhrasesWhereTheyStand()
{
    Load(QStringLiteral("delta;alpha;charlie;bravo"));
    SortRowsByText(List(), true);
    List().SetCheck(1, true);
    SelectRows(List(), {1, 3});
    m_pDoc->SetModifiedFlag(false);

    m_pView->OnEffectsReverse();

    QCOMPARE(RowTexts(List()), QStringList({"alpha", "ovarb", "charlie", "atled"}));
    QCOMPARE(PhraseTexts(*m_pDoc), QStringList({"atled", "alpha", "charlie", "ovarb"}));
    QCOMPARE(List().GetSelectedCount(), 2);
    QVERIFY(List().IsSelected(1) && List().IsSelected(3));
    QVERIFY(List().GetCheck(1));
    QVERIFY(m_pDoc->IsModified());
}

void TestEffects::shuffleIsEnabledWithASelectionAndChangesNothing()
{
    Load(QStringLiteral("a;b;c"));
    QVERIFY(!m_pRouter->QueryState(ID_EFFECTS_SHUFFLE).m_bEnabled);
    SelectRows(List(), {1});
    QVERIFY(m_pRouter->QueryState(ID_EFFECTS_SHUFFLE).m_bEnabled);
    QVERIFY(m_pRouter->Execute(ID_EFFECTS_SHUFFLE));
    QCOMPARE(PhraseTexts(*m_pDoc), QStringList({"a", "b", "c"}));
    QCOMPARE(RowTexts(List()), QStringList({"c", "b", "a"}));
    QVERIFY(!m_pDoc->IsModified());
}

QTEST_MAIN(TestEffects)
#include "tst_effects.moc"
