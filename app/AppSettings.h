// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>

#include <memory>

// The program's settings, per user: the application's place under the organisation's (on Linux
// ~/.config/Tellamo/Tellamo.conf), with no fallback to the organisation's own or system-wide values.
// Settings an earlier version kept elsewhere are moved there first, once.
std::unique_ptr<QSettings> OpenAppSettings();

// Removes the program's settings, then the organisation's place too when nothing else is left in it.
void RemoveAppSettings();
