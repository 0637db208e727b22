// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class COleDateTime;
class CPhraseText;

// The texts a phrase's row shows, derived from the phrase whenever the row is painted or read.

// "%d:%02d:%02d %s" from the hour on a 12-hour dial, the minute, the second and AM or PM; a value
// that has no time of day shows -1 for each, as "-1:-1:-1 AM".
QString TimeText(const COleDateTime& time);
// The long date text for "%A, %B %d, %Y" in English, whatever the system locale: empty for a null
// value, "Invalid DateTime" for an invalid one or a day count that does not convert.
QString DateText(const COleDateTime& date);
// A text as a list row holds it: up to its first zero code unit.
QString ListText(const CPhraseText& text);
// The text with its 16-bit code units in the opposite order; a surrogate pair comes out swapped.
QString ReversedUnits(QString strText);
