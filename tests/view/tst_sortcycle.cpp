#include "EntryBarControls.h"
#include "StatusBar.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

constexpr double dSecond = 1.0 / 86400.0;
constexpr double dDay = 46370.5;

// The input toolbar's controls, for adding phrases as the user does.
class CEntryControls : public CEntryBarControls
{
public:
    QDateTimeEdit* GetDateCtrl() const override { return const_cast<QDateTimeEdit*>(&m_date); }
    QDateTimeEdit* GetTimeCtrl() const override { return const_cast<QDateTimeEdit*>(&m_time); }
    QLineEdit* GetEditCtrl() const override { return const_cast<QLineEdit*>(&m_edit); }

    QDateTimeEdit m_date{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    QDateTimeEdit m_time{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    QLineEdit m_edit;
};

// A view over a document, with a status bar whose pane 0 shows the messages.
class CFixture
{
public:
    CFixture()
    {
        m_status.SetIndicators({QStringLiteral("Ready")});
        m_view.OnCreate(&m_doc, &m_entry, &m_status);
        m_view.resize(800, 300);
    }

    CPhrase& Add(const QString& strText, double dTime, double dDate, bool bQuestion)
    {
        auto pPhrase = std::make_unique<CPhrase>();
        pPhrase->m_strPhrase = strText;
        pPhrase->m_time = COleDateTime(dTime, COleDateTime::valid);
        pPhrase->m_date = COleDateTime(dDate, COleDateTime::valid);
        pPhrase->m_bQuestion = bQuestion;
        m_doc.m_phrases.push_back(std::move(pPhrase));
        return *m_doc.m_phrases.back();
    }

    // Four phrases, oldest first, whose order differs in every column.
    void AddFruit()
    {
        Add("banana", dDay + 3 * dSecond, dDay + 2, false);
        Add("Apple", dDay + 1 * dSecond, dDay + 3, true);
        Add("apple", dDay + 4 * dSecond, dDay + 0, false);
        Add("papaya", dDay + 2 * dSecond, dDay + 1, true);
    }

    const CPhrase* PhraseAt(int nItem) const
    {
        return reinterpret_cast<const CPhrase*>(m_view.GetListCtrl().GetItemData(nItem));
    }

    // The rows' phrases, top to bottom, space-separated.
    QString Order() const
    {
        QStringList texts;
        for (int i = 0; i < m_view.GetListCtrl().GetItemCount(); ++i)
            texts.append(PhraseAt(i) ? PhraseAt(i)->m_strPhrase : QStringLiteral("<none>"));
        return texts.join(QLatin1Char(' '));
    }

    QString Message() const { return m_status.GetPaneText(0); }

    CTellamoDoc m_doc;
    CStatusBar m_status;
    CEntryControls m_entry;
    CTellamoView m_view;
};

const QString strDocumentOrder = QStringLiteral("banana Apple apple papaya");
const QString strNormalOrder = QStringLiteral("papaya apple Apple banana");

} // namespace

class TestSortCycle : public QObject
{
    Q_OBJECT

private slots:
    void step_data();
    void step();
    void readyAfterTheLatestMessage();
    void selectionAndChecksStayWithTheirRows_data();
    void selectionAndChecksStayWithTheirRows();
    void stateSurvivesNewOpenAndAdd();
    void inconsistentValuesKeepEveryRow();
    void headerClickSorts();
};

void TestSortCycle::step_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("nextState");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("order");

    const QString strReverse = QStringLiteral("Reverse Sorting...");
    const QString strAscending = QStringLiteral("Ascending Sorting...");
    const QString strDescending = QStringLiteral("Descending Sorting...");
    const QString strNormal = QStringLiteral("Normal Sorting...");
    using V = CTellamoView;

    QTest::newRow("none, first click on Phrase")
        << int(V::SortNone) << 0 << 3 << int(V::SortReverse) << strReverse << strDocumentOrder;
    QTest::newRow("none, first click on ?")
        << int(V::SortNone) << 0 << 0 << int(V::SortReverse) << strReverse << strDocumentOrder;

    QTest::newRow("reverse, ? again: checked first") << int(V::SortReverse) << 0 << 0 << int(V::SortAscending)
                                                     << strAscending << "Apple papaya banana apple";
    QTest::newRow("reverse, Time again: latest first")
        << int(V::SortReverse) << 1 << 1 << int(V::SortAscending) << strAscending
        << "apple banana papaya Apple";
    QTest::newRow("reverse, Date again: latest first")
        << int(V::SortReverse) << 2 << 2 << int(V::SortAscending) << strAscending
        << "Apple banana papaya apple";
    QTest::newRow("reverse, Phrase again: code-unit order")
        << int(V::SortReverse) << 3 << 3 << int(V::SortAscending) << strAscending
        << "Apple apple banana papaya";
    QTest::newRow("reverse, Backwards again: by the last units")
        << int(V::SortReverse) << 4 << 4 << int(V::SortAscending) << strAscending
        << "banana papaya Apple apple";

    // From the normal order that an opened document shows.
    QTest::newRow("ascending, ? again: unchecked first")
        << int(V::SortAscending) << 0 << 0 << int(V::SortDescending) << strDescending
        << "apple banana papaya Apple";
    QTest::newRow("ascending, Time again: earliest first")
        << int(V::SortAscending) << 1 << 1 << int(V::SortDescending) << strDescending
        << "Apple papaya banana apple";
    QTest::newRow("ascending, Date again: earliest first")
        << int(V::SortAscending) << 2 << 2 << int(V::SortDescending) << strDescending
        << "apple papaya banana Apple";
    QTest::newRow("ascending, Phrase again: opposite order")
        << int(V::SortAscending) << 3 << 3 << int(V::SortDescending) << strDescending
        << "papaya banana apple Apple";
    QTest::newRow("ascending, Backwards again: opposite order")
        << int(V::SortAscending) << 4 << 4 << int(V::SortDescending) << strDescending
        << "apple Apple papaya banana";

    QTest::newRow("descending, same column")
        << int(V::SortDescending) << 3 << 3 << int(V::SortNormal) << strNormal << strNormalOrder;
    QTest::newRow("normal, same column")
        << int(V::SortNormal) << 3 << 3 << int(V::SortReverse) << strReverse << strDocumentOrder;

    QTest::newRow("reverse, another column")
        << int(V::SortReverse) << 3 << 1 << int(V::SortNormal) << strNormal << strNormalOrder;
    QTest::newRow("ascending, another column")
        << int(V::SortAscending) << 3 << 0 << int(V::SortNormal) << strNormal << strNormalOrder;
    QTest::newRow("descending, another column")
        << int(V::SortDescending) << 0 << 4 << int(V::SortNormal) << strNormal << strNormalOrder;
    QTest::newRow("normal, another column")
        << int(V::SortNormal) << 2 << 3 << int(V::SortNormal) << strNormal << strNormalOrder;
}

void TestSortCycle::step()
{
    QFETCH(int, state);
    QFETCH(int, sortColumn);
    QFETCH(int, click);
    QFETCH(int, nextState);
    QFETCH(QString, message);
    QFETCH(QString, order);

    CFixture fixture;
    fixture.AddFruit();
    CTellamoView& view = fixture.m_view;
    view.m_nSortState = state;
    view.m_nSortColumn = sortColumn;
    view.FillList(state == CTellamoView::SortReverse);

    view.SortByColumn(click);

    QCOMPARE(view.m_nSortState, nextState);
    QCOMPARE(view.m_nSortColumn, click);
    QCOMPARE(fixture.Message(), message);
    QCOMPARE(fixture.Order(), order);
    QVERIFY(!fixture.m_doc.IsModified());
}

void TestSortCycle::readyAfterTheLatestMessage()
{
    CFixture fixture;
    fixture.AddFruit();
    fixture.m_view.SortByColumn(3);
    QCOMPARE(fixture.Message(), QStringLiteral("Reverse Sorting..."));

    QTest::qWait(700);
    fixture.m_view.SortByColumn(3);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QCOMPARE(fixture.Message(), QStringLiteral("Ascending Sorting..."));

    // 1400 ms after the first message, the second one still shows.
    QTest::qWait(700);
    QCOMPARE(fixture.Message(), QStringLiteral("Ascending Sorting..."));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.Message(), QStringLiteral("Ready"), 3000);
    QVERIFY2(sinceSecond.elapsed() >= 1100, qPrintable(QString::number(sinceSecond.elapsed())));
}

void TestSortCycle::selectionAndChecksStayWithTheirRows_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("?") << 0;
    QTest::newRow("Phrase") << 3;
}

void TestSortCycle::selectionAndChecksStayWithTheirRows()
{
    QFETCH(int, column);

    CFixture fixture;
    for (int i = 0; i < 12; ++i)
        fixture.Add(QString(QChar(u'a' + (i * 7) % 12)), dDay + i * dSecond, dDay, i % 3 == 0);
    CTellamoView& view = fixture.m_view;
    CTellamoListCtrl& list = view.GetListCtrl();
    view.SortByColumn(column);
    QCOMPARE(view.m_nSortState, int(CTellamoView::SortReverse));

    // Rows 1, 4 and 6 selected; row 2 checked by the user, row 3 unchecked.
    QSet<const CPhrase*> selected;
    for (const int nItem : {1, 4, 6}) {
        list.SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED);
        selected.insert(fixture.PhraseAt(nItem));
    }
    list.SetCheck(2, true);
    list.SetCheck(3, false);

    const auto verifyRowsFollowPhrases = [&](const char* pszStep) {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const CPhrase* const pPhrase = fixture.PhraseAt(i);
            QVERIFY2(bool(list.GetItemState(i, LVIS_SELECTED)) == selected.contains(pPhrase), pszStep);
            QVERIFY2(list.GetCheck(i) == pPhrase->m_bQuestion, pszStep);
        }
        QVERIFY2(list.GetSelectedCount() == 3, pszStep);
    };

    const QString strBefore = fixture.Order();
    view.SortByColumn(column);
    QCOMPARE(view.m_nSortState, int(CTellamoView::SortAscending));
    QVERIFY(fixture.Order() != strBefore);
    verifyRowsFollowPhrases("ascending");

    view.SortByColumn(column);
    QCOMPARE(view.m_nSortState, int(CTellamoView::SortDescending));
    verifyRowsFollowPhrases("descending");

    // The rebuilding steps select nothing and show each phrase's own check mark.
    for (const int nState : {CTellamoView::SortNormal, CTellamoView::SortReverse}) {
        view.SortByColumn(column);
        QCOMPARE(view.m_nSortState, nState);
        QCOMPARE(list.GetSelectedCount(), 0);
        for (int i = 0; i < list.GetItemCount(); ++i) {
            QVERIFY(!list.GetItemState(i, LVIS_SELECTED));
            QCOMPARE(list.GetCheck(i), fixture.PhraseAt(i)->m_bQuestion);
        }
    }
}

void TestSortCycle::stateSurvivesNewOpenAndAdd()
{
    CFixture fixture;
    CTellamoView& view = fixture.m_view;
    fixture.AddFruit();
    view.SortByColumn(3);
    view.SortByColumn(3);
    QCOMPARE(view.m_nSortState, int(CTellamoView::SortAscending));

    // New, then an opened document shown in normal order.
    fixture.m_doc.OnNewDocument();
    QCOMPARE(view.m_nSortState, int(CTellamoView::SortAscending));
    fixture.AddFruit();
    view.FillList(false);
    QCOMPARE(view.m_nSortState, int(CTellamoView::SortAscending));

    fixture.m_entry.m_edit.setText(QStringLiteral("cherry"));
    view.AddPhrase();
    QCOMPARE(view.m_nSortState, int(CTellamoView::SortAscending));
    QCOMPARE(view.m_nSortColumn, 3);

    view.SortByColumn(3);
    QCOMPARE(fixture.Message(), QStringLiteral("Descending Sorting..."));
    QCOMPARE(fixture.Order(), QStringLiteral("papaya cherry banana apple Apple"));
}

void TestSortCycle::inconsistentValuesKeepEveryRow()
{
    CFixture fixture;
    // Statuses that compare unequal in both orders, among valid and null values.
    const std::int32_t statuses[] = {COleDateTime::valid, COleDateTime::null, COleDateTime::invalid, 7};
    for (int i = 0; i < 200; ++i) {
        CPhrase& phrase = fixture.Add(QString::number(i), dDay + (i % 13) * dSecond, dDay - i % 5, false);
        phrase.m_time.m_status = statuses[(i * 7) % 4];
        phrase.m_date.m_status = statuses[(i * 3) % 4];
    }
    CTellamoView& view = fixture.m_view;
    for (const int nColumn : {1, 2}) {
        view.m_nSortState = CTellamoView::SortReverse;
        view.m_nSortColumn = nColumn;
        view.FillList(true);
        for (int nStep = 0; nStep < 2; ++nStep) {
            view.SortByColumn(nColumn);
            QSet<const CPhrase*> seen;
            for (int i = 0; i < view.GetListCtrl().GetItemCount(); ++i)
                seen.insert(fixture.PhraseAt(i));
            QCOMPARE(view.GetListCtrl().GetItemCount(), 200);
            QCOMPARE(seen.size(), 200);
            QVERIFY(!seen.contains(nullptr));
        }
    }
}

void TestSortCycle::headerClickSorts()
{
    CFixture fixture;
    fixture.AddFruit();
    CTellamoView& view = fixture.m_view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.FillList(false);

    QHeaderView* const pHeader = view.GetListCtrl().GetHeaderCtrl();
    const QPoint ptPhrase(pHeader->sectionViewportPosition(3) + 30, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, ptPhrase);
    QCOMPARE(view.m_nSortColumn, 3);
    QCOMPARE(fixture.Order(), strDocumentOrder);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, ptPhrase);
    QCOMPARE(fixture.Order(), QStringLiteral("Apple apple banana papaya"));
}

QTEST_MAIN(TestSortCycle)
#include "tst_sortcycle.moc"
