// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogUnits.h"

#include <QFontMetrics>

namespace {

// Rounded nValue * nNumerator / nDenominator.
int MulDiv(int nValue, int nNumerator, int nDenominator)
{
    return static_cast<int>((static_cast<long long>(nValue) * nNumerator * 2 + nDenominator) /
                            (2 * nDenominator));
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int nAlphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_nBaseX = (nAlphabetWidth / 26 + 1) / 2;
    m_nBaseY = metrics.height();
}

int CDialogUnits::MapX(int nUnits) const
{
    return MulDiv(nUnits, m_nBaseX, 4);
}

int CDialogUnits::MapY(int nUnits) const
{
    return MulDiv(nUnits, m_nBaseY, 8);
}

QRect CDialogUnits::MapDialogRect(const QRect& rect) const
{
    return {MapX(rect.x()), MapY(rect.y()), MapX(rect.width()), MapY(rect.height())};
}
