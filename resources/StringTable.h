// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's string table: every user-visible text, looked up by its number (Resource.h).
// Returns the empty text for a number the table does not hold.
QString LoadString(int nID);

// The text of nID with its %1 replaced by strArg.
QString FormatString(int nID, const QString& strArg);
