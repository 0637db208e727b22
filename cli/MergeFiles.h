// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliCommand.h"
#include "PhraseMerge.h"

#include <QList>
#include <QString>

// A file merged into another, and what it changed there.
struct CMergedFile
{
    QString m_strPath;
    CPhraseMergeCounts m_counts;
};

// Merges the phrases of each of others in turn into those of strPath and writes the result to strOut
// (strPath when empty) as every change is written, holding the locks of both while it reads and
// writes. With strBase the one other is merged three-way against it, else each is merged as a union.
// Nothing is written when any of the files cannot be read.
CCliOutcome MergeFiles(const QString& strPath, QList<CMergedFile>& others, const QString& strBase,
                       const QString& strOut);

// "OTHER: 2 added, 1 removed, 0 check marks changed." for each merged file.
QString DescribeMerges(const QList<CMergedFile>& merged);
