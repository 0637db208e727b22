// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TellamoDoc.h"

#include <memory>

// A phrase with every field given. Only the document is needed, so the tests of the phrase file and
// of tellamo-cli use it too.
inline std::unique_ptr<CPhrase> MakePhrase(const QString& strText, COleDateTime date, COleDateTime time,
                                           bool bQuestion)
{
    auto pPhrase = std::make_unique<CPhrase>();
    pPhrase->m_strPhrase = strText;
    pPhrase->m_date = date;
    pPhrase->m_time = time;
    pPhrase->m_bQuestion = bQuestion;
    return pPhrase;
}

// The same with valid date-time values given as numbers.
inline std::unique_ptr<CPhrase> MakePhrase(const QString& strText, double dDate, double dTime, bool bQuestion)
{
    return MakePhrase(strText, COleDateTime(dDate, COleDateTime::valid),
                      COleDateTime(dTime, COleDateTime::valid), bQuestion);
}
