#pragma once

#include <QFont>

// A stand-in for the stock dialog font of the platform this program's layouts were drawn for: the
// fixed pixel widths of columns and fields were chosen so its texts fit. A sans-serif face of the
// same metrics at its pixel size; pixels here are the widget's, so it grows with a scaled screen as
// the widths do.
QFont DialogFont();
