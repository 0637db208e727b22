#pragma once

#include "OleDateTime.h"

#include <QString>

// One entry of the notebook. Owned by the document.
struct CPhrase
{
    QString m_strPhrase;
    COleDateTime m_date;
    COleDateTime m_time;
    bool m_bQuestion = false;
};
