// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM and SIGHUP as calls on the event loop. The handler does nothing but write the signal's
// number to a socket; a notifier on the other end calls onSignal. One object at a time; destroying it
// gives the signals their default handling back.
class CTerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit CTerminationSignals(std::function<void(int)> onSignal);
    ~CTerminationSignals() override;

private:
    void OnReadable();

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
