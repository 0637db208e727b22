#pragma once

#include "EntryBarControls.h"
#include "TellamoEdit.h"

#include <QDateTimeEdit>
#include <QFont>
#include <QToolBar>
#include <QToolButton>

class CAccelerators;
class CCommandRouter;
class CMainFrame;

// The input toolbar: the date picker, the time picker and the phrase edit field side by side over
// the bar's one button, at fixed places from the left of the bar's client area.
// Docked, the bar spans its row and the edit field takes the width left; floating, the bar keeps the
// width it last had docked.
class CEntryBar : public QToolBar, public CEntryBarControls
{
    Q_OBJECT

public:
    explicit CEntryBar(QWidget* pParent = nullptr);
    ~CEntryBar() override;

    // Gives the button its command and the edit field its frame; called once by the frame.
    void Create(CMainFrame& frame, CCommandRouter& router, const CAccelerators& accelerators);

    QDateTimeEdit* GetDateCtrl() const override;
    QDateTimeEdit* GetTimeCtrl() const override;
    QLineEdit* GetEditCtrl() const override;
    CTellamoEdit& GetEdit() { return m_wndEdit; }
    QToolButton& GetButton() { return m_wndButton; }
    // The area the controls are placed in: the bar without its gripper.
    QWidget& GetClient() { return m_wndClient; }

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
