// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's string table: every user-visible text, looked up by its number (Resource.h).
// Returns the empty text for a number the table does not hold.
QString LoadString(int nID);

// The text of nID with its %1 replaced by strArg.
QString FormatString(int nID, const QString& strArg);

// The text of nID with %1, %2... replaced by the arguments in order, in one pass: an argument's own
// "%2" stays as it is.
QString FormatStrings(int nID, const QStringList& args);
