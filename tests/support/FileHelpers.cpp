// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileHelpers.h"

#include <QFile>

QByteArray ReadFileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString WriteFileBytes(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(strPath));
    return strPath;
}
