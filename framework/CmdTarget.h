// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>

#include <functional>
#include <optional>

// What an update handler decides for one command: enabled and checked.
class CCmdUI
{
public:
    explicit CCmdUI(int nID) : m_nID(nID) {}

    void Enable(bool bOn = true)
    {
        m_bEnabled = bOn;
        m_bEnableChanged = true;
    }
    void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }

    int m_nID;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    std::optional<int> m_nCheck;
};

// A command target: its table of command handlers and update handlers by command id. The router
// offers each command to its targets in order (view, frame, application) and the first that has
// a handler carries it out; a command no target handles is disabled.
class CCmdTarget
{
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    void OnCommand(int nID, Handler handler) { m_handlers.insert(nID, std::move(handler)); }
    void OnUpdateCommandUI(int nID, UpdateHandler update) { m_updates.insert(nID, std::move(update)); }

    const Handler* FindHandler(int nID) const
    {
        const auto it = m_handlers.constFind(nID);
        return it == m_handlers.cend() ? nullptr : &*it;
    }
    const UpdateHandler* FindUpdateHandler(int nID) const
    {
        const auto it = m_updates.constFind(nID);
        return it == m_updates.cend() ? nullptr : &*it;
    }

protected:
    ~CCmdTarget() = default;

private:
    QHash<int, Handler> m_handlers;
    QHash<int, UpdateHandler> m_updates;
};
