// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QFont;

// Dialog units, the measure of dialog templates, in pixels for a font: a horizontal unit is a
// quarter of the font's average letter width, a vertical unit an eighth of its line height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);

    int MapX(int nUnits) const;
    int MapY(int nUnits) const;
    QRect MapDialogRect(const QRect& rect) const;

private:
    int m_nBaseX; // average letter width
    int m_nBaseY; // line height
};
