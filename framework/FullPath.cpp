// SPDX-License-Identifier: GPL-3.0-or-later
#include "FullPath.h"

#include <QFileInfo>

QString FullPath(const QString& strPath)
{
    return strPath.isEmpty() ? strPath : QFileInfo(strPath).absoluteFilePath();
}
