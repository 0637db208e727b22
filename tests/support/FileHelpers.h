// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The whole file's bytes; "<missing>" when it cannot be read, so that a comparison shows why.
QByteArray ReadFileBytes(const QString& strPath);
// Writes a fixture file whole and returns its path; ends the test program when it cannot.
QString WriteFileBytes(const QString& strPath, const QByteArray& bytes);
