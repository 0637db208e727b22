// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConflictCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QRegularExpression CopyPattern(const QString& strFileName)
{
    const QFileInfo file(strFileName);
    const QString strSuffix =
        file.suffix().isEmpty() ? QString() : QRegularExpression::escape(QLatin1Char('.') + file.suffix());
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(file.completeBaseName()) +
        QLatin1String(
            R"((?:\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]+| \([^()]*conflicted copy[^()]*(?:\(\d+\))?\)))") +
        strSuffix));
}

} // namespace

bool IsConflictCopyName(const QString& strName, const QString& strFileName)
{
    return CopyPattern(strFileName).match(strName).hasMatch();
}

QStringList FindConflictCopies(const QString& strPath)
{
    const QFileInfo file(strPath);
    const QDir folder = file.dir();
    const QRegularExpression pattern = CopyPattern(file.fileName());
    QStringList copies;
    for (const QString& strName : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (pattern.match(strName).hasMatch())
            copies.append(file.path() == QLatin1String(".") ? strName : folder.filePath(strName));
    }
    return copies;
}
