// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A held key, as the platform reports it. On X11 the server repeats a held key as release and press
// pairs, which Qt marks as repeats (QKeyEvent::isAutoRepeat) only when it sees both at once; with
// XKB's detectable auto-repeat it repeats only the press, and the one release is the key coming up.
namespace KeyAutoRepeat {

// Asks for detectable auto-repeat on the program's display connection; true when the platform
// repeats held keys as presses alone from now on. False elsewhere (no X11, no XKB).
bool EnableDetectable();

} // namespace KeyAutoRepeat
