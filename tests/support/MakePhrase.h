// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TellamoDoc.h"

// A phrase with every field given. Only the document is needed, so the tests of the phrase file and
// of tellamo-cli use it too.
inline CPhrase MakePhrase(const QString& strText, COleDateTime date, COleDateTime time, bool bQuestion)
{
    CPhrase phrase;
    phrase.m_strPhrase = strText;
    phrase.m_date = date;
    phrase.m_time = time;
    phrase.m_bQuestion = bQuestion;
    return phrase;
}

// The same with valid date-time values given as numbers.
inline CPhrase MakePhrase(const QString& strText, double dDate, double dTime, bool bQuestion)
{
    return MakePhrase(strText, COleDateTime(dDate, COleDateTime::valid),
                      COleDateTime(dTime, COleDateTime::valid), bQuestion);
}
