// SPDX-License-Identifier: GPL-3.0-or-later
#include "OleDateTime.h"
#include "PhraseTexts.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <limits>

namespace {

constexpr double dSecond = 1.0 / 86400.0;

} // namespace

class TestPhraseTexts : public QObject
{
    Q_OBJECT

private slots:
    void longDate_data();
    void longDate();
    void longDateIsEnglishWhateverTheLocale();
};

void TestPhraseTexts::longDate_data()
{
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expectedText");

    const QString strInvalid = QStringLiteral("Invalid DateTime");
    QTest::newRow("default") << 0.0 << 0 << QStringLiteral("Saturday, December 30, 1899");
    QTest::newRow("worked example") << 46370.4375 << 0 << QStringLiteral("Monday, December 14, 2026");
    QTest::newRow("10:30:15") << 46370.0 + (10 * 3600 + 30 * 60 + 15) * dSecond << 0
                              << QStringLiteral("Monday, December 14, 2026");
    QTest::newRow("before day 0 at 06:00") << -1.25 << 0 << QStringLiteral("Friday, December 29, 1899");
    QTest::newRow("before day 0 at noon") << -1.5 << 0 << QStringLiteral("Friday, December 29, 1899");
    QTest::newRow("just below 0 is day 0") << -0.25 << 0 << QStringLiteral("Saturday, December 30, 1899");
    QTest::newRow("rounds to the next day")
        << 1.0 - 0.4 * dSecond << 0 << QStringLiteral("Sunday, December 31, 1899");
    QTest::newRow("rounds to the next day before day 0")
        << -1.0 - (1.0 - 0.4 * dSecond) << 0 << QStringLiteral("Saturday, December 30, 1899");
    QTest::newRow("rounds down below half a second")
        << 0.5 + 0.4 * dSecond << 0 << QStringLiteral("Saturday, December 30, 1899");
    QTest::newRow("first day, two-digit day") << -657434.5 << 0 << QStringLiteral("Friday, January 01, 100");
    QTest::newRow("end of the first day")
        << -657434.0 - 86399.0 * dSecond << 0 << QStringLiteral("Friday, January 01, 100");
    QTest::newRow("last second") << 2958465.0 + 86399.0 * dSecond << 0
                                 << QStringLiteral("Friday, December 31, 9999");
    QTest::newRow("rounding past the last day") << 2958466.0 - 0.4 * dSecond << 0 << strInvalid;
    QTest::newRow("beyond 9999") << 3000000.0 << 0 << strInvalid;
    QTest::newRow("below the first day") << -657435.0 << 0 << strInvalid;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0 << strInvalid;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0 << strInvalid;
    QTest::newRow("null") << 46370.0 << 2 << QString();
    QTest::newRow("invalid") << 46370.0 << 1 << strInvalid;
    QTest::newRow("status 7 shows its date") << 46370.0 << 7 << QStringLiteral("Monday, December 14, 2026");
    QTest::newRow("status 7 beyond 9999") << 3000000.0 << 7 << strInvalid;
}

void TestPhraseTexts::longDate()
{
    QFETCH(double, dt);
    QFETCH(int, status);
    QFETCH(QString, expectedText);

    QCOMPARE(DateText(COleDateTime(dt, status)), expectedText);
}

void TestPhraseTexts::longDateIsEnglishWhateverTheLocale()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QString strText = DateText(COleDateTime(46370.0, COleDateTime::valid));
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(previous);
    QCOMPARE(strText, QStringLiteral("Monday, December 14, 2026"));
}

QTEST_APPLESS_MAIN(TestPhraseTexts)
#include "tst_phrasetexts.moc"
