// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct CPhrase;

// The header sort's comparisons of two phrases: negative when p1 goes first, positive when it goes
// second, 0 when they are equal. The date-time ones are built from the half-second equality and the
// greater-than of the date-time value alone, so values that are neither valid nor null give the
// same answer in both orders: they are no consistent order, and the sort must cope with that.
// The text ones compare 16-bit units as unsigned numbers up to a zero unit or 255 units; the
// backwards ones read each text from the last unit before its first zero towards its start.

int CompareQuestionAsc(const CPhrase& p1, const CPhrase& p2);
int CompareQuestionDesc(const CPhrase& p1, const CPhrase& p2);
int CompareTimeAsc(const CPhrase& p1, const CPhrase& p2);
int CompareTimeDesc(const CPhrase& p1, const CPhrase& p2);
int CompareDateAsc(const CPhrase& p1, const CPhrase& p2);
int CompareDateDesc(const CPhrase& p1, const CPhrase& p2);
int ComparePhraseAsc(const CPhrase& p1, const CPhrase& p2);
int ComparePhraseDesc(const CPhrase& p1, const CPhrase& p2);
int CompareBackwardsAsc(const CPhrase& p1, const CPhrase& p2);
int CompareBackwardsDesc(const CPhrase& p1, const CPhrase& p2);

// The same comparisons made, for most phrases, from one number each, which a sort keeps beside its
// rows instead of reading the phrases: pfnValue gives a phrase's number (the check mark; a valid
// date-time's day count; the first four units a text comparison reads, packed), and pfnCompare
// compares two numbers as the phrase comparison does, or answers nValuesTellNothing where only the
// phrases can tell (a date-time not valid, two texts alike in those four units).
constexpr int nValuesTellNothing = -0x7FFFFFFF - 1;
struct CPhraseValues
{
    std::uint64_t (*pfnValue)(const CPhrase& phrase) = nullptr;
    int (*pfnCompare)(std::uint64_t n1, std::uint64_t n2) = nullptr;
};
CPhraseValues QuestionValues(bool bAscending);
CPhraseValues TimeValues(bool bAscending);
CPhraseValues DateValues(bool bAscending);
CPhraseValues PhraseValues(bool bAscending);
CPhraseValues BackwardsValues(bool bAscending);
