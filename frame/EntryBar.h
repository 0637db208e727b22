// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseEntry.h"
#include "TellamoEdit.h"

#include <QDateTimeEdit>
#include <QFont>
#include <QToolBar>
#include <QToolButton>

class CAccelerators;
class CCommandRouter;

// The input toolbar: the date picker, the time picker and the phrase edit field side by side over
// the bar's one button, at fixed places from the left of the bar's client area.
// Docked, the bar spans its row and the edit field takes the width left; floating, the bar keeps the
// width it last had docked. Return released in the edit field announces the phrase; the view reads
// it and the pickers through CPhraseEntry.
class CEntryBar : public QToolBar, public CPhraseEntry
{
    Q_OBJECT

public:
    explicit CEntryBar(QWidget* pParent = nullptr);
    ~CEntryBar() override;

    // Gives the button its command and the edit field the frame's accelerators; called once by the
    // frame.
    void Create(CCommandRouter& router, const CAccelerators& accelerators);

    QString GetPhraseText() const override;
    void SetPhraseText(const QString& strText) override;
    void SelectPhraseText() override;
    QDateTime GetDate() const override;
    QDateTime GetTime() const override;
    void SetTime(const QDateTime& time) override;
    bool HasSelectedText() const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;

    QDateTimeEdit* GetDateCtrl() { return &m_wndDate; }
    QDateTimeEdit* GetTimeCtrl() { return &m_wndTime; }
    CTellamoEdit& GetEdit() { return m_wndEdit; }
    QToolButton& GetButton() { return m_wndButton; }
    // The area the controls are placed in: the bar without its gripper.
    QWidget& GetClient() { return m_wndClient; }

signals:
    // Return came up in the edit field while it held text: the phrase is to be added.
    void PhraseEntered();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The bar's client area: as wide as the bar lets it be, as high as the button row.
    class CClient : public QWidget
    {
    public:
        explicit CClient(CEntryBar& bar) : m_bar(bar) {}
        QSize sizeHint() const override;
        QSize minimumSizeHint() const override;

    private:
        CEntryBar& m_bar;
    };

    void OnSize();

    CClient m_wndClient;
    QToolButton m_wndButton;
    CTellamoEdit m_wndEdit;
    QDateTimeEdit m_wndDate;
    QDateTimeEdit m_wndTime;
    QFont m_font;
    int m_nDockedClientWidth = 0; // what a bar taken off its dock keeps
};
