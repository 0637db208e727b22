// SPDX-License-Identifier: GPL-3.0-or-later
#include "OleDateTime.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Half a second in days: the tolerance of equality and the edge of the continuous line.
constexpr double dHalfSecond = COleDateTime::dHalfSecond;

constexpr std::int64_t nSecondsPerDay = 24 * 60 * 60;

// Day 0 is 30 December 1899, counted here from 1 January 1970 (the civil-days epoch).
constexpr std::int64_t nEpochOffset = -25569;

// The whole days whose dates lie in 1 January 100 to 31 December 9999.
constexpr std::int64_t nMinDay = -657434;
constexpr std::int64_t nMaxDay = 2958465;

// Days from 1 January 1970 to a proleptic Gregorian date, in whole 400-year eras so that integer
// arithmetic stays exact for any year; no locale or time zone takes part. The year is counted from
// March so that the leap day falls at its end.
constexpr std::int64_t DaysFromCivil(std::int64_t nYear, unsigned nMonth, unsigned nDay)
{
    nYear -= nMonth <= 2;
    const std::int64_t nEra = (nYear >= 0 ? nYear : nYear - 399) / 400;
    const auto nYearOfEra = static_cast<unsigned>(nYear - nEra * 400);
    const unsigned nDayOfYear = (153 * (nMonth > 2 ? nMonth - 3 : nMonth + 9) + 2) / 5 + nDay - 1;
    const unsigned nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    return nEra * 146097 + static_cast<std::int64_t>(nDayOfEra) - 719468;
}

static_assert(DaysFromCivil(1899, 12, 30) == nEpochOffset);
static_assert(DaysFromCivil(100, 1, 1) - nEpochOffset == nMinDay);
static_assert(DaysFromCivil(9999, 12, 31) - nEpochOffset == nMaxDay);

struct CCivilDate
{
    std::int64_t nYear;
    unsigned nMonth;
    unsigned nDay;
};

constexpr CCivilDate CivilFromDays(std::int64_t nDays)
{
    nDays += 719468;
    const std::int64_t nEra = (nDays >= 0 ? nDays : nDays - 146096) / 146097;
    const auto nDayOfEra = static_cast<unsigned>(nDays - nEra * 146097);
    const unsigned nYearOfEra = (nDayOfEra - nDayOfEra / 1460 + nDayOfEra / 36524 - nDayOfEra / 146096) / 365;
    const std::int64_t nYear = static_cast<std::int64_t>(nYearOfEra) + nEra * 400;
    const unsigned nDayOfYear = nDayOfEra - (365 * nYearOfEra + nYearOfEra / 4 - nYearOfEra / 100);
    const unsigned nMarchMonth = (5 * nDayOfYear + 2) / 153;
    const unsigned nDay = nDayOfYear - (153 * nMarchMonth + 2) / 5 + 1;
    const unsigned nMonth = nMarchMonth < 10 ? nMarchMonth + 3 : nMarchMonth - 9;
    return {nYear + (nMonth <= 2), nMonth, nDay};
}

// A day count to calendar fields, the time of day rounded to the nearest whole second.
std::optional<CDateTimeFields> FieldsFromDayCount(double dt)
{
    if (std::isnan(dt) || dt <= static_cast<double>(nMinDay - 1) || dt >= static_cast<double>(nMaxDay + 1))
        return std::nullopt;

    const double dDay = std::trunc(dt);
    // Before day 0 the fraction still counts forward from midnight, so its size is the time of day.
    const double dFraction = std::fabs(dt - dDay);
    auto nDay = static_cast<std::int64_t>(dDay);
    auto nSeconds = static_cast<std::int64_t>(std::round(dFraction * nSecondsPerDay));
    if (nSeconds >= nSecondsPerDay) {
        nSeconds -= nSecondsPerDay;
        ++nDay;
        if (nDay > nMaxDay)
            return std::nullopt;
    }

    const std::int64_t nCivilDay = nDay + nEpochOffset;
    const CCivilDate date = CivilFromDays(nCivilDay);
    // 1 January 1970 was a Thursday.
    const auto nDayOfWeek = static_cast<int>(((nCivilDay % 7) + 7 + 4) % 7);
    return CDateTimeFields{static_cast<int>(date.nYear),
                           static_cast<int>(date.nMonth),
                           static_cast<int>(date.nDay),
                           static_cast<int>(nSeconds / 3600),
                           static_cast<int>(nSeconds / 60 % 60),
                           static_cast<int>(nSeconds % 60),
                           nDayOfWeek};
}

std::optional<CDateTimeFields> ValidFields(const COleDateTime& value)
{
    if (value.m_status != COleDateTime::valid)
        return std::nullopt;
    return FieldsFromDayCount(value.m_dt);
}

// The continuous position of a day count: before day 0 the fraction runs backwards on the number
// line, so it is mirrored around the whole day to make later times of a day compare greater.
double ContinuousValue(double dt)
{
    if (COleDateTime::RunsStraight(dt))
        return dt;
    const double dCeil = std::ceil(dt);
    return dCeil - (dt - dCeil);
}

} // namespace

void COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // Fields no calendar date or clock time can have fail at once, leaving the day count alone;
    // a day past the month's end still converts and is caught by the check below.
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 ||
        nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59) {
        m_status = invalid;
        return;
    }
    const std::int64_t nDays =
        DaysFromCivil(nYear, static_cast<unsigned>(nMonth), static_cast<unsigned>(nDay)) - nEpochOffset;
    if (nDays > nMaxDay) {
        m_status = invalid;
        return;
    }
    const double dFraction = static_cast<double>(nHour * 3600 + nMin * 60 + nSec) / nSecondsPerDay;
    const auto dDays = static_cast<double>(nDays);
    m_dt = nDays >= 0 ? dDays + dFraction : dDays - dFraction;

    const std::optional<CDateTimeFields> back = FieldsFromDayCount(m_dt);
    const bool bSame = back && back->nYear == nYear && back->nMonth == nMonth && back->nDay == nDay &&
                       back->nHour == nHour && back->nMinute == nMin && back->nSecond == nSec;
    m_status = bSame ? valid : invalid;
}

std::optional<CDateTimeFields> COleDateTime::GetFields() const
{
    return ValidFields(*this);
}

int COleDateTime::GetHour() const
{
    const std::optional<CDateTimeFields> fields = ValidFields(*this);
    return fields ? fields->nHour : -1;
}

int COleDateTime::GetMinute() const
{
    const std::optional<CDateTimeFields> fields = ValidFields(*this);
    return fields ? fields->nMinute : -1;
}

int COleDateTime::GetSecond() const
{
    const std::optional<CDateTimeFields> fields = ValidFields(*this);
    return fields ? fields->nSecond : -1;
}

std::optional<CDateTimeFields> COleDateTime::GetDayCountFields() const
{
    return FieldsFromDayCount(m_dt);
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    if (m_status != other.m_status)
        return false;
    if (m_status == null)
        return true;
    if (m_status != valid)
        return false;
    return AreStraightEqual(m_dt, other.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& other) const
{
    if (m_status != valid || other.m_status != valid)
        return false;
    return ContinuousValue(m_dt) > ContinuousValue(other.m_dt);
}
