// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CmdTarget.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMenu;

// Commands by id: one QAction per id, shared by every menu item and toolbar button that carries it,
// routed through an ordered list of command targets. The first target with an update handler
// decides a command's state; when it never calls Enable (or no target has an update handler), the
// command is enabled exactly when some target has a handler. A disabled command is never carried out.
class CCommandRouter : public QObject
{
    Q_OBJECT

public:
    explicit CCommandRouter(QObject* pParent = nullptr);
    ~CCommandRouter() override;

    // Targets in routing order; null entries are skipped. The router does not own them: a target
    // must be taken out (SetTargets again) before it is destroyed.
    void SetTargets(std::vector<CCmdTarget*> targets);

    // Texts of a command: the status tip is the text up to the first line feed (all of it when it
    // has none), the tooltip the text after it. Asked once, when the command's action is made.
    void SetPromptSource(std::function<QString(int nID)> source);

    // The command's action, made on first request in the state its update rule gives. Owned by the
    // router; triggering it runs Execute.
    QAction* GetAction(int nID);
    // The command id an action of this router carries, 0 for any other action.
    static int GetCommandId(const QAction* pAction);

    // Runs the update rule for nID and returns what it decided; changes no action.
    CCmdUI QueryState(int nID) const;
    // Runs the update rule and applies the result to the command's action, if it has one.
    void UpdateCommandUI(int nID);
    // Carries out nID through the first target with a handler, unless the update rule disables it.
    // Returns whether a handler ran.
    bool Execute(int nID);

    // The commands of this menu (and of its submenus when they open) are updated whenever it opens.
    void WatchMenu(QMenu* pMenu);

    // What runs when the event loop goes idle: every command's state (a table lookup each, so menu
    // items read right before their menu opens), then Idle(). Targets set anew update them too.
    void OnIdle();

signals:
    // After the idle-time command update, for other idle work (status-bar indicators).
    void Idle();

private:
    void Apply(QAction* pAction, const CCmdUI& state);
    void UpdateActions(const QList<QAction*>& actions);
    void UpdateAllActions();

    std::vector<CCmdTarget*> m_targets;
    std::function<QString(int)> m_promptSource;
    QHash<int, QAction*> m_actions;
    bool m_bInIdle = false;
};
