// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

// The calendar fields of a date-time value.
struct CDateTimeFields
{
    int nYear;
    int nMonth;
    int nDay;
    int nHour;
    int nMinute;
    int nSecond;
    int nDayOfWeek; // 0 = Sunday
};

// A date-time value: a day count since 30 December 1899 00:00:00 with a status. Copied freely.
// Packed to the 12 bytes it takes in a file: a phrase holds two, and a million phrases are held.
#pragma pack(push, 4)
class COleDateTime
{
public:
    enum DateTimeStatus : std::int32_t
    {
        valid = 0,
        invalid = 1,
        null = 2
    };

    COleDateTime() = default;
    COleDateTime(double dt, std::int32_t status) : m_dt(dt), m_status(status) {}

    // Taking a picker's value: the day count from the calendar fields, valid when it converts back
    // to the same fields, else invalid (day count as computed, or unchanged when out of range).
    void SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    // A picker that reports no value, or an error: only the status changes.
    void SetStatus(std::int32_t status) { m_status = status; }

    std::int32_t GetStatus() const { return m_status; }

    // The fields of a valid value, the time of day rounded to the nearest second; nothing when the
    // status is not valid or the day count does not convert.
    std::optional<CDateTimeFields> GetFields() const;

    // -1 when the status is not valid or the day count does not convert.
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // The fields of the day count whatever the status says; nothing when it does not convert.
    std::optional<CDateTimeFields> GetDayCountFields() const;

    // Half-second equality and the ordering along a continuous line; see the .cpp for the rules.
    bool operator==(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const;

    // The tolerance of equality, in days.
    static constexpr double dHalfSecond = 1.0 / (2.0 * 24.0 * 60.0 * 60.0);
    // Where the day count runs straight, from half a second before day 0 on (false for a NaN): there
    // == and > of two valid values answer from their day counts alone, as these do, for a sort that
    // keeps only the day counts.
    static bool RunsStraight(double dt) { return dt > -dHalfSecond; }
    static bool AreStraightEqual(double d1, double d2)
    {
        return d2 < d1 + dHalfSecond && d2 > d1 - dHalfSecond;
    }

    double m_dt = 0.0;
    std::int32_t m_status = valid;
};
#pragma pack(pop)
