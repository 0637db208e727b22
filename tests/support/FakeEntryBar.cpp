// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeEntryBar.h"

#include <QVBoxLayout>

CFakeEntryBar::CFakeEntryBar()
    : m_wndDate(QDateTime(QDate(2026, 12, 14), QTime(9, 0))),
      m_wndTime(QDateTime(QDate(2026, 12, 14), QTime(9, 0)))
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(&m_wndDate);
    pLayout->addWidget(&m_wndTime);
    pLayout->addWidget(&m_wndEdit);
    m_wndDate.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_wndTime.setDisplayFormat(QStringLiteral("HH:mm:ss"));
}
