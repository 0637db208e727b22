// SPDX-License-Identifier: GPL-3.0-or-later
#include "OleDateTime.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Checks COleDateTime, a day count with a status, in three ways: calendar fields to day count, day
// count to hour, minute and second, and the operators == and >. Qt Test calls a _data slot to fill
// a table and then its partner once per row, so a new case is usually just a new row. The whole
// part of a day count is the signed day, with day 0 on 30 December 1899, and the fraction is the
// time of day taken without its sign: -1.25 is day -1 at 06:00, not 18:00.
constexpr double dSecond = 1.0 / 86400.0;
constexpr double dNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double dInfinity = std::numeric_limits<double>::infinity();

} // namespace

class TestOleDateTime : public QObject
{
    Q_OBJECT

private slots:
    void setDateTimeFromFields_data();
    void setDateTimeFromFields();
    void everyWholeSecondComesBack_data();
    void everyWholeSecondComesBack();
    void timeOfDayFields_data();
    void timeOfDayFields();
    void comparisons_data();
    void comparisons();
};

void TestOleDateTime::setDateTimeFromFields_data()
{
    QTest::addColumn<QList<int>>("fields"); // year, month, day, hour, minute, second
    QTest::addColumn<double>("expectedDt");
    QTest::addColumn<int>("expectedStatus");

    // A failed conversion leaves the earlier day count (1234.5 here) as it was.
    const double dEarlier = 1234.5;
    QTest::newRow("day 0") << QList<int>{1899, 12, 30, 0, 0, 0} << 0.0 << int(COleDateTime::valid);
    QTest::newRow("worked example date")
        << QList<int>{2026, 12, 14, 0, 0, 0} << 46370.0 << int(COleDateTime::valid);
    QTest::newRow("worked example time")
        << QList<int>{2026, 12, 14, 10, 30, 0} << 46370.4375 << int(COleDateTime::valid);
    QTest::newRow("1 January 1900 noon")
        << QList<int>{1900, 1, 1, 12, 0, 0} << 2.5 << int(COleDateTime::valid);
    // The fraction is added away from zero: day -1 at 06:00 is -(1 + 0.25) = -1.25, whereas plain
    // addition would give -0.75.
    QTest::newRow("day before day 0 at 06:00")
        << QList<int>{1899, 12, 29, 6, 0, 0} << -1.25 << int(COleDateTime::valid);
    QTest::newRow("day before day 0 at noon")
        << QList<int>{1899, 12, 29, 12, 0, 0} << -1.5 << int(COleDateTime::valid);
    QTest::newRow("first day of the range")
        << QList<int>{100, 1, 1, 0, 0, 0} << -657434.0 << int(COleDateTime::valid);
    QTest::newRow("last second of the range")
        << QList<int>{9999, 12, 31, 23, 59, 59} << 2958465.0 + 86399.0 / 86400.0 << int(COleDateTime::valid);
    QTest::newRow("leap day 2000") << QList<int>{2000, 2, 29, 0, 0, 0} << 36585.0 << int(COleDateTime::valid);
    // 1900 is not a leap year, so the date becomes 1 March: 1 January is day 2, and 59 days later
    // is day 61. Unlike the out-of-range fields further down, a rollover stores its day count and
    // still reports invalid.
    QTest::newRow("29 February 1900 rolls over")
        << QList<int>{1900, 2, 29, 0, 0, 0} << 61.0 << int(COleDateTime::invalid);
    QTest::newRow("31 April rolls over")
        << QList<int>{2026, 4, 31, 0, 0, 0} << 46143.0 << int(COleDateTime::invalid);
    QTest::newRow("year 99") << QList<int>{99, 12, 31, 0, 0, 0} << dEarlier << int(COleDateTime::invalid);
    QTest::newRow("year 10000") << QList<int>{10000, 1, 1, 0, 0, 0} << dEarlier << int(COleDateTime::invalid);
    QTest::newRow("month 13") << QList<int>{2026, 13, 1, 0, 0, 0} << dEarlier << int(COleDateTime::invalid);
    QTest::newRow("day 0 of a month")
        << QList<int>{2026, 1, 0, 0, 0, 0} << dEarlier << int(COleDateTime::invalid);
    QTest::newRow("hour 24") << QList<int>{2026, 1, 1, 24, 0, 0} << dEarlier << int(COleDateTime::invalid);
    QTest::newRow("second 60") << QList<int>{2026, 1, 1, 0, 0, 60} << dEarlier << int(COleDateTime::invalid);
}

void TestOleDateTime::setDateTimeFromFields()
{
    QFETCH(QList<int>, fields);
    QFETCH(double, expectedDt);
    QFETCH(int, expectedStatus);

    COleDateTime value(1234.5, COleDateTime::null);
    value.SetDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    QCOMPARE(value.GetStatus(), expectedStatus);
    // QCOMPARE on doubles allows a relative difference of about 1e-12, so at day 46370 it accepts
    // roughly 4 ms and at day 2958465 about a quarter of a second.
    QCOMPARE(value.m_dt, expectedDt);
}

void TestOleDateTime::everyWholeSecondComesBack_data()
{
    // The days lie at both ends of the range and around day 0. Large counts leave the fewest bits
    // for the time: near 2958465 neighbouring doubles are 2^-31 day, about 40 microseconds, apart.
    QTest::addColumn<QList<int>>("date");
    QTest::newRow("first day of the range") << QList<int>{100, 1, 1};
    QTest::newRow("day before day 0") << QList<int>{1899, 12, 29};
    QTest::newRow("day 0") << QList<int>{1899, 12, 30};
    QTest::newRow("day 1") << QList<int>{1899, 12, 31};
    QTest::newRow("a day of 2026") << QList<int>{2026, 12, 14};
    QTest::newRow("last day of the range") << QList<int>{9999, 12, 31};
}

void TestOleDateTime::everyWholeSecondComesBack()
{
    QFETCH(QList<int>, date);
    for (int nSecond = 0; nSecond < 86400; ++nSecond) {
        COleDateTime value;
        value.SetDateTime(date[0], date[1], date[2], nSecond / 3600, nSecond / 60 % 60, nSecond % 60);
        const int nBack = value.GetHour() * 3600 + value.GetMinute() * 60 + value.GetSecond();
        // Getters that refuse a value return -1 each, which adds up to -3661 and matches no
        // second. A plain if with QFAIL reports the first bad second of the row and ends it.
        if (value.GetStatus() != COleDateTime::valid || nBack != nSecond)
            QFAIL(qPrintable(QStringLiteral("second %1 of the day came back as %2").arg(nSecond).arg(nBack)));
    }
}

void TestOleDateTime::timeOfDayFields_data()
{
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<int>>("expectedFields"); // hour, minute, second

    const QList<int> none{-1, -1, -1};
    QTest::newRow("default") << 0.0 << 0 << QList<int>{0, 0, 0};
    QTest::newRow("worked example") << 46370.4375 << 0 << QList<int>{10, 30, 0};
    QTest::newRow("10:30:15") << 46370.0 + (10 * 3600 + 30 * 60 + 15) * dSecond << 0
                              << QList<int>{10, 30, 15};
    QTest::newRow("before day 0 at 06:00") << -1.25 << 0 << QList<int>{6, 0, 0};
    QTest::newRow("before day 0 at noon") << -1.5 << 0 << QList<int>{12, 0, 0};
    QTest::newRow("just below 0 is day 0") << -0.25 << 0 << QList<int>{6, 0, 0};
    // 0.4 s before midnight is 86399.6 s, which rounds to 86400 and must wrap to 00:00:00 instead
    // of giving 24:00:00 or 23:59:60.
    QTest::newRow("rounds to the next day") << 1.0 - 0.4 * dSecond << 0 << QList<int>{0, 0, 0};
    QTest::newRow("rounds to the next day before day 0")
        << -1.0 - (1.0 - 0.4 * dSecond) << 0 << QList<int>{0, 0, 0};
    QTest::newRow("rounds down below half a second") << 0.5 + 0.4 * dSecond << 0 << QList<int>{12, 0, 0};
    // -657434.5 is below -657434.0 and yet noon of the first day, so the lower limit cannot be a
    // plain comparison with -657434.0. The row with -657435.0 is already out.
    QTest::newRow("first day, two-digit day") << -657434.5 << 0 << QList<int>{12, 0, 0};
    QTest::newRow("end of the first day") << -657434.0 - 86399.0 * dSecond << 0 << QList<int>{23, 59, 59};
    QTest::newRow("last second") << 2958465.0 + 86399.0 * dSecond << 0 << QList<int>{23, 59, 59};
    // The range applies after rounding: this count is still on the last day, but it rounds to
    // midnight of day 2958466, which would be in year 10000.
    QTest::newRow("rounding past the last day") << 2958466.0 - 0.4 * dSecond << 0 << none;
    QTest::newRow("beyond 9999") << 3000000.0 << 0 << none;
    QTest::newRow("below the first day") << -657435.0 << 0 << none;
    QTest::newRow("not a number") << dNaN << 0 << none;
    QTest::newRow("infinity") << dInfinity << 0 << none;
    QTest::newRow("null") << 46370.0 << 2 << none;
    QTest::newRow("invalid") << 46370.0 << 1 << none;
    QTest::newRow("status 7") << 46370.0 << 7 << none;
    QTest::newRow("status 7 beyond 9999") << 3000000.0 << 7 << none;
}

void TestOleDateTime::timeOfDayFields()
{
    QFETCH(double, dt);
    QFETCH(int, status);
    QFETCH(QList<int>, expectedFields);

    const COleDateTime value(dt, status);
    QCOMPARE((QList<int>{value.GetHour(), value.GetMinute(), value.GetSecond()}), expectedFields);
}

void TestOleDateTime::comparisons_data()
{
    QTest::addColumn<double>("aDt");
    QTest::addColumn<int>("aStatus");
    QTest::addColumn<double>("bDt");
    QTest::addColumn<int>("bStatus");
    QTest::addColumn<bool>("expectedEqual");
    QTest::addColumn<bool>("expectedAGreater");
    QTest::addColumn<bool>("expectedBGreater");

    const double d = 46370.25;
    QTest::newRow("valid, itself") << d << 0 << d << 0 << true << false << false;
    // Greater-than has no tolerance: equal values may still be ordered.
    QTest::newRow("valid, 0.4 s apart") << d << 0 << d + 0.4 * dSecond << 0 << true << false << true;
    QTest::newRow("valid, 0.6 s apart") << d << 0 << d + 0.6 * dSecond << 0 << false << false << true;
    // Two steps of 0.4 s each compare equal while their sum of 0.8 s does not, so == cannot serve
    // to group or deduplicate values.
    QTest::newRow("valid, 0.8 s apart (not transitive)")
        << d << 0 << d + 0.8 * dSecond << 0 << false << false << true;
    // The tolerance is strict: exactly half a second is already unequal. Counting from 0.0 keeps
    // the difference free of rounding.
    QTest::newRow("valid, exactly half a second apart")
        << 0.0 << 0 << 1.0 / 172800.0 << 0 << false << false << true;
    // Two null values are equal whatever their day counts, while invalid and status 7 in the rows
    // below do not even equal themselves.
    QTest::newRow("null, different day counts") << 1.0 << 2 << 2.0 << 2 << true << false << false;
    QTest::newRow("invalid, itself") << d << 1 << d << 1 << false << false << false;
    QTest::newRow("status 7, itself") << d << 7 << d << 7 << false << false << false;
    QTest::newRow("status 7 against valid") << d + 1.0 << 7 << d << 0 << false << false << false;
    QTest::newRow("valid against null") << d << 0 << d << 2 << false << false << false;
    // As doubles -1.5 is less than -1.25, but both are on day -1, where noon comes after 06:00, so
    // > cannot compare the raw counts.
    QTest::newRow("noon after 06:00 before day 0") << -1.5 << 0 << -1.25 << 0 << false << true << false;
    QTest::newRow("after day 0 against before") << 0.5 << 0 << -1.5 << 0 << false << true << false;
    // Status 0 is enough for a comparison, even though the hour, minute and second of such a count
    // are refused.
    QTest::newRow("beyond 9999 compares by day count") << 3000000.0 << 0 << d << 0 << false << true << false;
    QTest::newRow("not a number") << dNaN << 0 << dNaN << 0 << false << false << false;
}

void TestOleDateTime::comparisons()
{
    QFETCH(double, aDt);
    QFETCH(int, aStatus);
    QFETCH(double, bDt);
    QFETCH(int, bStatus);
    QFETCH(bool, expectedEqual);
    QFETCH(bool, expectedAGreater);
    QFETCH(bool, expectedBGreater);

    const COleDateTime a(aDt, aStatus);
    const COleDateTime b(bDt, bStatus);
    QCOMPARE(a == b, expectedEqual);
    QCOMPARE(b == a, expectedEqual);
    QCOMPARE(a > b, expectedAGreater);
    QCOMPARE(b > a, expectedBGreater);
}

QTEST_GUILESS_MAIN(TestOleDateTime)
#include "tst_oledatetime.moc"
