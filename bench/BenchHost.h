// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewHost.h"

#include <QApplication>

// The tests' host window of the view, larger, with the clock stopped (it would only add noise) and a
// phrase typed in the input bar, ready to be added.
struct CBenchHost : CViewHost
{
    CBenchHost() : CViewHost(QString(), QSize(1000, 700))
    {
        m_view.OnTimeUpdate();
        m_bar.SetPhraseText(QStringLiteral("a freshly typed phrase"));
        QApplication::processEvents();
    }
};
