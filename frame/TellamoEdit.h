#pragma once

#include <QLineEdit>

class CAccelerators;
class CMainFrame;

// The phrase edit field of the input toolbar: a frameless single-line field whose text never scrolls,
// so typed and pasted text is taken only as far as it fits the visible width (text the program sets
// is taken whole). Releasing Return adds the phrase, once per press.
class CTellamoEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CTellamoEdit(QWidget* pParent = nullptr);
    ~CTellamoEdit() override;

    // The frame whose active view adds the phrase, and the frame's accelerators, which the field
    // leaves to the frame. Neither is owned; either may be null.
    void SetFrame(CMainFrame* pFrame) { m_pFrame = pFrame; }
    void SetAccelerators(const CAccelerators* pAccelerators) { m_pAccelerators = pAccelerators; }

    // Whether strText would show whole in the field as it is now.
    bool FitsWidth(const QString& strText) const;

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    void OnKeyUp(QKeyEvent* pEvent);
    // Adds the phrase through the frame's view; false when there is nothing to add or no view.
    bool AddPhrase();
    void LimitToWidth();

    CMainFrame* m_pFrame = nullptr;
    const CAccelerators* m_pAccelerators = nullptr;
    QString m_strLastText;      // the text before the user's latest edit
    bool m_bReturnDown = false; // Return went down here and has not come up
};
