#pragma once

#include "EntryBarControls.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QWidget>

// The input toolbar's three controls, as the frame offers them to the view; the pickers start at
// 14 December 2026, 9:00.
class CFakeEntryBar : public QWidget, public CEntryBarControls
{
public:
    CFakeEntryBar();

    QDateTimeEdit* GetDateCtrl() const override { return &m_wndDate; }
    QDateTimeEdit* GetTimeCtrl() const override { return &m_wndTime; }
    QLineEdit* GetEditCtrl() const override { return &m_wndEdit; }

private:
    mutable QDateTimeEdit m_wndDate;
    mutable QDateTimeEdit m_wndTime;
    mutable QLineEdit m_wndEdit;
};
