// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeEntryBar.h"
#include "StatusBar.h"
#include "TellamoDoc.h"
#include "TellamoView.h"

#include <QSize>
#include <QWidget>

// A window like the frame, shown: the input bar, the view and a status bar whose pane 0 shows the
// idle text, the view created over a document of the fixture's phrases (not yet shown as rows).
struct CViewHost
{
    // Phrases from a fixture such as "A;B*;C": texts in document order, * for a checked one.
    explicit CViewHost(const QString& strPhrases = QString(), QSize size = QSize(900, 500));
    ~CViewHost();

    CTellamoListCtrl& List() { return m_view.GetListCtrl(); }
    // Column 3 of every row, top to bottom, joined by ';'.
    QString Rows();
    const CPhrase* Phrase(int nItem) { return List().PhraseAt(nItem); }
    // Types the text into the input bar's field and adds it, as the user does.
    void Add(const QString& strText);

    CTellamoDoc m_doc; // outlives the view, which points to it
    QWidget m_window;
    CFakeEntryBar m_bar;
    CTellamoView m_view;
    CStatusBar m_status;
    int m_nCreate = -1;
};
