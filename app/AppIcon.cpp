// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIcon.h"

QIcon AppIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/tellamo-256.png"), QSize(256, 256));
    icon.addFile(QStringLiteral(":/icons/tellamo-48.png"), QSize(48, 48));
    return icon;
}
