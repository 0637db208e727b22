// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandRouter.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

const char* const kCommandIdProperty = "commandId";

} // namespace

CCommandRouter::CCommandRouter(QObject* pParent) : QObject(pParent)
{
    if (QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance())
        connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CCommandRouter::OnIdle);
}

CCommandRouter::~CCommandRouter() = default;

void CCommandRouter::SetTargets(std::vector<CCmdTarget*> targets)
{
    m_targets = std::move(targets);
    UpdateAllActions();
}

void CCommandRouter::SetPromptSource(std::function<QString(int nID)> source)
{
    m_promptSource = std::move(source);
}

QAction* CCommandRouter::GetAction(int nID)
{
    if (const auto it = m_actions.constFind(nID); it != m_actions.cend())
        return *it;

    auto* pAction = new QAction(this);
    pAction->setProperty(kCommandIdProperty, nID);
    if (m_promptSource) {
        const QString strText = m_promptSource(nID);
        const qsizetype nBreak = strText.indexOf(QLatin1Char('\n'));
        pAction->setStatusTip(nBreak < 0 ? strText : strText.left(nBreak));
        if (nBreak >= 0)
            pAction->setToolTip(strText.mid(nBreak + 1));
    }
    connect(pAction, &QAction::triggered, this, [this, nID] {
        const QPointer<CCommandRouter> pAlive(this);
        Execute(nID);
        // A checkable action has flipped its own check mark; the update rule owns it.
        if (pAlive)
            UpdateCommandUI(nID);
    });
    m_actions.insert(nID, pAction);
    // Whoever reads the action (a menu, a screen reader) reads the rule's state from the start.
    Apply(pAction, QueryState(nID));
    return pAction;
}

int CCommandRouter::GetCommandId(const QAction* pAction)
{
    if (pAction == nullptr || qobject_cast<const CCommandRouter*>(pAction->parent()) == nullptr)
        return 0;
    return pAction->property(kCommandIdProperty).toInt();
}

CCmdUI CCommandRouter::QueryState(int nID) const
{
    CCmdUI state(nID);
    for (const CCmdTarget* pTarget : m_targets) {
        if (pTarget == nullptr)
            continue;
        if (const CCmdTarget::UpdateHandler* pUpdate = pTarget->FindUpdateHandler(nID)) {
            (*pUpdate)(state);
            break;
        }
    }
    if (!state.m_bEnableChanged) {
        bool bHandled = false;
        for (const CCmdTarget* pTarget : m_targets)
            bHandled = bHandled || (pTarget != nullptr && pTarget->FindHandler(nID) != nullptr);
        state.m_bEnabled = bHandled;
    }
    return state;
}

void CCommandRouter::UpdateCommandUI(int nID)
{
    if (const auto it = m_actions.constFind(nID); it != m_actions.cend())
        Apply(*it, QueryState(nID));
}

bool CCommandRouter::Execute(int nID)
{
    if (!QueryState(nID).m_bEnabled)
        return false;
    for (const CCmdTarget* pTarget : m_targets) {
        if (pTarget == nullptr)
            continue;
        if (const CCmdTarget::Handler* pHandler = pTarget->FindHandler(nID)) {
            // A copy: the handler may change the target's tables while it runs.
            const CCmdTarget::Handler handler = *pHandler;
            handler();
            return true;
        }
    }
    return false;
}

void CCommandRouter::WatchMenu(QMenu* pMenu)
{
    connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { UpdateActions(pMenu->actions()); });
}

void CCommandRouter::OnIdle()
{
    if (m_bInIdle)
        return;
    m_bInIdle = true;
    UpdateAllActions();
    emit Idle();
    m_bInIdle = false;
}

void CCommandRouter::Apply(QAction* pAction, const CCmdUI& state)
{
    if (pAction->isEnabled() != state.m_bEnabled)
        pAction->setEnabled(state.m_bEnabled);
    if (state.m_nCheck) {
        const bool bChecked = *state.m_nCheck != 0;
        if (!pAction->isCheckable())
            pAction->setCheckable(true);
        if (pAction->isChecked() != bChecked)
            pAction->setChecked(bChecked);
    }
}

void CCommandRouter::UpdateAllActions()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        Apply(it.value(), QueryState(it.key()));
}

void CCommandRouter::UpdateActions(const QList<QAction*>& actions)
{
    for (QAction* pAction : actions) {
        if (const int nID = GetCommandId(pAction))
            Apply(pAction, QueryState(nID));
    }
}
