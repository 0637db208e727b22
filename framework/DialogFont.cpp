// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFont.h"

#include <QStringList>

namespace {

// The stock font's cell height at 96 dots per inch (8 points).
constexpr int kPixelSize = 11;

} // namespace

QFont DialogFont()
{
    QFont font;
    // Liberation Sans has Arial's advance widths; scripts/deps.sh installs it.
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kPixelSize);
    return font;
}
