// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyAutoRepeat.h"

#include <QGuiApplication>

#ifdef TELLAMO_HAVE_XKB
// Last: Xlib's macros (KeyPress, None, Bool...) would clash with Qt's names.
#include <X11/XKBlib.h>
#endif

bool KeyAutoRepeat::EnableDetectable()
{
#ifdef TELLAMO_HAVE_XKB
    const auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* const pDisplay = pX11 ? pX11->display() : nullptr;
    if (pDisplay == nullptr)
        return false;
    Bool bSupported = False;
    const Bool bSet = XkbSetDetectableAutoRepeat(pDisplay, True, &bSupported);
    return bSet && bSupported;
#else
    return false;
#endif
}
