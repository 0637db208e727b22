// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// One entry of a menu resource: a command item, a separator, or a popup with items of its own.
struct CMenuEntry
{
    enum class EKind
    {
        Command,
        Separator,
        Popup
    };

    EKind kind = EKind::Separator;
    // "&" marks the access key; the text after "\t" is the shortcut shown at the right.
    QString strText;
    int nID = 0;                   // commands only
    bool bChecked = false;         // the check mark the resource starts with
    std::vector<CMenuEntry> items; // popups only
};

// The popups of menu resource nID, in menu-bar order; empty for an id that names no menu.
const std::vector<CMenuEntry>& LoadMenuResource(int nID);
