// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

class CAccelerators;

// The phrase edit field of the input toolbar: a frameless single-line field whose text never scrolls,
// so typed and pasted text is taken only as far as it fits the visible width (text the program sets
// is taken whole). Releasing Return with text in the field announces the phrase, once per press.
class CTellamoEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CTellamoEdit(QWidget* pParent = nullptr);
    ~CTellamoEdit() override;

    // The frame's accelerators, which the field leaves to the frame. Not owned; may be null.
    void SetAccelerators(const CAccelerators* pAccelerators) { m_pAccelerators = pAccelerators; }

    // Whether strText would show whole in the field as it is now.
    bool FitsWidth(const QString& strText) const;

signals:
    void PhraseEntered();

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    void OnKeyUp(QKeyEvent* pEvent);
    void LimitToWidth();

    const CAccelerators* m_pAccelerators = nullptr;
    QString m_strLastText;      // the text before the user's latest edit
    bool m_bReturnDown = false; // Return went down here and has not come up
};
