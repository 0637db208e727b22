// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// The lock keys' toggle states, where the platform reports them (on X11, the XKB indicators of the
// core keyboard). Elsewhere (Wayland, offscreen) nothing is known.
class CKeyIndicators
{
public:
    enum EKey : unsigned
    {
        CapsLock = 0x1,
        NumLock = 0x2,
        ScrollLock = 0x4,
    };

    // Looks the indicators up once; the answer of IsAvailable holds for the object's life.
    CKeyIndicators();

    bool IsAvailable() const { return m_pDisplay != nullptr; }
    // The keys toggled on, as EKey bits, or nothing when the platform cannot say. One round trip to
    // the display server.
    std::optional<unsigned> Query() const;

private:
    void* m_pDisplay = nullptr; // X11 Display, owned by the platform plugin
    int m_nCapsIndex = -1;
    int m_nNumIndex = -1;
    int m_nScrollIndex = -1;
};
