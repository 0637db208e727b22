// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The one spelling of a file's path that the document's path name and the recent-file list share:
// absolute, without "." or ".." parts or doubled separators; an empty path stays empty. A separator
// at the end stays: such a path names a folder, so a file named that way is refused as the system
// refuses it, and never reaches the list.
QString FullPath(const QString& strPath);
