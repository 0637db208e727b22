// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewHost.h"

#include "Resource.h"
#include "StringTable.h"

#include <QVBoxLayout>

CViewHost::CViewHost(const QString& strPhrases, QSize size)
{
    if (!strPhrases.isEmpty()) {
        for (QString strText : strPhrases.split(u';')) {
            CPhrase phrase;
            phrase.m_bQuestion = strText.endsWith(u'*');
            if (phrase.m_bQuestion)
                strText.chop(1);
            phrase.m_strPhrase = strText;
            m_doc.Append(std::move(phrase));
        }
        // The phrases stand for an opened document, not for a change the user made.
        m_doc.SetModifiedFlag(false);
    }
    auto* pLayout = new QVBoxLayout(&m_window);
    pLayout->addWidget(&m_bar);
    pLayout->addWidget(&m_view, 1);
    pLayout->addWidget(&m_status);
    m_status.setSizeGripEnabled(false);
    m_status.SetIndicators({LoadString(IDS_IDLEMESSAGE)});
    m_nCreate = m_view.OnCreate(&m_doc, &m_bar, &m_status);
    m_window.resize(size);
    m_window.show();
}

CViewHost::~CViewHost()
{
    m_doc.OnNewDocument();
}

QString CViewHost::Rows()
{
    QStringList rows;
    for (int i = 0; i < List().GetItemCount(); ++i)
        rows << List().GetItemText(i, ColumnPhrase);
    return rows.join(u';');
}

void CViewHost::Add(const QString& strText)
{
    m_bar.GetEditCtrl()->setText(strText);
    m_view.AddPhrase();
}
