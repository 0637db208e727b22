// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QObject>

#include <vector>

class CCommandRouter;
class QKeyEvent;
class QWidget;

// A frame's accelerator table. Installed on the application, it sees each key before the focused
// control does: a key of the table pressed in the frame or in one of its floating tool windows runs
// its command through the router when the command is enabled, and is consumed either way, so the
// control never takes it. Modifiers must match exactly, so that Ctrl+Shift+S never runs Ctrl+S's command.
class CAccelerators : public QObject
{
    Q_OBJECT

public:
    struct CEntry
    {
        QKeyCombination key;
        int nID = 0;
    };

    CAccelerators(CCommandRouter& router, QWidget& frame, QObject* pParent = nullptr);
    ~CAccelerators() override;

    void SetTable(std::vector<CEntry> table);
    // The command of the key in e, 0 when the table has none.
    int Find(const QKeyEvent& e) const;
    // Whether keys sent to pWidget belong to the frame.
    bool IsFrameWidget(const QWidget* pWidget) const;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CCommandRouter& m_router;
    QWidget& m_frame;
    std::vector<CEntry> m_table;
};
