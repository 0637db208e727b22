// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Phrase.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// The forms phrases are written in. text is for reading in a terminal; the others are open formats.
enum class CPhraseFormat
{
    text,
    tsv,
    csv,
    json,
    markdown
};

std::optional<CPhraseFormat> PhraseFormatFromName(const QString& strName);
QString PhraseFormatName(CPhraseFormat format);

// The characters Markdown lets a backslash escape: ASCII punctuation and symbols.
constexpr bool IsAsciiPunctuation(char16_t u)
{
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') || (u >= u'[' && u <= u'`') ||
           (u >= u'{' && u <= u'~');
}

// Whether a format writes texts as UTF-8 only, so a text that is not valid UTF-16 has no form in it.
// JSON escapes such units; text shows them as replacement characters.
bool NeedsValidUtf16(CPhraseFormat format);

// A time of day in ISO 8601 (14:30, 14:30:05), from 00:00 to 23:59:59; nothing for any other text.
std::optional<QTime> TimeOfDayFromText(const QString& strText);

// The calendar day of a value, or nothing when it does not convert.
std::optional<QDate> DayOf(const COleDateTime& value);

// A date and a time of day as the window's two pickers would give them, set to that day and that
// time: both values are the moment they name together. A missing day leaves the date null and puts
// the time on day 0; a missing time puts the date at midnight and leaves the time null.
void SetDayAndTime(const std::optional<QDate>& day, const std::optional<QTime>& time, CPhrase& phrase);

// Writes phrases one after another in one format: the header, the phrases, the end.
class CPhraseWriter
{
public:
    // nLastIndex: the largest position that will be written, for the text format's column.
    CPhraseWriter(CPhraseFormat format, qsizetype nLastIndex);

    void AppendHeader(QByteArray& out) const;
    // nIndex: the phrase's position in the file, 1 = oldest.
    void AppendPhrase(QByteArray& out, qsizetype nIndex, const CPhrase& phrase);
    void AppendFooter(QByteArray& out) const;

private:
    CPhraseFormat m_format;
    int m_nIndexWidth;
    bool m_bFirst = true;
};
