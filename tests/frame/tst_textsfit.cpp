// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainFrame.h"
#include "TellamoDoc.h"

#include <QDateTimeEdit>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>

#include <memory>

// Run at scale 1 and, through QT_SCALE_FACTOR, at scale 2: the fixed column widths hold every date
// and time in the list's font as it is drawn on that screen.
class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void datesAndTimesFitTheirColumns();
    void pickersShowTheirTexts();
};

namespace {

// What a cell's text needs: the text, the item's margins on both sides and the grid line.
int CellWidthNeeded(const QWidget& list, const QString& strText)
{
    const QFontMetrics metrics(list.font(), &list);
    const int nMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return metrics.horizontalAdvance(strText) + 2 * nMargin + 1;
}

} // namespace

void TestTextsFit::datesAndTimesFitTheirColumns()
{
    CTellamoDoc doc;
    // Every day of 2026, which holds the longest date, each at a different hour of either half.
    const QDate first(2026, 1, 1);
    for (int nDay = 0; nDay < 365; ++nDay) {
        CPhrase phrase;
        phrase.m_strPhrase = QStringLiteral("p");
        const double dDay = double(QDate(1899, 12, 30).daysTo(first.addDays(nDay)));
        const double dTime = QTime(0, 0).secsTo(QTime(nDay % 24, 58, 58)) / 86400.0;
        phrase.m_date = COleDateTime(dDay, COleDateTime::valid);
        phrase.m_time = COleDateTime(dDay + dTime, COleDateTime::valid);
        doc.Append(std::move(phrase));
    }
    CMainFrame frame;
    QVERIFY(frame.LoadFrame(&doc));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const qreal dScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    QCOMPARE(frame.devicePixelRatio(), dScale);

    CTellamoView& view = *frame.GetActiveView();
    view.FillList(false);
    CListCtrl& list = view.GetListCtrl();
    QCOMPARE(list.GetItemCount(), 365);
    QCOMPARE(QFontInfo(list.font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(list.GetColumnWidth(1), 100);
    QCOMPARE(list.GetColumnWidth(2), 175);

    bool bSawLongest = false;
    for (int nItem = 0; nItem < list.GetItemCount(); ++nItem) {
        for (const int nColumn : {1, 2}) {
            const QString strText = list.GetItemText(nItem, nColumn);
            bSawLongest = bSawLongest || strText == QStringLiteral("Wednesday, September 30, 2026");
            QVERIFY2(
                CellWidthNeeded(list, strText) <= list.GetColumnWidth(nColumn),
                qPrintable(QStringLiteral("%1 needs %2").arg(strText).arg(CellWidthNeeded(list, strText))));
        }
    }
    QVERIFY(bSawLongest);
}

void TestTextsFit::pickersShowTheirTexts()
{
    CMainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    for (QDateTimeEdit* pPicker : {frame.GetEntryBar().GetDateCtrl(), frame.GetEntryBar().GetTimeCtrl()}) {
        QCOMPARE(QFontInfo(pPicker->font()).family(), QStringLiteral("Liberation Sans"));
        pPicker->setDateTime(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58)));
        // The picker's own size hint holds its text with its buttons and frame.
        QVERIFY2(pPicker->sizeHint().width() <= pPicker->width() + 1,
                 qPrintable(QStringLiteral("%1 wants %2, has %3")
                                .arg(pPicker->text())
                                .arg(pPicker->sizeHint().width())
                                .arg(pPicker->width())));
    }
}

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
