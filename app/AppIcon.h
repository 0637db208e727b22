// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The application's icon, at 256 and 48 pixels: the frame's, the About box's and every window's.
QIcon AppIcon();
