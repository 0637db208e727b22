// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// One key of an accelerator table; the key is written in QKeySequence's portable text ("Ctrl+Ins").
struct CAccelEntry
{
    QString strKey;
    int nID = 0;
};

// The keys of accelerator table nID, in table order; empty for an id that names no table.
const std::vector<CAccelEntry>& LoadAcceleratorResource(int nID);
