// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseTexts.h"

#include "OleDateTime.h"
#include "PhraseText.h"
#include "Resource.h"
#include "StringTable.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

const std::array<QString, 7>& DayNames()
{
    static const std::array<QString, 7> names{LoadString(IDS_DAY_SUNDAY),   LoadString(IDS_DAY_MONDAY),
                                              LoadString(IDS_DAY_TUESDAY),  LoadString(IDS_DAY_WEDNESDAY),
                                              LoadString(IDS_DAY_THURSDAY), LoadString(IDS_DAY_FRIDAY),
                                              LoadString(IDS_DAY_SATURDAY)};
    return names;
}

const std::array<QString, 12>& MonthNames()
{
    static const std::array<QString, 12> names{
        LoadString(IDS_MONTH_JANUARY), LoadString(IDS_MONTH_FEBRUARY), LoadString(IDS_MONTH_MARCH),
        LoadString(IDS_MONTH_APRIL),   LoadString(IDS_MONTH_MAY),      LoadString(IDS_MONTH_JUNE),
        LoadString(IDS_MONTH_JULY),    LoadString(IDS_MONTH_AUGUST),   LoadString(IDS_MONTH_SEPTEMBER),
        LoadString(IDS_MONTH_OCTOBER), LoadString(IDS_MONTH_NOVEMBER), LoadString(IDS_MONTH_DECEMBER)};
    return names;
}

} // namespace

QString TimeText(const COleDateTime& time)
{
    const int nHour = time.GetHour();
    // C++'s remainder keeps the sign of the hour, so -1 stays -1.
    const int nHour12 = nHour % 12 == 0 ? 12 : nHour % 12;
    static const QString strAM = LoadString(IDS_TIME_AM);
    static const QString strPM = LoadString(IDS_TIME_PM);
    return QString::asprintf("%d:%02d:%02d ", nHour12, time.GetMinute(), time.GetSecond()) +
           (nHour >= 12 ? strPM : strAM);
}

QString DateText(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::null)
        return {};
    // Status numbers other than the three named ones show their date like a valid value.
    const std::optional<CDateTimeFields> fields =
        date.GetStatus() == COleDateTime::invalid ? std::nullopt : date.GetDayCountFields();
    if (!fields) {
        static const QString strInvalid = LoadString(IDS_INVALID_DATETIME);
        return strInvalid;
    }

    QString strText;
    strText.reserve(40);
    strText += DayNames()[fields->nDayOfWeek];
    strText += QLatin1String(", ");
    strText += MonthNames()[fields->nMonth - 1];
    strText += QLatin1Char(' ');
    if (fields->nDay < 10)
        strText += QLatin1Char('0');
    strText += QString::number(fields->nDay);
    strText += QLatin1String(", ");
    strText += QString::number(fields->nYear);
    return strText;
}

QString ListText(const CPhraseText& text)
{
    return QStringView(text.data(), text.ZeroFreeSize()).toString();
}

QString ReversedUnits(QString strText)
{
    std::reverse(strText.begin(), strText.end());
    return strText;
}
