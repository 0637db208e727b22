// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CCommandRouter;
class CRecentFileList;
class QMenu;

// Puts the recent-file list's entries into menu where its entries stand now (at first the
// placeholder, the command of the list's first entry), each entry the router's action for its
// command with its state brought up to date. A menu without any of the list's commands is left as it is.
void UpdateRecentFileMenu(QMenu& menu, CCommandRouter& router, const CRecentFileList& recentFiles);
