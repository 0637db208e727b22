// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The font the program's fixed layouts are measured in: the pixel widths of columns and fields were
// chosen so that texts in it fit, whatever the desktop's own font. A sans-serif face of fixed
// metrics at a fixed pixel size; pixels here are the widget's, so it grows with a scaled screen as
// the widths do.
QFont DialogFont();
