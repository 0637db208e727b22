#include "ListCtrl.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <random>
#include <vector>

namespace {

// What the list told its owner.
class CRecorder : public CListCtrlNotify
{
public:
    void OnListItemChanged(const NMLISTVIEW& nm) override { m_changes.push_back(nm); }
    void OnListClick(const QPoint& ptAction) override { m_clicks.push_back(ptAction); }
    void OnListDblClick(int iItem) override { m_dblClicks.push_back(iItem); }

    std::vector<NMLISTVIEW> m_changes;
    std::vector<QPoint> m_clicks;
    std::vector<int> m_dblClicks;
};

// A list that refuses divider drags of the columns it is told to and records the header's news.
class CTrackingList : public CListCtrl
{
public:
    std::vector<int> m_refused;
    std::vector<int> m_begun;
    std::vector<std::pair<int, int>> m_ended; // column, width when the drag ended
    std::vector<int> m_clicked;

protected:
    bool OnHeaderBeginTrack(int iItem) override
    {
        m_begun.push_back(iItem);
        return std::find(m_refused.begin(), m_refused.end(), iItem) != m_refused.end();
    }
    void OnHeaderEndTrack(int iItem) override { m_ended.emplace_back(iItem, GetColumnWidth(iItem)); }
    void OnHeaderItemClick(int iItem) override { m_clicked.push_back(iItem); }
};

// A shown list of five columns whose row texts are "row data/column", with a model tester.
struct CFixture
{
    explicit CFixture(int nRows = 0)
    {
        m_list.SetNotify(&m_recorder);
        m_list.SetTextCallback([](int, int nSubItem, LPARAM lParam) {
            return QStringLiteral("%1/%2").arg(lParam).arg(nSubItem);
        });
        m_list.InsertColumn(0, QStringLiteral("?"), 21);
        m_list.InsertColumn(1, QStringLiteral("One"), 100);
        m_list.InsertColumn(2, QStringLiteral("Two"), 100);
        m_list.InsertColumn(3, QStringLiteral("Three"), 100);
        m_list.InsertColumn(4, QStringLiteral("Four"), 0);
        for (int i = 0; i < nRows; ++i)
            m_list.SetItemData(m_list.InsertItem(i), i + 1);
        // Attached after the rows: it walks the whole model on every change.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_list.resize(400, 300);
        m_list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_list));
        QApplication::processEvents();
    }

    std::vector<LPARAM> Data() const
    {
        std::vector<LPARAM> data;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            data.push_back(m_list.GetItemData(i));
        return data;
    }

    // The centre of a row's cell in the given column, in the rows' client coordinates.
    QPoint Cell(int nItem, int nColumn) const
    {
        const QRect rect = m_list.visualRect(m_list.model()->index(nItem, nColumn));
        return rect.center();
    }

    CTrackingList m_list;
    CRecorder m_recorder;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void SendMouse(QWidget* pWidget, QEvent::Type type, const QPoint& pt, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pt, pWidget->mapToGlobal(pt), button, buttons, modifiers);
    QApplication::sendEvent(pWidget, &event);
}

void Click(QWidget* pWidget, const QPoint& pt, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(pWidget, QEvent::MouseButtonPress, pt, Qt::LeftButton, modifiers);
    SendMouse(pWidget, QEvent::MouseButtonRelease, pt, Qt::NoButton, modifiers);
}

// As the window system delivers a double-click.
void DoubleClick(QWidget* pWidget, const QPoint& pt)
{
    Click(pWidget, pt);
    SendMouse(pWidget, QEvent::MouseButtonDblClick, pt, Qt::LeftButton);
    SendMouse(pWidget, QEvent::MouseButtonRelease, pt, Qt::NoButton);
}

std::vector<int> SelectedRows(const CListCtrl& list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (list.GetItemState(i, LVIS_SELECTED))
            rows.push_back(i);
    }
    return rows;
}

} // namespace

class TestListCtrl : public QObject
{
    Q_OBJECT

private slots:
    void insertAndDeleteMoveTheRows();
    void deleteItems_data();
    void deleteItems();
    void redrawOffBatchesChangesIntoOneReset();
    void stateChangesNotifyTheOwner();
    void checkBoxFollowsClickSpaceAndModel();
    void mouseSelection();
    void keyboardSelection();
    void hitTestAndEnsureVisible();
    void paintingAsksOnlyForShownRows();
    void sortKeepsEveryRow_data();
    void sortKeepsEveryRow();
    void sortIsStableAndReadsRowsAsTheyStood();
    void columnsAndHeader();
    void headerDividerDragsAskFirst();
};

void TestListCtrl::insertAndDeleteMoveTheRows()
{
    CFixture f(3); // 1 2 3
    QCOMPARE(f.m_list.InsertItem(0), 0);
    f.m_list.SetItemData(0, 10);
    QCOMPARE(f.m_list.InsertItem(99), 4); // past the end: appended
    f.m_list.SetItemData(4, 40);
    QCOMPARE(f.m_list.InsertItem(2), 2);
    f.m_list.SetItemData(2, 20);
    QCOMPARE(f.m_list.InsertItem(-1), -1);
    QCOMPARE(f.Data(), (std::vector<LPARAM>{10, 1, 20, 2, 3, 40}));
    QCOMPARE(f.m_list.GetItemState(2, LVIS_STATEIMAGEMASK | LVIS_SELECTED), LVIS_UNCHECKED);

    QVERIFY(f.m_list.DeleteItem(0));
    QVERIFY(f.m_list.DeleteItem(4));
    QVERIFY(!f.m_list.DeleteItem(4));
    QVERIFY(!f.m_list.DeleteItem(-1));
    QCOMPARE(f.Data(), (std::vector<LPARAM>{1, 20, 2, 3}));
    QCOMPARE(f.m_list.GetItemText(1, 3), QStringLiteral("20/3"));
    // Missing rows read as nothing.
    QCOMPARE(f.m_list.GetItemData(-1), LPARAM(0));
    QCOMPARE(f.m_list.GetItemData(4), LPARAM(0));
    QCOMPARE(f.m_list.GetItemText(4, 1), QString());
    QCOMPARE(f.m_list.GetItemText(0, 5), QString());
    QCOMPARE(f.m_list.GetItemState(4, ~0u), 0u);

    // Many rows in at the top and out again at either end: each stays where the index says. (The
    // model tester walks the whole model on each change, too slow for this.)
    f.m_tester.reset();
    for (int i = 0; i < 5000; ++i)
        f.m_list.SetItemData(f.m_list.InsertItem(0), 100 + i);
    QCOMPARE(f.m_list.GetItemData(0), LPARAM(5099));
    QCOMPARE(f.m_list.GetItemData(5000), LPARAM(1));
    for (int i = 0; i < 2500; ++i)
        f.m_list.DeleteItem(0);
    f.m_list.DeleteItem(f.m_list.GetItemCount() - 1);
    QCOMPARE(f.m_list.GetItemCount(), 2503);
    QCOMPARE(f.m_list.GetItemData(0), LPARAM(2599));
    QCOMPARE(f.m_list.GetItemData(2502), LPARAM(2));

    QVERIFY(f.m_list.DeleteAllItems());
    QCOMPARE(f.m_list.GetItemCount(), 0);
    QCOMPARE(f.m_list.GetSelectedCount(), 0);
}

void TestListCtrl::deleteItems_data()
{
    QTest::addColumn<std::vector<int>>("items");
    QTest::addColumn<std::vector<LPARAM>>("remaining");
    QTest::addColumn<int>("nSelected");

    // Rows 1 to 8, rows 2, 4 and 6 (indexes 1, 3, 5) selected.
    QTest::newRow("one run") << std::vector<int>{2, 3, 4} << std::vector<LPARAM>{1, 2, 6, 7, 8} << 2;
    QTest::newRow("scattered, any order")
        << std::vector<int>{7, 0, 3} << std::vector<LPARAM>{2, 3, 5, 6, 7} << 2;
    QTest::newRow("duplicates and strays")
        << std::vector<int>{5, 5, -1, 8, 100} << std::vector<LPARAM>{1, 2, 3, 4, 5, 7, 8} << 2;
    QTest::newRow("every row") << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7} << std::vector<LPARAM>{} << 0;
    QTest::newRow("none") << std::vector<int>{} << std::vector<LPARAM>{1, 2, 3, 4, 5, 6, 7, 8} << 3;
}

void TestListCtrl::deleteItems()
{
    QFETCH(std::vector<int>, items);
    QFETCH(std::vector<LPARAM>, remaining);
    QFETCH(int, nSelected);

    CFixture f(8);
    for (const int i : {1, 3, 5})
        f.m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    f.m_list.DeleteItems(items);
    QCOMPARE(f.Data(), remaining);
    QCOMPARE(f.m_list.GetSelectedCount(), nSelected);
    QCOMPARE(int(SelectedRows(f.m_list).size()), nSelected);
}

void TestListCtrl::redrawOffBatchesChangesIntoOneReset()
{
    CFixture f(2);
    QSignalSpy resets(f.m_list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(f.m_list.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(f.m_list.model(), &QAbstractItemModel::dataChanged);

    f.m_list.SetRedraw(false);
    f.m_list.DeleteAllItems();
    f.m_list.SetItemCount(1000);
    for (int i = 0; i < 1000; ++i) {
        const int nItem = f.m_list.InsertItem(0);
        f.m_list.SetItemData(nItem, i + 1);
        f.m_list.SetCheck(nItem, i % 2 == 0);
        f.m_list.RedrawItems(nItem, nItem);
    }
    QCOMPARE(resets.count(), 0);
    f.m_list.SetRedraw(true);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.m_list.GetItemCount(), 1000);
    QCOMPARE(f.m_list.GetItemData(0), LPARAM(1000));
    QVERIFY(f.m_list.GetCheck(999));
    QVERIFY(!f.m_list.GetCheck(998));

    // With redraw on, changes are signalled one by one again.
    f.m_list.InsertItem(0);
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(resets.count(), 1);
}

void TestListCtrl::stateChangesNotifyTheOwner()
{
    CFixture f(4);
    std::vector<NMLISTVIEW>& changes = f.m_recorder.m_changes;

    QVERIFY(f.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    QCOMPARE(f.m_list.GetSelectedCount(), 1);
    QCOMPARE(int(changes.size()), 1);
    QCOMPARE(changes[0].iItem, 1);
    QCOMPARE(changes[0].uNewState, LVIS_SELECTED | LVIS_UNCHECKED);
    QCOMPARE(changes[0].uOldState, LVIS_UNCHECKED);
    QCOMPARE(changes[0].uChanged, LVIF_STATE);

    // No change, no notification; selecting again counts once.
    QVERIFY(f.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    QVERIFY(f.m_list.SetCheck(2, false));
    QCOMPARE(int(changes.size()), 1);
    QCOMPARE(f.m_list.GetSelectedCount(), 1);

    QVERIFY(f.m_list.SetItemState(2, LVIS_CHECKED, LVIS_STATEIMAGEMASK));
    QVERIFY(f.m_list.GetCheck(2));
    QCOMPARE(changes.back().uNewState, LVIS_CHECKED);
    QCOMPARE(f.m_list.GetItemState(2, LVIS_STATEIMAGEMASK), LVIS_CHECKED);
    // The selection bit alone leaves the box as it is.
    QVERIFY(f.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    QVERIFY(f.m_list.GetCheck(2));
    QCOMPARE(changes.back().uNewState, LVIS_CHECKED | LVIS_SELECTED);

    // Item data and texts report no state.
    const std::size_t nBefore = changes.size();
    f.m_list.SetItemData(3, 77);
    f.m_list.RedrawItems(0, 3);
    QCOMPARE(changes.size(), nBefore);

    // Row -1 is every row; only the rows that change are told.
    QVERIFY(f.m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED));
    QCOMPARE(f.m_list.GetSelectedCount(), 4);
    QCOMPARE(changes.size(), nBefore + 2);
    QVERIFY(f.m_list.SetItemState(-1, 0, LVIS_SELECTED));
    QCOMPARE(f.m_list.GetSelectedCount(), 0);
    QVERIFY(f.m_list.GetCheck(2));
    QVERIFY(!f.m_list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED));
    QVERIFY(!f.m_list.SetCheck(-5));

    // The focus moves from row to row, the row losing it told first.
    changes.clear();
    f.m_list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    f.m_list.SetItemState(3, LVIS_FOCUSED, LVIS_FOCUSED);
    QCOMPARE(int(changes.size()), 3);
    QCOMPARE(changes[1].iItem, 0);
    QCOMPARE(changes[1].uNewState & LVIS_FOCUSED, 0u);
    QCOMPARE(changes[2].iItem, 3);
    QCOMPARE(changes[2].uNewState & LVIS_FOCUSED, LVIS_FOCUSED);
    QCOMPARE(f.m_list.GetItemState(0, LVIS_FOCUSED), 0u);
}

void TestListCtrl::checkBoxFollowsClickSpaceAndModel()
{
    CFixture f(3);
    std::vector<NMLISTVIEW>& changes = f.m_recorder.m_changes;
    QWidget* const pViewport = f.m_list.viewport();

    // A click on the box toggles it and leaves the selection alone.
    const QPoint box(f.m_list.visualRect(f.m_list.model()->index(1, 0)).left() + 8, f.Cell(1, 0).y());
    unsigned nFlags = 0;
    QCOMPARE(f.m_list.HitTest(box, &nFlags), 1);
    QCOMPARE(nFlags, LVHT_ONITEMSTATEICON);
    Click(pViewport, box);
    QVERIFY(f.m_list.GetCheck(1));
    QCOMPARE(changes.back().iItem, 1);
    QCOMPARE(changes.back().uNewState & LVIS_STATEIMAGEMASK, LVIS_CHECKED);
    QCOMPARE(f.m_list.GetSelectedCount(), 0);
    QCOMPARE(f.m_recorder.m_clicks.back(), box);
    Click(pViewport, box);
    QVERIFY(!f.m_list.GetCheck(1));

    // The space bar toggles the box of the focused row; with Control it toggles the selection.
    Click(pViewport, f.Cell(2, 3));
    QCOMPARE(SelectedRows(f.m_list), std::vector<int>{2});
    QTest::keyClick(&f.m_list, Qt::Key_Space);
    QVERIFY(f.m_list.GetCheck(2));
    QCOMPARE(changes.back().uNewState & LVIS_STATEIMAGEMASK, LVIS_CHECKED);
    QTest::keyClick(&f.m_list, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(f.m_list.GetCheck(2));
    QCOMPARE(f.m_list.GetSelectedCount(), 0);

    // The model's check state goes through the list, so the owner hears of it.
    QAbstractItemModel* const pModel = f.m_list.model();
    QCOMPARE(pModel->data(pModel->index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(pModel->setData(pModel->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(f.m_list.GetCheck(0));
    QCOMPARE(changes.back().iItem, 0);
    QVERIFY(pModel->flags(pModel->index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!pModel->setData(pModel->index(0, 1), Qt::Checked, Qt::CheckStateRole));
}

void TestListCtrl::mouseSelection()
{
    CFixture f(6);
    QWidget* const pViewport = f.m_list.viewport();

    Click(pViewport, f.Cell(1, 2));
    QCOMPARE(SelectedRows(f.m_list), std::vector<int>{1});
    QCOMPARE(f.m_list.GetItemState(1, LVIS_FOCUSED), LVIS_FOCUSED);
    Click(pViewport, f.Cell(3, 2), Qt::ControlModifier);
    QCOMPARE(SelectedRows(f.m_list), (std::vector<int>{1, 3}));
    Click(pViewport, f.Cell(1, 2), Qt::ControlModifier);
    QCOMPARE(SelectedRows(f.m_list), std::vector<int>{3});
    // Shift extends from the anchor, the row last clicked.
    Click(pViewport, f.Cell(5, 1), Qt::ShiftModifier);
    QCOMPARE(SelectedRows(f.m_list), (std::vector<int>{1, 2, 3, 4, 5}));
    Click(pViewport, f.Cell(2, 1), Qt::ShiftModifier);
    QCOMPARE(SelectedRows(f.m_list), (std::vector<int>{1, 2}));
    QCOMPARE(f.m_list.GetSelectedCount(), 2);
    Click(pViewport, f.Cell(4, 3));
    QCOMPARE(SelectedRows(f.m_list), std::vector<int>{4});

    // Below the last row: nothing is hit and a plain click selects nothing.
    const QPoint below(f.Cell(0, 2).x(), f.Cell(5, 2).y() + 100);
    unsigned nFlags = 0;
    QCOMPARE(f.m_list.HitTest(below, &nFlags), -1);
    QCOMPARE(nFlags, LVHT_NOWHERE);
    Click(pViewport, below);
    QCOMPARE(f.m_list.GetSelectedCount(), 0);
    QCOMPARE(f.m_recorder.m_clicks.back(), below);

    // Double-clicks report the row, or -1 below the last row; the second click is no NM_CLICK.
    const std::size_t nClicks = f.m_recorder.m_clicks.size();
    DoubleClick(pViewport, f.Cell(2, 3));
    DoubleClick(pViewport, below);
    QCOMPARE(f.m_recorder.m_dblClicks, (std::vector<int>{2, -1}));
    QCOMPARE(f.m_recorder.m_clicks.size(), nClicks + 2);
}

void TestListCtrl::keyboardSelection()
{
    CFixture f(100);
    f.m_list.setFocus();
    QTest::keyClick(&f.m_list, Qt::Key_Down);
    QCOMPARE(SelectedRows(f.m_list), std::vector<int>{0});
    QTest::keyClick(&f.m_list, Qt::Key_Down);
    QTest::keyClick(&f.m_list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&f.m_list, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(SelectedRows(f.m_list), (std::vector<int>{1, 2, 3}));
    // Control moves the focus alone; Control+Space adds the focused row.
    QTest::keyClick(&f.m_list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&f.m_list, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(f.m_list.GetItemState(5, LVIS_FOCUSED), LVIS_FOCUSED);
    QTest::keyClick(&f.m_list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(SelectedRows(f.m_list), (std::vector<int>{1, 2, 3, 5}));
    QTest::keyClick(&f.m_list, Qt::Key_Up);
    QCOMPARE(SelectedRows(f.m_list), std::vector<int>{4});

    QTest::keyClick(&f.m_list, Qt::Key_End);
    QCOMPARE(SelectedRows(f.m_list), std::vector<int>{99});
    QScrollBar* const pBar = f.m_list.verticalScrollBar();
    QCOMPARE(pBar->value(), pBar->maximum());
    QTest::keyClick(&f.m_list, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(f.m_list.GetSelectedCount(), 100);
    QCOMPARE(pBar->value(), 0);
    // Page Down goes to the last wholly visible row, then a page further.
    QTest::keyClick(&f.m_list, Qt::Key_PageDown);
    const std::vector<int> page = SelectedRows(f.m_list);
    QCOMPARE(int(page.size()), 1);
    QVERIFY(page[0] > 3);
    QTest::keyClick(&f.m_list, Qt::Key_PageDown);
    QVERIFY(SelectedRows(f.m_list)[0] > page[0]);
    unsigned nFlags = 0;
    const int nShownBottom = f.m_list.HitTest(QPoint(50, f.m_list.viewport()->height() - 1), &nFlags);
    QVERIFY(SelectedRows(f.m_list)[0] <= nShownBottom);
}

void TestListCtrl::hitTestAndEnsureVisible()
{
    CFixture f(1000);
    const int nRowHeight = f.m_list.visualRect(f.m_list.model()->index(0, 1)).height();
    QVERIFY(nRowHeight > 0);
    unsigned nFlags = 0;
    QCOMPARE(f.m_list.HitTest(QPoint(50, nRowHeight * 3 + 1), &nFlags), 3);
    QCOMPARE(nFlags, LVHT_ONITEMLABEL);
    QVERIFY(nFlags & LVHT_ONITEM);
    // Right of the last column there is no row.
    QCOMPARE(f.m_list.HitTest(QPoint(330, 5), &nFlags), -1);
    QCOMPARE(nFlags, LVHT_NOWHERE);

    QVERIFY(f.m_list.EnsureVisible(500, false));
    const QRect row = f.m_list.visualRect(f.m_list.model()->index(500, 1));
    QVERIFY2(row.top() >= 0 && row.bottom() < f.m_list.viewport()->height(), "row 500 not wholly visible");
    QCOMPARE(f.m_list.HitTest(QPoint(50, row.center().y())), 500);
    // Partly visible is enough when asked so; otherwise the row is brought in whole.
    const int nHalfHidden = 500 * nRowHeight + nRowHeight / 2;
    f.m_list.verticalScrollBar()->setValue(nHalfHidden);
    QVERIFY(f.m_list.EnsureVisible(500, true));
    QCOMPARE(f.m_list.verticalScrollBar()->value(), nHalfHidden);
    QVERIFY(f.m_list.EnsureVisible(500, false));
    QCOMPARE(f.m_list.visualRect(f.m_list.model()->index(500, 1)).top(), 0);
    QVERIFY(f.m_list.EnsureVisible(0, false));
    QCOMPARE(f.m_list.verticalScrollBar()->value(), 0);
    QVERIFY(!f.m_list.EnsureVisible(1000, false));

    // Rows just added at the end can be scrolled to at once.
    f.m_tester.reset();
    for (int i = 0; i < 500; ++i)
        f.m_list.InsertItem(f.m_list.GetItemCount());
    QVERIFY(f.m_list.EnsureVisible(1499, false));
    QCOMPARE(f.m_list.HitTest(QPoint(50, f.m_list.viewport()->height() - 2)), 1499);
}

void TestListCtrl::paintingAsksOnlyForShownRows()
{
    CFixture f;
    f.m_tester.reset();
    f.m_list.SetRedraw(false);
    for (int i = 0; i < 100000; ++i)
        f.m_list.SetItemData(f.m_list.InsertItem(0), i);
    f.m_list.SetRedraw(true);
    int nAsked = 0;
    f.m_list.SetTextCallback([&nAsked](int, int, LPARAM) {
        ++nAsked;
        return QStringLiteral("text");
    });
    const int nRowHeight = f.m_list.visualRect(f.m_list.model()->index(0, 1)).height();
    const int nShown = f.m_list.viewport()->height() / nRowHeight + 2;
    for (const int nRow : {0, 50000, 99999}) {
        QVERIFY(f.m_list.EnsureVisible(nRow, false));
        QApplication::processEvents();
        nAsked = 0;
        f.m_list.viewport()->repaint();
        QVERIFY2(nAsked > 0, "nothing painted");
        // Columns 1 to 3 have width; column 0 may be asked too.
        QVERIFY2(nAsked <= nShown * 4, qPrintable(QStringLiteral("%1 texts asked").arg(nAsked)));
    }
}

using Comparison = int (*)(LPARAM, LPARAM, LPARAM);

namespace {

// lParamSort is the list; rows compare by their item data.
int CompareData(LPARAM i1, LPARAM i2, LPARAM lParamSort)
{
    const auto* pList = reinterpret_cast<const CListCtrl*>(lParamSort);
    const LPARAM a = pList->GetItemData(int(i1));
    const LPARAM b = pList->GetItemData(int(i2));
    return a < b ? -1 : a > b ? 1 : 0;
}

int CompareRandomly(LPARAM, LPARAM, LPARAM)
{
    static std::mt19937 engine(12345);
    return int(engine() % 3) - 1;
}

int CompareAlwaysFirst(LPARAM, LPARAM, LPARAM)
{
    return -1;
}

// As the date comparisons with values that are no consistent order: multiples of 3 answer 1
// against anything, in both orders.
int CompareInconsistently(LPARAM i1, LPARAM i2, LPARAM lParamSort)
{
    const auto* pList = reinterpret_cast<const CListCtrl*>(lParamSort);
    const LPARAM a = pList->GetItemData(int(i1));
    const LPARAM b = pList->GetItemData(int(i2));
    if (a % 3 == 0 || b % 3 == 0)
        return 1;
    return CompareData(i1, i2, lParamSort);
}

} // namespace

void TestListCtrl::sortKeepsEveryRow_data()
{
    QTest::addColumn<Comparison>("compare");
    QTest::addColumn<int>("nRows");
    QTest::newRow("random answers, few rows") << Comparison(CompareRandomly) << 12;
    QTest::newRow("random answers, 17 rows") << Comparison(CompareRandomly) << 17;
    QTest::newRow("random answers, 1025 rows") << Comparison(CompareRandomly) << 1025;
    QTest::newRow("random answers, many rows") << Comparison(CompareRandomly) << 3000;
    QTest::newRow("always first") << Comparison(CompareAlwaysFirst) << 100;
    QTest::newRow("inconsistent for some values") << Comparison(CompareInconsistently) << 500;
    QTest::newRow("consistent") << Comparison(CompareData) << 500;
}

void TestListCtrl::sortKeepsEveryRow()
{
    QFETCH(Comparison, compare);
    QFETCH(int, nRows);

    CFixture f;
    std::mt19937 engine(7);
    f.m_list.SetRedraw(false);
    for (int i = 0; i < nRows; ++i) {
        const int nItem = f.m_list.InsertItem(i);
        f.m_list.SetItemData(nItem, LPARAM(engine() % 1000) * 10000 + i);
        f.m_list.SetCheck(nItem, i % 4 == 0);
        f.m_list.SetItemState(nItem, i % 5 == 0 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    f.m_list.SetRedraw(true);
    const int nFocusData = int(f.m_list.GetItemData(7));
    f.m_list.SetItemState(7, LVIS_FOCUSED, LVIS_FOCUSED);
    const int nSelected = f.m_list.GetSelectedCount();
    QSignalSpy resets(f.m_list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(f.m_list.model(), &QAbstractItemModel::layoutChanged);

    QVERIFY(f.m_list.SortItemsEx(compare, reinterpret_cast<LPARAM>(&f.m_list)));

    QCOMPARE(resets.count(), 0);
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(f.m_list.GetItemCount(), nRows);
    QCOMPARE(f.m_list.GetSelectedCount(), nSelected);
    std::vector<bool> seen(std::size_t(nRows), false);
    for (int i = 0; i < nRows; ++i) {
        const LPARAM lParam = f.m_list.GetItemData(i);
        const int nOriginal = int(lParam % 10000);
        QVERIFY2(!seen[std::size_t(nOriginal)], "a row came out twice");
        seen[std::size_t(nOriginal)] = true;
        // Check box and selection went with the row.
        QCOMPARE(f.m_list.GetCheck(i), nOriginal % 4 == 0);
        QCOMPARE(bool(f.m_list.GetItemState(i, LVIS_SELECTED)), nOriginal % 5 == 0);
        QCOMPARE(bool(f.m_list.GetItemState(i, LVIS_FOCUSED)), lParam == nFocusData);
    }
    if (compare == CompareData) {
        for (int i = 1; i < nRows; ++i)
            QVERIFY(f.m_list.GetItemData(i - 1) <= f.m_list.GetItemData(i));
    }
}

namespace {

struct CSortProbe
{
    const CListCtrl* pList = nullptr;
    std::vector<LPARAM> before;
    bool bRowsAsTheyStood = true;
};

// Rows compare by item data divided by 1000, so many tie; each comparison checks that the indexes
// it gets still read the data that stood there when the sort began.
int CompareThousands(LPARAM i1, LPARAM i2, LPARAM lParamSort)
{
    auto* pProbe = reinterpret_cast<CSortProbe*>(lParamSort);
    const LPARAM a = pProbe->pList->GetItemData(int(i1));
    const LPARAM b = pProbe->pList->GetItemData(int(i2));
    if (a != pProbe->before[std::size_t(i1)] || b != pProbe->before[std::size_t(i2)])
        pProbe->bRowsAsTheyStood = false;
    return int(a / 1000) - int(b / 1000);
}

} // namespace

void TestListCtrl::sortIsStableAndReadsRowsAsTheyStood()
{
    CFixture f;
    // Key times 1000 plus the row's first index.
    for (int i = 0; i < 200; ++i)
        f.m_list.SetItemData(f.m_list.InsertItem(i), LPARAM((199 - i) % 7) * 1000 + i);
    CSortProbe probe{&f.m_list, f.Data()};
    QVERIFY(f.m_list.SortItemsEx(CompareThousands, reinterpret_cast<LPARAM>(&probe)));
    QVERIFY(probe.bRowsAsTheyStood);
    // Ties keep the order they had.
    const std::vector<LPARAM> after = f.Data();
    for (std::size_t i = 1; i < after.size(); ++i) {
        QVERIFY(after[i - 1] / 1000 <= after[i] / 1000);
        if (after[i - 1] / 1000 == after[i] / 1000)
            QVERIFY(after[i - 1] % 1000 < after[i] % 1000);
    }
    QVERIFY(!f.m_list.SortItemsEx(nullptr, 0));
}

void TestListCtrl::columnsAndHeader()
{
    CFixture f(3);
    QHeaderView* const pHeader = f.m_list.GetHeaderCtrl();
    QCOMPARE(pHeader->count(), 5);
    QCOMPARE(f.m_list.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Two"));
    QCOMPARE(f.m_list.GetColumnWidth(0), 21);
    QCOMPARE(f.m_list.GetColumnWidth(4), 0);
    QCOMPARE(f.m_list.GetColumnWidth(5), 0);
    QVERIFY(f.m_list.SetColumnWidth(1, 7));
    QCOMPARE(f.m_list.GetColumnWidth(1), 7);
    QVERIFY(!f.m_list.SetColumnWidth(5, 7));
    QVERIFY(!f.m_list.SetColumnWidth(1, -1));
    QVERIFY(pHeader->sectionsMovable());
    QVERIFY(f.m_list.verticalHeader()->isHidden());
    QVERIFY(f.m_list.showGrid());

    // A click on a header reports the column's own index, also after it was dragged elsewhere.
    pHeader->moveSection(3, 0);
    const QPoint centre(pHeader->sectionViewportPosition(3) + 50, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(f.m_list.m_clicked, std::vector<int>{3});
    // The rows paint the moved column first.
    QCOMPARE(f.m_list.HitTest(QPoint(10, 2)), 0);
    QCOMPARE(f.m_list.indexAt(QPoint(10, 2)).column(), 3);
}

void TestListCtrl::headerDividerDragsAskFirst()
{
    CFixture f(3);
    f.m_list.m_refused = {0};
    QHeaderView* const pHeader = f.m_list.GetHeaderCtrl();
    QWidget* const pHeaderViewport = pHeader->viewport();
    const int y = pHeader->height() / 2;
    auto rightEdge = [&](int nColumn) {
        return pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) - 1;
    };

    // Column 0's divider: refused, the width stays and no end is reported.
    const int x0 = rightEdge(0);
    SendMouse(pHeaderViewport, QEvent::MouseButtonPress, QPoint(x0, y), Qt::LeftButton);
    SendMouse(pHeaderViewport, QEvent::MouseMove, QPoint(x0 + 40, y), Qt::LeftButton);
    SendMouse(pHeaderViewport, QEvent::MouseButtonRelease, QPoint(x0 + 40, y), Qt::NoButton);
    QCOMPARE(f.m_list.m_begun, std::vector<int>{0});
    QCOMPARE(f.m_list.GetColumnWidth(0), 21);
    QVERIFY(f.m_list.m_ended.empty());
    QVERIFY(f.m_list.m_clicked.empty());

    // Column 1's divider: the drag goes through and ends with the new width in the header.
    const int x1 = rightEdge(1);
    SendMouse(pHeaderViewport, QEvent::MouseButtonPress, QPoint(x1, y), Qt::LeftButton);
    SendMouse(pHeaderViewport, QEvent::MouseMove, QPoint(x1 + 30, y), Qt::LeftButton);
    SendMouse(pHeaderViewport, QEvent::MouseButtonRelease, QPoint(x1 + 30, y), Qt::NoButton);
    QCOMPARE(f.m_list.m_begun, (std::vector<int>{0, 1}));
    QCOMPARE(f.m_list.GetColumnWidth(1), 130);
    QCOMPARE(f.m_list.m_ended, (std::vector<std::pair<int, int>>{{1, 130}}));

    // A column of width 0 is found at the left grip of the column after it, and may refuse too.
    f.m_list.m_refused.push_back(2);
    QVERIFY(f.m_list.SetColumnWidth(2, 0));
    const int x3 = pHeader->sectionViewportPosition(3) + 1;
    SendMouse(pHeaderViewport, QEvent::MouseButtonPress, QPoint(x3, y), Qt::LeftButton);
    SendMouse(pHeaderViewport, QEvent::MouseMove, QPoint(x3 + 50, y), Qt::LeftButton);
    SendMouse(pHeaderViewport, QEvent::MouseButtonRelease, QPoint(x3 + 50, y), Qt::NoButton);
    QCOMPARE(f.m_list.m_begun.back(), 2);
    QCOMPARE(f.m_list.GetColumnWidth(2), 0);
    QCOMPARE(f.m_list.GetColumnWidth(3), 100);

    // A double-click on a refused divider does not fit the column to its contents; on an accepted
    // one it does, and the new width is reported as at the end of a drag.
    DoubleClick(pHeaderViewport, QPoint(x0, y));
    QCOMPARE(f.m_list.GetColumnWidth(0), 21);
    QCOMPARE(int(f.m_list.m_ended.size()), 1);
    DoubleClick(pHeaderViewport, QPoint(rightEdge(1), y));
    QVERIFY(f.m_list.GetColumnWidth(1) < 130);
    QCOMPARE(f.m_list.m_ended.back(), std::make_pair(1, f.m_list.GetColumnWidth(1)));
}

QTEST_MAIN(TestListCtrl)
#include "tst_listctrl.moc"
