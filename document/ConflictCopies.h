// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The copies a file synchronisation service parks beside a file that two machines changed before
// they met, for NAME.EXT:
//   NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT
//   NAME (conflicted copy YYYY-MM-DD HHMMSS).EXT
//   NAME (WHO's conflicted copy DATE).EXT, with or without WHO and further words in the brackets.
bool IsConflictCopyName(const QString& strName, const QString& strFileName);

// The paths of the conflict copies of strPath found in its folder, in the order of their names.
QStringList FindConflictCopies(const QString& strPath);
