// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandRouter.h"
#include "Resource.h"
#include "ViewHost.h"

#include <QHeaderView>
#include <QStyle>
#include <QTest>

#include <array>
#include <memory>

namespace {

using CWidths = std::array<int, 5>;

// The five column commands, by column index.
const int columnCommands[] = {ID_VIEW_QUESTIONCOLUMN, ID_VIEW_TIMECOLUMN, ID_VIEW_DATECOLUMN,
                              ID_VIEW_PHRASECOLUMN, ID_VIEW_BACKWARDSCOLUMN};

// A shown view, wide enough for every column, with its commands routed as the frame has them.
class CFixture : public CViewHost
{
public:
    CFixture() : CViewHost(QStringLiteral("one;two;three"), QSize(1450, 400))
    {
        m_router.SetTargets({&m_view});
        m_view.FillList(false);
    }
    ~CFixture() { m_router.SetTargets({}); }

    QHeaderView* Header() { return List().GetHeaderCtrl(); }

    CWidths Widths()
    {
        CWidths widths{};
        for (int i = 0; i < 5; ++i)
            widths[std::size_t(i)] = List().GetColumnWidth(i);
        return widths;
    }

    bool Checked(int nID) const { return m_router.QueryState(nID).m_nCheck.value_or(-1) == 1; }

    // The user drags the divider at the right of column nColumn by dx pixels, as the mouse does.
    void DragDivider(int nColumn, int dx) { DragFrom(DividerRight(nColumn), dx); }

    // The same from the very left of column nColumn, where the divider of the shown or zero-width
    // column before it lies.
    void DragFromLeftOf(int nColumn, int dx) { DragFrom(Header()->sectionViewportPosition(nColumn) + 1, dx); }

    int DividerRight(int nColumn)
    {
        return Header()->sectionViewportPosition(nColumn) + Header()->sectionSize(nColumn) - 2;
    }

    void DragFrom(int x, int dx)
    {
        QWidget* const pViewport = Header()->viewport();
        const int y = Header()->height() / 2;
        QTest::mousePress(pViewport, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseMove(pViewport, QPoint(x + dx / 2, y));
        QTest::mouseMove(pViewport, QPoint(x + dx, y));
        QTest::mouseRelease(pViewport, Qt::LeftButton, {}, QPoint(x + dx, y));
    }

    CCommandRouter m_router;
};

} // namespace

class TestColumnLayout : public QObject
{
    Q_OBJECT

private slots:
    void initialLayout();
    void commandShowsAndHides_data();
    void commandShowsAndHides();
    void everyCommandAppliesEveryWidth();
    void widthGoesToTheListAs16Bits();
    void draggedWidthIsRemembered();
    void refusedDrags_data();
    void refusedDrags();
    void movedColumnKeepsItsIndex();
};

void TestColumnLayout::initialLayout()
{
    CFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.m_window));
    QCOMPARE(fixture.Widths(), (CWidths{21, 100, 175, 400, 0}));
    for (const int nID : columnCommands) {
        QVERIFY(fixture.m_router.QueryState(nID).m_bEnabled);
        QCOMPARE(fixture.Checked(nID), nID != ID_VIEW_BACKWARDSCOLUMN);
    }
}

void TestColumnLayout::commandShowsAndHides_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("toggledWidth");
    QTest::addColumn<int>("restoredWidth");
    QTest::newRow("?") << 0 << 0 << 21;
    QTest::newRow("Time") << 1 << 0 << 100;
    QTest::newRow("Date") << 2 << 0 << 175;
    QTest::newRow("Phrase") << 3 << 0 << 400;
    QTest::newRow("Backwards") << 4 << 400 << 0;
}

void TestColumnLayout::commandShowsAndHides()
{
    QFETCH(int, column);
    QFETCH(int, toggledWidth);
    QFETCH(int, restoredWidth);

    CFixture fixture;
    const int nID = columnCommands[column];
    const bool bShownBefore = fixture.Checked(nID);

    QVERIFY(fixture.m_router.Execute(nID));
    QCOMPARE(fixture.List().GetColumnWidth(column), toggledWidth);
    QCOMPARE(fixture.Checked(nID), !bShownBefore);
    QVERIFY(fixture.m_router.QueryState(nID).m_bEnabled);
    // A hidden column keeps its place.
    QCOMPARE(fixture.Header()->visualIndex(column), column);
    QVERIFY(!fixture.Header()->isSectionHidden(column));

    QVERIFY(fixture.m_router.Execute(nID));
    QCOMPARE(fixture.List().GetColumnWidth(column), restoredWidth);
    QCOMPARE(fixture.Checked(nID), bShownBefore);
    QVERIFY(!fixture.m_doc.IsModified());
}

void TestColumnLayout::everyCommandAppliesEveryWidth()
{
    CFixture fixture;
    fixture.List().SetColumnWidth(0, 50);
    fixture.List().SetColumnWidth(2, 33);
    QVERIFY(fixture.m_router.Execute(ID_VIEW_BACKWARDSCOLUMN));
    QCOMPARE(fixture.Widths(), (CWidths{21, 100, 175, 400, 400}));
}

void TestColumnLayout::widthGoesToTheListAs16Bits()
{
    CColumnLayout layout;
    layout.RememberWidth(ColumnPhrase, 0x10000 + 250);
    QCOMPARE(layout.GetWidth(ColumnPhrase), 250);
    layout.RememberWidth(ColumnQuestion, 50);
    QCOMPARE(layout.GetWidth(ColumnQuestion), 21);
}

void TestColumnLayout::draggedWidthIsRemembered()
{
    CFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.m_window));
    fixture.DragDivider(3, -150);
    QCOMPARE(fixture.List().GetColumnWidth(3), 250);
    QCOMPARE(fixture.m_view.GetColumnLayout().GetRememberedWidth(ColumnPhrase), 250);
    QCOMPARE(fixture.m_view.GetSortCycle().GetState(), CSortCycle::None);

    QVERIFY(fixture.m_router.Execute(ID_VIEW_PHRASECOLUMN));
    QCOMPARE(fixture.List().GetColumnWidth(3), 0);
    QVERIFY(fixture.m_router.Execute(ID_VIEW_PHRASECOLUMN));
    QCOMPARE(fixture.List().GetColumnWidth(3), 250);
    QVERIFY(!fixture.m_doc.IsModified());
}

void TestColumnLayout::refusedDrags_data()
{
    QTest::addColumn<int>("hiddenColumn"); // -1 for none
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("fromLeftOfNext");

    QTest::newRow("? shown") << -1 << 0 << false;
    QTest::newRow("? hidden") << 0 << 0 << true;
    QTest::newRow("Time hidden, from its right") << 1 << 1 << true;
    QTest::newRow("Date hidden, from its right") << 2 << 2 << true;
}

void TestColumnLayout::refusedDrags()
{
    QFETCH(int, hiddenColumn);
    QFETCH(int, column);
    QFETCH(bool, fromLeftOfNext);

    CFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.m_window));
    if (hiddenColumn >= 0)
        QVERIFY(fixture.m_router.Execute(columnCommands[hiddenColumn]));
    const CWidths before = fixture.Widths();
    const int nRemembered = fixture.m_view.GetColumnLayout().GetRememberedWidth(column);

    if (fromLeftOfNext)
        fixture.DragFromLeftOf(column + 1, 80);
    else
        fixture.DragDivider(column, 80);

    QCOMPARE(fixture.Widths(), before);
    if (column > 0)
        QCOMPARE(fixture.m_view.GetColumnLayout().GetRememberedWidth(column), nRemembered);
    // The swallowed press is no header click either.
    QCOMPARE(fixture.m_view.GetSortCycle().GetState(), CSortCycle::None);

    // The column comes back with its own width.
    if (hiddenColumn >= 0)
        QVERIFY(fixture.m_router.Execute(columnCommands[hiddenColumn]));
    QCOMPARE(fixture.List().GetColumnWidth(column), column == 0 ? 21 : nRemembered);
}

void TestColumnLayout::movedColumnKeepsItsIndex()
{
    CFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.m_window));
    QHeaderView* const pHeader = fixture.Header();
    pHeader->moveSection(3, 1); // Phrase now stands right of "?"
    QCOMPARE(pHeader->logicalIndex(1), 3);

    const QPoint ptPhrase(pHeader->sectionViewportPosition(3) + 30, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, ptPhrase);
    QCOMPARE(fixture.m_view.GetSortCycle().GetColumn(), 3);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, ptPhrase);
    QCOMPARE(fixture.m_view.GetSortCycle().GetState(), CSortCycle::Ascending);
    QStringList order;
    for (int i = 0; i < fixture.List().GetItemCount(); ++i)
        order.append(fixture.List().PhraseAt(i)->m_strPhrase.ToString());
    QCOMPARE(order, (QStringList{"one", "three", "two"}));

    fixture.DragDivider(3, -100);
    QCOMPARE(fixture.m_view.GetColumnLayout().GetRememberedWidth(ColumnPhrase), 300);
    QCOMPARE(fixture.m_view.GetColumnLayout().GetRememberedWidth(ColumnTime), 100);

    QVERIFY(fixture.m_router.Execute(ID_VIEW_PHRASECOLUMN));
    QCOMPARE(fixture.Widths(), (CWidths{21, 100, 175, 0, 0}));
    QCOMPARE(pHeader->visualIndex(3), 1);
    QVERIFY(fixture.m_router.Execute(ID_VIEW_PHRASECOLUMN));
    QCOMPARE(fixture.Widths(), (CWidths{21, 100, 175, 300, 0}));

    // Time, hidden at place 2, refuses a drag by its own flag, not by the flag of column 2.
    QVERIFY(fixture.m_router.Execute(ID_VIEW_TIMECOLUMN));
    fixture.DragFromLeftOf(2, 60);
    QCOMPARE(fixture.Widths(), (CWidths{21, 0, 175, 300, 0}));
    QCOMPARE(fixture.m_view.GetColumnLayout().GetRememberedWidth(ColumnTime), 100);
}

QTEST_MAIN(TestColumnLayout)
#include "tst_columnlayout.moc"
