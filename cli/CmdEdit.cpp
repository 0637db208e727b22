// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliCommand.h"

#include "CommandSupport.h"
#include "PhraseFileAccess.h"
#include "Resource.h"
#include "StringTable.h"

namespace {

// Gives one of a phrase's two stored moments a new day or time of day. The part not given is the
// moment's own, or the other moment's when this one holds none, as add writes both alike.
void SetMoment(COleDateTime& moment, const COleDateTime& other, const std::optional<QDate>& day,
               const std::optional<QTime>& time)
{
    std::optional<CDateTimeFields> fields = moment.GetFields();
    if (!fields)
        fields = other.GetFields();
    const QDate date =
        day.value_or(fields ? QDate(fields->nYear, fields->nMonth, fields->nDay) : QDate(1899, 12, 30));
    const QTime clock =
        time.value_or(fields ? QTime(fields->nHour, fields->nMinute, fields->nSecond) : QTime(0, 0));
    moment.SetDateTime(date.year(), date.month(), date.day(), clock.hour(), clock.minute(), clock.second());
}

} // namespace

CCliOutcome OnEdit(const CCliArguments& arguments)
{
    std::set<std::int64_t> indices;
    std::optional<QDate> day;
    std::optional<QTime> time;
    std::optional<QString> error = CheckPositionalCount(arguments, 2, -1, "INDEX");
    if (!error) {
        const CCliArguments fileAndIndex{arguments.m_positional.first(2), {}};
        error = ParseIndices(fileAndIndex, 1, indices);
    }
    if (!error)
        error = ParseDayAndTime(arguments, day, time);
    if (error)
        return CCliOutcome::UsageError(*error);

    const QStringList words = arguments.m_positional.mid(2);
    const std::optional<QString> text =
        words.isEmpty() ? std::nullopt : std::optional<QString>(words.join(QLatin1Char(' ')));
    if (!text && !day && !time)
        return CCliOutcome::UsageError(FormatString(IDS_CLI_MISSING_ARGUMENT, QStringLiteral("TEXT")));
    // As in the window: a phrase is corrected, never emptied.
    if (text && text->isEmpty())
        return CCliOutcome::UsageError(LoadString(IDS_PHRASE_EMPTY));

    return UpdatePhraseFile(arguments.m_positional.front(), false,
                            [&](std::int64_t nRecords, CPhraseFileEdit& edit) {
                                edit.m_changed = indices;
                                edit.m_change = [&](CPhrase& phrase) {
                                    if (text)
                                        phrase.m_strPhrase = *text;
                                    if (day)
                                        SetMoment(phrase.m_date, phrase.m_time, day, std::nullopt);
                                    if (time)
                                        SetMoment(phrase.m_time, phrase.m_date, std::nullopt, time);
                                };
                                return CheckIndices(indices, nRecords);
                            });
}
