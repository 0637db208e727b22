#include "PhraseTexts.h"

#include "OleDateTime.h"
#include "PhraseText.h"
#include "Resource.h"
#include "StringTable.h"

#include <algorithm>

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
    return date.Format();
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
