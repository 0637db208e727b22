// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseEntry.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QWidget>

// The input toolbar's three controls behind the view's interface to them; the pickers start at
// 14 December 2026, 9:00.
class CFakeEntryBar : public QWidget, public CPhraseEntry
{
public:
    CFakeEntryBar();

    QString GetPhraseText() const override { return m_wndEdit.text(); }
    void SetPhraseText(const QString& strText) override { m_wndEdit.setText(strText); }
    void SelectPhraseText() override { m_wndEdit.selectAll(); }
    QDateTime GetDate() const override { return m_wndDate.dateTime(); }
    QDateTime GetTime() const override { return m_wndTime.dateTime(); }
    void SetTime(const QDateTime& time) override { m_wndTime.setDateTime(time); }
    bool HasSelectedText() const override { return m_wndEdit.hasSelectedText(); }
    void Cut() override { m_wndEdit.cut(); }
    void Copy() override { m_wndEdit.copy(); }
    void Paste() override
    {
        m_wndEdit.paste();
        m_wndEdit.setFocus();
    }

    QDateTimeEdit* GetDateCtrl() { return &m_wndDate; }
    QDateTimeEdit* GetTimeCtrl() { return &m_wndTime; }
    QLineEdit* GetEditCtrl() { return &m_wndEdit; }

private:
    QDateTimeEdit m_wndDate;
    QDateTimeEdit m_wndTime;
    QLineEdit m_wndEdit;
};
