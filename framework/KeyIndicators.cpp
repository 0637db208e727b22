// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyIndicators.h"

#include <QGuiApplication>

#ifdef TELLAMO_HAVE_XKB
// Last: Xlib's macros (KeyPress, None, Bool...) would clash with Qt's names.
#include <X11/XKBlib.h>
#endif

CKeyIndicators::CKeyIndicators()
{
#ifdef TELLAMO_HAVE_XKB
    const auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pDisplay = pX11 ? pX11->display() : nullptr;
    if (pDisplay == nullptr)
        return;
    // Indicator numbers depend on the keymap; their names do not.
    const auto indexOf = [pDisplay](const char* pszName) {
        int nIndex = -1;
        const Atom name = XInternAtom(pDisplay, pszName, False);
        if (!XkbGetNamedIndicator(pDisplay, name, &nIndex, nullptr, nullptr, nullptr))
            return -1;
        return nIndex;
    };
    m_nCapsIndex = indexOf("Caps Lock");
    m_nNumIndex = indexOf("Num Lock");
    m_nScrollIndex = indexOf("Scroll Lock");
    m_pDisplay = pDisplay;
#endif
}

std::optional<unsigned> CKeyIndicators::Query() const
{
#ifdef TELLAMO_HAVE_XKB
    if (m_pDisplay == nullptr)
        return std::nullopt;
    unsigned nState = 0;
    if (XkbGetIndicatorState(static_cast<Display*>(m_pDisplay), XkbUseCoreKbd, &nState) != Success)
        return std::nullopt;
    const auto isOn = [nState](int nIndex) { return nIndex >= 0 && (nState & (1u << nIndex)) != 0; };
    unsigned nKeys = 0;
    if (isOn(m_nCapsIndex))
        nKeys |= CapsLock;
    if (isOn(m_nNumIndex))
        nKeys |= NumLock;
    if (isOn(m_nScrollIndex))
        nKeys |= ScrollLock;
    return nKeys;
#else
    return std::nullopt;
#endif
}
