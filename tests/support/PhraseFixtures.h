// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Archive.h"
#include "MakePhrase.h"
#include "PhraseFile.h"
#include "TellamoDoc.h"
#include "TellamoListCtrl.h"

#include <QStringList>

// Small builders and readers of phrases, documents and rows.

// Appends one phrase per text of a fixture such as "A;B;C", oldest first; "" appends none. Each
// phrase gets its own date and time, and every third one a check mark, so records differ in more
// than their texts.
inline void AddPhrases(CTellamoDoc& doc, const QString& strFixture)
{
    if (strFixture.isEmpty())
        return;
    // The phrases stand for what the document held before the test, not for a change the user made.
    const bool bModified = doc.IsModified();
    for (const QString& strText : strFixture.split(QLatin1Char(';'))) {
        const auto n = double(doc.GetCount());
        doc.Append(MakePhrase(strText, COleDateTime(46370.0 + n, COleDateTime::valid),
                              COleDateTime(46370.25 + n + n / 100.0, COleDateTime::valid),
                              doc.GetCount() % 3 == 2));
    }
    if (!bModified)
        doc.SetModifiedFlag(false);
}

// The phrases' texts in document order.
inline QStringList PhraseTexts(const CPhraseList& phrases)
{
    QStringList texts;
    for (const CPhrase& phrase : phrases)
        texts.append(phrase.m_strPhrase.ToString());
    return texts;
}

inline QStringList PhraseTexts(const CTellamoDoc& doc)
{
    return PhraseTexts(doc.GetPhrases());
}

// Column nSubItem of every row, top to bottom.
inline QStringList RowTexts(const CListCtrl& list, int nSubItem = 3)
{
    QStringList texts;
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts.append(list.GetItemText(i, nSubItem));
    return texts;
}

inline void SelectRows(CListCtrl& list, const QList<int>& rows)
{
    for (const int nItem : rows)
        list.SetSelected(nItem);
}

// The rows sorted by their phrases' texts, as a header sort leaves them.
inline void SortRowsByText(CTellamoListCtrl& list, bool bAscending)
{
    if (bAscending)
        list.SortByPhrase([](const CPhrase& p1, const CPhrase& p2) {
            return QStringView(p1.m_strPhrase).compare(p2.m_strPhrase);
        });
    else
        list.SortByPhrase([](const CPhrase& p1, const CPhrase& p2) {
            return QStringView(p2.m_strPhrase).compare(p1.m_strPhrase);
        });
}

// The phrases of a phrase file; the result tells whether it was read whole.
inline CFileResult ReadPhrasesOf(const QString& strPath, CPhraseList& phrases)
{
    return ReadPhraseFile(strPath, [&phrases](CArchive& ar) { ReadPhrases(ar, phrases); });
}

inline CFileResult SaveDocument(CTellamoDoc& doc, const QString& strPath)
{
    return WritePhraseFile(strPath, [&doc](CArchive& ar) { doc.Serialize(ar); });
}
