// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 2> handledSignals{SIGTERM, SIGHUP};

// [0] written by the handler, [1] read by the notifier.
int sockets[2] = {-1, -1};

void OnSignal(int nSignal)
{
    const int nSavedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(nSignal);
    [[maybe_unused]] const ssize_t n = ::write(sockets[0], &byte, 1);
    errno = nSavedErrno;
}

} // namespace

CTerminationSignals::CTerminationSignals(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets) != 0) {
        sockets[0] = sockets[1] = -1;
        return;
    }
    m_pNotifier = std::make_unique<QSocketNotifier>(sockets[1], QSocketNotifier::Read);
    connect(m_pNotifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int nSignal : handledSignals)
        ::sigaction(nSignal, &action, nullptr);
}

CTerminationSignals::~CTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : handledSignals)
        ::sigaction(nSignal, &action, nullptr);
    m_pNotifier.reset();
    for (int& fd : sockets) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void CTerminationSignals::OnReadable()
{
    unsigned char byte = 0;
    while (::read(sockets[1], &byte, 1) == 1) {
        if (m_onSignal)
            m_onSignal(byte);
    }
}
