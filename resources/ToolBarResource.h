// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// One button of a toolbar resource: its command (ID_SEPARATOR for a separator) and its image, the
// Qt resource path of a set of square PNGs drawn for 16, 24, 32 and 48 pixels ("<path>-16.png"...).
struct CToolBarButton
{
    int nID = 0;
    QString strImage;
};

// The buttons of toolbar resource nID, in order; empty for an id that names no toolbar.
const std::vector<CToolBarButton>& LoadToolBarResource(int nID);
